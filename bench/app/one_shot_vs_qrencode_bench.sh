#!/usr/bin/env bash
# One `vantrel-cli generate -o x.png abc` process (256 x 256) against one Debian
# `qrencode -l H -8 -o q.png abc`, side by side with hyperfine; each run writes a new file.
# Prints hyperfine's table and the ratios of the means, medians and best runs. Target: ours at most 2 x qrencode's.
# Arguments meant for the Google Benchmark programs are ignored; VANTREL_ONE_SHOT_RUNS sets
# the runs (default 100).
set -euo pipefail
cli="$<TARGET_FILE:vantrel-cli>"
runs=${VANTREL_ONE_SHOT_RUNS:-100}
for tool in hyperfine qrencode; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (apt-get install $tool)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hyperfine -N -w 5 -r "$runs" --export-json "$work/times.json" \
  --prepare "rm -f $work/x.png $work/q.png" \
  -n vantrel-cli "$cli generate -o $work/x.png abc" \
  -n qrencode "qrencode -l H -8 -o $work/q.png abc"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours, peer = results["vantrel-cli"], results["qrencode"]
print(f"vantrel-cli {ours['mean'] * 1e3:.2f} ms (user {ours['user'] * 1e3:.2f}, "
      f"sys {ours['system'] * 1e3:.2f}); qrencode {peer['mean'] * 1e3:.2f} ms")
# A busy machine stretches single runs: the medians and the best runs say more than the means.
for figure in ("mean", "median", "min"):
    print(f"ours / qrencode, {figure}: {ours[figure] / peer[figure]:.2f} (target <= 2)")
PY
