#!/bin/sh
# The saver beside its peers on one private 1920x1080 Xvfb, in one go: `trelvo /S` at speed 10,
# a naive Xlib drawer (one XDrawLine and XFlush per millisecond) and a bare 1 kHz ppoll loop with
# no X at all, the floor of any program that wakes a thousand times a second. Each round runs
# the three one after another; the medians of the rounds are printed, then trelvo's ratios.
#
#   bench/saver_vs_peers.sh [build-dir] [seconds] [rounds]      (default: build/ci, 5, 3)
#
# With BENCH_RAW set, each round's figures also go to standard error.
#
# How each figure is taken (by trelvo_bench_probe, from outside the program):
#   cpu          processor time from /proc/PID/schedstat over the window, % of one core
#   wakeups/s    voluntary context switches from /proc/PID/status: each is one sleep ended
#   ticks/s      the programs of ours count their ticks in a shared counter; trelvo's are its
#                reads of the time of day (the walk reseeds once per tick), counted by a small
#                library loaded with LD_PRELOAD, so the program runs unchanged
#   first pixel  from the start of the process to the first lit pixel in the screen's top-left
#                corner, where all of them draw first, polled with XGetImage
#   peak rss     VmHWM from /proc/PID/status at the end of the window
set -eu
. "$(dirname "$0")/../tools/xvfb.sh"

build=${1:-build/ci}
seconds=${2:-5}
rounds=${3:-3}
work=$(mktemp -d)
server=

cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

for program in trelvo trelvo_bench_probe trelvo_bench_floor trelvo_bench_naive \
  libtrelvo_bench_ticks.so; do
  [ -e "$build/$program" ] || { echo "missing $build/$program: build first" >&2; exit 1; }
done
build=$(cd "$build" && pwd)

# A black root (-br), so that only what a program draws lights a pixel.
start_xvfb "$work" 1920x1080x24 -br || exit 1
server=$xvfb_pid
# Speed 10, whatever the settings file of the user running this says.
mkdir -m 700 "$work/runtime" "$work/config"
XDG_RUNTIME_DIR=$work/runtime
XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR XDG_CONFIG_HOME

probe="$build/trelvo_bench_probe"
round=1
while [ "$round" -le "$rounds" ]; do
  "$probe" trelvo "$seconds" --preload "$build/libtrelvo_bench_ticks.so" -- "$build/trelvo" /S
  "$probe" naive "$seconds" -- "$build/trelvo_bench_naive"
  "$probe" floor "$seconds" --no-pixel -- "$build/trelvo_bench_floor"
  round=$((round + 1))
done >"$work/results"
[ -n "${BENCH_RAW:-}" ] && cat "$work/results" >&2

echo "== medians of $rounds rounds of $seconds s at 1920x1080 (Xvfb)"
awk -f "$(dirname "$0")/probe/medians.awk" -f /dev/stdin "$work/results" <<'EOF'
  END {
    n = split("cpu_pct wakeups_per_s ticks_per_s first_pixel_ms peak_rss_mb", keys, " ")
    split("trelvo naive floor", names, " ")
    printf "%-8s %10s %12s %10s %15s %13s\n", "", "cpu %", "wakeups/s", "ticks/s", "first pixel ms", "peak rss MB"
    for (p = 1; p <= 3; p++) {
      line = sprintf("%-8s", names[p])
      for (k = 1; k <= n; k++) {
        m[names[p], keys[k]] = median(values[names[p], keys[k]])
        w = k == 1 ? 10 : k == 2 ? 12 : k == 3 ? 10 : k == 4 ? 15 : 13
        shown = (names[p] == "floor" && keys[k] == "first_pixel_ms") ? "-" : sprintf("%.2f", m[names[p], keys[k]])
        line = line sprintf(" %*s", w, shown)
      }
      print line
    }
    print ""
    printf "trelvo / naive: cpu %.2f, wakeups %.2f, first pixel %.2f, peak rss %.2f\n",
      m["trelvo", "cpu_pct"] / m["naive", "cpu_pct"], m["trelvo", "wakeups_per_s"] / m["naive", "wakeups_per_s"],
      m["trelvo", "first_pixel_ms"] / m["naive", "first_pixel_ms"], m["trelvo", "peak_rss_mb"] / m["naive", "peak_rss_mb"]
    printf "trelvo / floor: cpu %.2f, wakeups %.2f, peak rss %.2f\n",
      m["trelvo", "cpu_pct"] / m["floor", "cpu_pct"], m["trelvo", "wakeups_per_s"] / m["floor", "wakeups_per_s"],
      m["trelvo", "peak_rss_mb"] / m["floor", "peak_rss_mb"]
    if (bad != "") { print "not ended cleanly by SIGTERM:" bad; exit 1 }
  }
EOF
