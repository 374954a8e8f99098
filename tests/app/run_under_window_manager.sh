#!/usr/bin/env bash
# Runs a test program on a virtual X server under the openbox window manager, which frames
# windows as a desktop does. Exits 77 (skipped) when either is not installed.
set -u
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (Debian packages xvfb, openbox)"
    exit 77
  fi
done

work=$(mktemp -d)
server=""
manager=""
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display itself and names it on the descriptor.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

# The user's own openbox settings stay out of the test. Openbox runs the start-up command once
# it manages windows; on a loaded machine that can take seconds.
XDG_CONFIG_HOME="$work" openbox --sm-disable --startup "touch $work/ready" \
  >"$work/openbox.log" 2>&1 &
manager=$!
for _ in $(seq 300); do
  [ -e "$work/ready" ] && break
  sleep 0.1
done
if [ ! -e "$work/ready" ]; then
  echo "openbox did not start:"
  cat "$work/openbox.log"
  exit 1
fi

# xkbcommon hands strndup keymap names that end without a zero byte, which the strict string
# check of a sanitized build takes for an overflow.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
QT_QPA_PLATFORM=xcb "$@"
status=$?
[ $status -ne 0 ] && { echo "openbox said:"; cat "$work/openbox.log"; }
exit $status
