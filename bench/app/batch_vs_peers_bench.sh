#!/usr/bin/env bash
# vantrel-cli batch over 1,000 short URLs (50 bytes each) against two peers making the same
# 1,000 PNG files (QR, level H), each at its own default size: Debian's zint in one
# `zint --batch` run (and once more at the size nearest ours), and 1,000 runs of Debian's
# qrencode (8-bit mode). Prints the times and the ratios. Arguments meant for the Google Benchmark programs are ignored.
set -euo pipefail
cli="$<TARGET_FILE:vantrel-cli>"
count=${VANTREL_BATCH_COUNT:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((i = 1; i <= count; ++i)); do
  printf 'https://example.com/items/2026/12/11/qr-code-%05d\n' "$i"
done >"$work/urls.txt"

for peer in qrencode zint; do
  if ! command -v "$peer" >/dev/null; then
    echo "$peer is not installed (apt-get install $peer)" >&2
    exit 1
  fi
done

# Wall-clock seconds of a command, best of three; each run must make every file.
best_of_three() {
  local best="" start end took made
  for _ in 1 2 3; do
    rm -rf "$work/out" && mkdir "$work/out"
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    made=$(find "$work/out" -name '*.png' | wc -l)
    if [ "$made" -ne "$count" ]; then
      echo "$1 made $made of $count files" >&2
      exit 1
    fi
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    best=$(awk -v t="$took" -v b="${best:-$took}" 'BEGIN { print (t < b ? t : b) }')
  done
  echo "$best"
}

run_vantrel() { "$cli" batch -d "$work/out" "$work/urls.txt"; }
run_zint() {
  zint -b QRCODE --secure=4 --batch -i "$work/urls.txt" -o "$work/out/~~~~.png"
}
# zint again at the scale whose pictures come nearest ours in size (246 x 246 for these texts):
# a larger picture costs zint more to write.
run_zint_near() {
  zint -b QRCODE --secure=4 --scale=3 --batch -i "$work/urls.txt" -o "$work/out/~~~~.png"
}
run_qrencode() {
  local n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    qrencode -l H -8 -o "$work/out/$n.png" "$line"
  done <"$work/urls.txt"
}

# Width x height of one picture the last run made, from its PNG header.
picture_size() {
  local first
  first=$(find "$work/out" -name '*.png' | head -n 1)
  od -An -tu1 -j16 -N8 "$first" |
    awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
}

ours=$(best_of_three run_vantrel)
ours_size=$(picture_size)
zint_time=$(best_of_three run_zint)
zint_size=$(picture_size)
zint_near_time=$(best_of_three run_zint_near)
zint_near_size=$(picture_size)
qrencode_time=$(best_of_three run_qrencode)
qrencode_size=$(picture_size)
awk -v n="$count" -v ours="$ours" -v zint="$zint_time" -v qrencode="$qrencode_time" \
    -v near="$zint_near_time" -v os="$ours_size" -v zs="$zint_size" -v ns="$zint_near_size" \
    -v qs="$qrencode_size" 'BEGIN {
  printf "vantrel-cli batch, %d texts: %.3f s (%.3f ms per picture, %s)\n", n, ours, ours * 1000 / n, os
  printf "zint --batch, %d texts:      %.3f s (%.3f ms per picture, %s)\n", n, zint, zint * 1000 / n, zs
  printf "zint --batch --scale=3:      %.3f s (%.3f ms per picture, %s)\n", near, near * 1000 / n, ns
  printf "qrencode, %d runs:           %.3f s (%.3f ms per picture, %s)\n", n, qrencode, qrencode * 1000 / n, qs
  printf "ratio (zint / vantrel):      %.2f x\n", zint / ours
  printf "ratio (zint at %s / vantrel): %.2f x\n", ns, near / ours
  printf "ratio (qrencode / vantrel):  %.2f x\n", qrencode / ours
}'
