#!/bin/sh
# Timer rate and processor cost of the loop on a real X server: a private Xvfb runs the 1 ms
# timer program (plain, then presenting a pixel per tick) and the saver itself for a fixed time.
#
#   bench/x11_timer_rate.sh [build-dir] [seconds]       (default: build, 5)
set -eu
. "$(dirname "$0")/../tools/xvfb.sh"

build=${1:-build}
seconds=${2:-5}
work=$(mktemp -d)
server=
saver=

cleanup() {
  [ -n "$saver" ] && kill "$saver" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

start_xvfb "$work" 1024x768x24 || exit 1
server=$xvfb_pid

echo "== 1 ms timer, ${seconds} s"
"$build/trelvo_timer_rate" "$seconds"
echo "== 1 ms timer presenting a pixel per tick, ${seconds} s"
"$build/trelvo_timer_rate" "$seconds" --present

# The saver at its fastest speed: the processor time it takes per second of running.
mkdir -m 700 "$work/runtime" "$work/config"
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$build/trelvo" /S &
saver=$!
sleep "$seconds"
hz=$(getconf CLK_TCK)
ticks=$(awk '{ print $14 + $15 }' "/proc/$saver/stat")
echo "== trelvo /S, ${seconds} s"
awk -v t="$ticks" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "cpu seconds per second: %.4f\n", t / hz / s }'
xdotool key Escape
wait "$saver" && echo "exit code: 0" || echo "exit code: $?"
saver=
