#!/usr/bin/env bash
# The Windows build's 1 ms timer under Wine beside a naive Win32 drawer (SetTimer at 1 ms, a line
# and a GdiFlush per WM_TIMER), round after round on one private Xvfb and Wine prefix:
#
#   bench/wine_timer_rate.sh WINDOWS_BUILD_DIR [SECONDS] [ROUNDS]
#
# Each program prints its ticks and wake-ups per second (the driver's pumps; the naive one's
# GetMessage returns) and its own processor time; the wineserver's share is not in either.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/xvfb.sh"
build=$(cd "${1:?usage: $0 WINDOWS_BUILD_DIR [SECONDS] [ROUNDS]}" && pwd)
seconds=${2:-5}
rounds=${3:-3}
wine=/usr/lib/wine/wine64

tmp=$(mktemp -d)
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
start_xvfb "$tmp" 1920x1080x24
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
for round in $(seq "$rounds"); do
  echo "round $round (${seconds} s each)"
  "$wine" "$build/trelvo_timer_rate.exe" "$seconds" | cat
  "$wine" "$build/trelvo_naive_drawer.exe" "$seconds" | cat
done
