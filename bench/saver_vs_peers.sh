#!/bin/sh
# The saver beside its peers, in one go, each on a private 1920x1080 Xvfb of its own so that the
# X server's share of each is counted apart: `trelvo /S` at speed 10; the screen savers people
# run, XScreenSaver's qix, swirl, abstractile and popsquares with -root (Debian's
# xscreensaver-data and xscreensaver-data-extra); a naive Xlib drawer (one XDrawLine and XFlush
# per millisecond); a bare 1 kHz ppoll loop with no X at all, the floor of any program that
# wakes a thousand times a second; and, for start-up, the settings dialog beside xmessage. Each
# round runs them one after another; the medians of the rounds are printed, then trelvo's ratios.
#
#   bench/saver_vs_peers.sh [build-dir] [seconds] [rounds]      (default: build/ci, 5, 3)
#
# With BENCH_RAW set, each round's figures also go to standard error.
#
# How each figure is taken (by trelvo_bench_probe, from outside the program):
#   cpu          processor time from /proc/PID/schedstat over the window, % of one core
#   server       the same for the program's own X server, whose pid the script started
#   pixels       the pixels sent as images (XPutImage, XShmPutImage) at 4 bytes each, counted
#                by a small library loaded with LD_PRELOAD, so the program runs unchanged
#   wakeups/s    voluntary context switches from /proc/PID/status: each is one sleep ended
#   ticks/s      the programs of ours count their ticks in a shared counter; trelvo's are its
#                reads of the time of day (the walk reseeds once per tick), counted by the same
#                preloaded library
#   start ms     from the start of the process to the first lit pixel in the screen's top-left
#                corner, where the saver and the naive drawer draw first, polled with XGetImage;
#                for the dialog and xmessage, to their window's MapNotify
#   peak rss     VmHWM from /proc/PID/status at the end of the window
set -eu
. "$(dirname "$0")/../tools/xvfb.sh"
. "$(dirname "$0")/bench_servers.sh"

build=${1:-build/ci}
seconds=${2:-5}
rounds=${3:-3}
bench_workspace

for program in trelvo trelvo_bench_probe trelvo_bench_floor trelvo_bench_naive \
  libtrelvo_bench_ticks.so; do
  [ -e "$build/$program" ] || { echo "missing $build/$program: build first" >&2; exit 1; }
done
build=$(cd "$build" && pwd)
hacks=/usr/libexec/xscreensaver
peers=
for hack in qix swirl abstractile popsquares; do
  if [ -x "$hacks/$hack" ]; then peers="$peers $hack"; else echo "no $hacks/$hack: skipped" >&2; fi
done
command -v xmessage >/dev/null || { echo "no xmessage (x11-utils)" >&2; exit 1; }

# One server per contender.
# shellcheck disable=SC2086 # the peers are words
bench_servers trelvo naive $peers dialog xmessage || exit 1
bench_private_settings

probe="$build/trelvo_bench_probe"
preload="$build/libtrelvo_bench_ticks.so"
# on NAME PROBE-OPTIONS... -- PROGRAM...: the probe on NAME's server, its pid passed on.
on() {
  name=$1
  shift
  eval "DISPLAY=\$display_$name server=\$server_$name"
  DISPLAY=$DISPLAY "$probe" "$name" "$seconds" --server "$server" "$@"
}
round=1
while [ "$round" -le "$rounds" ]; do
  on trelvo --preload "$preload" -- "$build/trelvo" /S
  for hack in $peers; do on "$hack" --no-pixel --preload "$preload" -- "$hacks/$hack" -root; done
  on naive --preload "$preload" -- "$build/trelvo_bench_naive"
  "$probe" floor "$seconds" --no-pixel -- "$build/trelvo_bench_floor"
  on dialog --mapped -- "$build/trelvo"
  on xmessage --mapped -- "$(command -v xmessage)" "A message of a few words." 2>/dev/null
  round=$((round + 1))
done >"$work/results"
[ -n "${BENCH_RAW:-}" ] && cat "$work/results" >&2

echo "== medians of $rounds rounds of $seconds s, each on its own 1920x1080 Xvfb"
awk -v peers="$peers" -f "$(dirname "$0")/probe/medians.awk" -f /dev/stdin "$work/results" <<'EOF'
  function shown(name, key, value) {
    if (key == "first_pixel_ms" && value < 0) return "-"
    if (key == "ticks_per_s" && name !~ /^(trelvo|naive|floor)$/) return "-"
    return sprintf("%.2f", value)
  }
  END {
    n = split("cpu_pct server_cpu_pct total_cpu_pct pixel_mb_per_s wakeups_per_s ticks_per_s first_pixel_ms peak_rss_mb", keys, " ")
    split("client% server% total% pixelMB/s wakeups/s ticks/s start-ms rssMB", heads, " ")
    count = split("trelvo " peers " naive floor dialog xmessage", names, " ")
    line = sprintf("%-12s", "")
    for (k = 1; k <= n; k++) line = line sprintf(" %10s", heads[k])
    print line
    for (p = 1; p <= count; p++) {
      line = sprintf("%-12s", names[p])
      for (k = 1; k <= n; k++) {
        m[names[p], keys[k]] = median(values[names[p], keys[k]])
        line = line sprintf(" %10s", shown(names[p], keys[k], m[names[p], keys[k]]))
      }
      print line
    }
    print ""
    cheapest = ""
    np = split(peers, peer, " ")
    for (i = 1; i <= np; i++)
      if (cheapest == "" || m[peer[i], "total_cpu_pct"] < m[cheapest, "total_cpu_pct"]) cheapest = peer[i]
    if (cheapest != "")
      printf "trelvo / cheapest peer (%s), client and server: cpu %.2f\n", cheapest,
        m["trelvo", "total_cpu_pct"] / m[cheapest, "total_cpu_pct"]
    printf "trelvo / naive: cpu %.2f, with the server %.2f, wakeups %.2f, first pixel %.2f, peak rss %.2f\n",
      m["trelvo", "cpu_pct"] / m["naive", "cpu_pct"], m["trelvo", "total_cpu_pct"] / m["naive", "total_cpu_pct"],
      m["trelvo", "wakeups_per_s"] / m["naive", "wakeups_per_s"],
      m["trelvo", "first_pixel_ms"] / m["naive", "first_pixel_ms"], m["trelvo", "peak_rss_mb"] / m["naive", "peak_rss_mb"]
    printf "trelvo / floor: cpu %.2f, wakeups %.2f, peak rss %.2f\n",
      m["trelvo", "cpu_pct"] / m["floor", "cpu_pct"], m["trelvo", "wakeups_per_s"] / m["floor", "wakeups_per_s"],
      m["trelvo", "peak_rss_mb"] / m["floor", "peak_rss_mb"]
    printf "dialog / xmessage: start to mapped window %.2f\n",
      m["dialog", "first_pixel_ms"] / m["xmessage", "first_pixel_ms"]
    # Only the programs of ours have to end cleanly on SIGTERM; the hacks and xmessage die of it.
    split(bad, ended, " ")
    faults = ""
    for (i in ended) if (ended[i] ~ /^(trelvo|naive|floor|dialog)\(/) faults = faults " " ended[i]
    if (faults != "") { print "not ended cleanly by SIGTERM:" faults; exit 1 }
  }
EOF
