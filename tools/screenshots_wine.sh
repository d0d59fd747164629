#!/usr/bin/env bash
# Makes the README's Windows pictures from the cross-built trelvo.scr under Wine, on a private
# virtual display and Wine prefix: docs/settings-wine.png (the settings dialog) and
# docs/saver-wine.png (the saver after a few seconds).
#   tools/screenshots_wine.sh [WINDOWS_BUILD_DIR]     (default build/win)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scr="${1:-$root/build/win}/trelvo.scr"
wine=/usr/lib/wine/wine64
[ -f "$scr" ] || { echo "$0: no $scr: cross-build it first (see the README)" >&2; exit 1; }
# shellcheck source=tools/screenshot.sh
. "$root/tools/screenshot.sh"
require_tools Xvfb xdotool xwd xwdtopnm pnmtopng "$wine"
# The prefix's server goes too, with whatever Wine started on its own.
after_stopping() { [ -n "${WINEPREFIX:-}" ] && /usr/lib/wine/wineserver -k 2>/dev/null || true; }
start_display
export WINEPREFIX="$tmp/prefix" WINEDEBUG=-all
"$wine" wineboot -i >/dev/null 2>&1
# Without a window manager Wine draws its own frames.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# Their caption buttons' glyphs come from Wine's Marlett (package fonts-wine), which Debian's Wine 8
# does not find in its own folder of fonts: it goes where Windows keeps its fonts.
marlett=/usr/share/wine/fonts/marlett.ttf
[ -f "$marlett" ] || { echo "$0: no $marlett: install fonts-wine" >&2; exit 1; }
cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | grep -v /Public/ | head -n1)
settings() { printf '[Config]\r\nSpeed=%s\r\n' "$1" >"$appdata/Morvalen.INI"; }

settings 7
"$wine" "$scr" &
pids+=($!)
dialog=$(wait_for_window '^Trelvo Settings$')
sleep 1  # the first paint
# Wine's own frame is the X window's parent of the client: the picture takes the whole frame.
shot "$dialog" "$root/docs/settings-wine.png"
xdotool key Escape
wait "${pids[-1]}" || true

settings 10
xdotool mousemove 1023 767
"$wine" "$scr" /s &
pids+=($!)
sleep 4
shot root "$root/docs/saver-wine.png"
xdotool key Escape
echo "docs/settings-wine.png and docs/saver-wine.png written"
