#!/usr/bin/env bash
# The Windows build's 1 ms timer under Wine beside a naive Win32 drawer (SetTimer at 1 ms, a line
# and a GdiFlush per WM_TIMER), round after round on one private 1920x1080 Xvfb and Wine prefix:
#
#   bench/wine_timer_rate.sh WINDOWS_BUILD_DIR [SECONDS] [ROUNDS]
#
# Each program prints its ticks and wake-ups per second (the driver's pumps; the naive one's
# GetMessage returns) and its own processor time, and trelvo the pixels it presented. Over the
# same window (from the program's "measuring" line to its result) the script adds the processor
# time of the prefix's wineserver and of the X server, from /proc/PID/schedstat, and the total.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/xvfb.sh"
build=$(cd "${1:?usage: $0 WINDOWS_BUILD_DIR [SECONDS] [ROUNDS]}" && pwd)
seconds=${2:-5}
rounds=${3:-3}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

tmp=$(mktemp -d)
server=
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null || true
  [ -n "$server" ] && wait "$server" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
start_xvfb "$tmp" 1920x1080x24
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# The prefix's server started here, in the foreground, so that its pid is known.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
"$wineserver" -f -p &
server=$!

cpu_ns() { read -r ns _ <"/proc/$1/schedstat" && echo "$ns"; }
now_ns() { date +%s%N; }
# measure PROGRAM [ARGS...]: its own line, then the servers' share over its measured window.
measure() {
  local line t0=0 w0=0 x0=0 t1 w1 x1 client
  while IFS= read -r line; do
    line=${line%$'\r'}
    if [ "$line" = measuring ]; then
      t0=$(now_ns) w0=$(cpu_ns "$server") x0=$(cpu_ns "$xvfb_pid")
      continue
    fi
    t1=$(now_ns) w1=$(cpu_ns "$server") x1=$(cpu_ns "$xvfb_pid")
    client=$(sed -n 's/.*cpu % \([0-9.]*\).*/\1/p' <<<"$line")
    awk -v line="$line" -v client="$client" -v t="$((t1 - t0))" -v w="$((w1 - w0))" \
      -v x="$((x1 - x0))" 'BEGIN {
        printf "%s  wineserver cpu %% %.2f  X server cpu %% %.2f  total cpu %% %.2f\n",
          line, 100 * w / t, 100 * x / t, client + 100 * (w + x) / t }'
  done < <("$wine" "$@")
}
for round in $(seq "$rounds"); do
  echo "round $round (${seconds} s each)"
  measure "$build/trelvo_timer_rate.exe" "$seconds"
  measure "$build/trelvo_naive_drawer.exe" "$seconds"
done
