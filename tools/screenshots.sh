#!/usr/bin/env bash
# Makes the README's pictures from the real program on a private virtual display:
# docs/settings.png (the settings dialog) and docs/saver.png (the saver after a few seconds).
#   tools/screenshots.sh [BUILD_DIR]     (default build/release, built by `dev.sh run`)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe="${1:-$root/build/release}/trelvo"
[ -x "$exe" ] || { echo "$0: no program at $exe: build it first (./tools/dev.sh run)" >&2; exit 1; }
# shellcheck source=tools/screenshot.sh
. "$root/tools/screenshot.sh"
require_tools Xvfb xdotool xwd xwdtopnm pnmtopng
start_display
mkdir -m 700 "$tmp/runtime" "$tmp/config"
export XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config"
printf "[Config]\nSpeed=7\n" >"$tmp/config/Morvalen.INI"

"$exe" &
pids+=($!)
dialog=$(wait_for_window '^Trelvo Settings$')
sleep 0.5  # the first paint
shot "$dialog" "$root/docs/settings.png"
xdotool key Escape

# The saver at full speed, as it is installed.
printf "[Config]\nSpeed=10\n" >"$tmp/config/Morvalen.INI"
xdotool mousemove 1023 767
"$exe" /S &
pids+=($!)
wait_for_window '^ScrnFrm$' >/dev/null
sleep 3
shot root "$root/docs/saver.png"
xdotool key Escape
echo "docs/settings.png and docs/saver.png written"
