#!/usr/bin/env bash
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION
# `cmake --install` into a temporary prefix, which is then moved elsewhere: the programs must
# run from the new place and load the graphics library from inside it, not from the build.
set -euo pipefail
build=$1
source=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$work/first" >"$work/install.log"
mkdir "$work/elsewhere"
mv "$work/first" "$work/elsewhere/prefix"
prefix="$work/elsewhere/prefix"

expected=(
  bin/vantrel-cli
  lib/vantrel/libvantrel-gdiplus.so
  lib/vantrel/libvantrel-gdi.so
  lib/vantrel/libvantrel-verify.so
)
if [ -f "$build/app/vantrel" ]; then
  expected+=(
    bin/vantrel
    share/applications/vantrel.desktop
    share/icons/hicolor/256x256/apps/vantrel.png
    share/icons/hicolor/scalable/apps/vantrel.svg
  )
fi
[ -f "$source/cli/vantrel-cli.1" ] && expected+=(share/man/man1/vantrel-cli.1)
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for program in bin/vantrel-cli bin/vantrel; do
  [ -f "$prefix/$program" ] && { [ -x "$prefix/$program" ] || fail "$program is not executable"; }
done

# Run from an unrelated folder, with the dynamic loader telling which files it opened.
cd "$work"
if LD_DEBUG=files "$prefix/bin/vantrel-cli" generate -o "$work/hello.png" hello 2>"$work/loads.log"; then
  signature=$(head -c 8 "$work/hello.png" | od -An -tx1 | tr -d ' \n')
  [ "$signature" = "89504e470d0a1a0a" ] || fail "generate wrote no PNG (starts $signature)"
else
  fail "vantrel-cli generate failed: $(grep -v '^ *[0-9]*:' "$work/loads.log" || true)"
fi
# Our libraries that a run opened, by the loader's log; each must come from the installation.
check_loads() {
  local log=$1 what=$2 library resolved loaded
  # A library needed by another is logged by its name first, then by its path once opened.
  loaded=$(grep -oE '(file=|calling init: )/[^ ]*libvantrel-[^ ]*\.so' "$log" |
    sed -E 's/^(file=|calling init: )//' | sort -u || true)
  [ -n "$loaded" ] || fail "$what loaded none of our libraries"
  for library in $loaded; do
    resolved=$(realpath -m "$library")
    case "$resolved" in
      "$prefix"/lib/vantrel/*) ;;
      *) fail "$what loaded $library from outside the installation" ;;
    esac
  done
}
check_loads "$work/loads.log" "generate"
# A plain generate leaves the verifier alone; --verify opens it from the installation.
grep -q 'file=[^ ]*libvantrel-verify\.so' "$work/loads.log" && fail "generate loaded the verifier"
if LD_DEBUG=files "$prefix/bin/vantrel-cli" generate --verify -o "$work/verified.png" hello \
    2>"$work/verify.log"; then
  grep -q 'file=[^ ]*libvantrel-verify\.so' "$work/verify.log" ||
    fail "generate --verify did not load the verifier"
  check_loads "$work/verify.log" "generate --verify"
else
  fail "vantrel-cli generate --verify failed: $(grep -v '^ *[0-9]*:' "$work/verify.log" || true)"
fi

if [ -f "$prefix/bin/vantrel" ]; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vantrel" --version) ||
    fail "vantrel --version failed"
  [ "$out" = "vantrel $version" ] || fail "vantrel --version said \"$out\""

  entry="$prefix/share/applications/vantrel.desktop"
  for line in "Exec=vantrel" "Icon=vantrel" "Categories=Graphics;Utility;" "Type=Application"; do
    grep -qxF "$line" "$entry" || fail "the menu entry lacks $line"
  done
  grep -q '^Name=' "$entry" && grep -q '^Name\[zh_CN\]=' "$entry" ||
    fail "the menu entry lacks its English or Chinese name"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses the menu entry"
  fi
  icon="$prefix/share/icons/hicolor/256x256/apps/vantrel.png"
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$size" = "256x256" ] || fail "the icon is $size, not 256x256"
fi

if [ "$failures" -ne 0 ]; then
  echo "installed files:"
  (cd "$prefix" && find . -type f | sort)
  exit 1
fi
echo "installed, moved and ran from $prefix"
