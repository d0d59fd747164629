#!/bin/sh
# Start-up alone, over many starts: `trelvo /S` to its first lit pixel beside the naive Xlib
# drawer to its own and beside the same drawer as a C++ program whose first line waits one 1 ms
# period, as a timer's first tick does (trelvo_bench_naive_timed: the floor of any program
# built so); and the settings dialog to its window mapped beside xmessage. Each pair
# takes turns on the same two private 1920x1080 Xvfbs, so that load on the machine falls on both
# alike; a start's time is a few milliseconds and spreads by as much, so only the medians of
# many starts compare. Prints the medians, quartiles and the ratios.
#
#   bench/start_to_first_pixel.sh [build-dir] [starts]      (default: build/ci, 31)
#
# Timed by trelvo_bench_probe --start-only, from the fork to the first pixel in the screen's
# top-left corner (polled with XGetImage) or to the server's MapNotify of the first window.
set -eu
. "$(dirname "$0")/../tools/xvfb.sh"
. "$(dirname "$0")/bench_servers.sh"

build=${1:-build/ci}
starts=${2:-31}
bench_workspace

for program in trelvo trelvo_bench_probe trelvo_bench_naive trelvo_bench_naive_timed; do
  [ -e "$build/$program" ] || { echo "missing $build/$program: build first" >&2; exit 1; }
done
build=$(cd "$build" && pwd)
command -v xmessage >/dev/null || { echo "no xmessage (x11-utils)" >&2; exit 1; }

bench_servers first second || exit 1
bench_private_settings

probe="$build/trelvo_bench_probe"
# Which server each program starts on swaps every start, so neither keeps the fresher one.
start=1
while [ "$start" -le "$starts" ]; do
  if [ $((start % 2)) -eq 0 ]; then a=$display_first b=$display_second; else a=$display_second b=$display_first; fi
  DISPLAY=$a "$probe" trelvo 0 --start-only -- "$build/trelvo" /S
  DISPLAY=$b "$probe" naive 0 --start-only -- "$build/trelvo_bench_naive"
  DISPLAY=$a "$probe" timed 0 --start-only -- "$build/trelvo_bench_naive_timed"
  DISPLAY=$b "$probe" dialog 0 --mapped --start-only -- "$build/trelvo"
  DISPLAY=$a "$probe" xmessage 0 --mapped --start-only -- "$(command -v xmessage)" \
    "A message of a few words." 2>/dev/null
  start=$((start + 1))
done >"$work/results"
[ -n "${BENCH_RAW:-}" ] && cat "$work/results" >&2

echo "== $starts starts each, ms from the fork (median, quartiles)"
awk '
  { sub(/first_pixel_ms=/, "", $2); n[$1]++; v[$1, n[$1]] = $2 + 0 }
  function at(name, q,   i, j, t, k, a) {
    k = n[name]
    for (i = 1; i <= k; i++) a[i] = v[name, i]
    for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return a[int(q * (k - 1)) + 1]
  }
  END {
    split("trelvo naive timed dialog xmessage", names, " ")
    for (p = 1; p <= 5; p++) {
      name = names[p]
      m[name] = at(name, 0.5)
      printf "%-10s %7.2f   (%.2f - %.2f)\n", name, m[name], at(name, 0.25), at(name, 0.75)
    }
    printf "trelvo / naive, to the first pixel: %.2f\n", m["trelvo"] / m["naive"]
    printf "timed / naive (the floor of a C++ program whose timer draws first): %.2f\n", m["timed"] / m["naive"]
    printf "trelvo / timed: %.2f\n", m["trelvo"] / m["timed"]
    printf "dialog / xmessage, to the window mapped: %.2f\n", m["dialog"] / m["xmessage"]
  }' "$work/results"
