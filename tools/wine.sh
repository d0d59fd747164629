# shellcheck shell=bash
# Sourced by the project's scripts: a private Wine prefix for one run, which the Windows build's
# tests and the end-to-end tests of the Windows program share.
#
#   start_wine FOLDER
#
# exports WINEPREFIX (FOLDER/prefix) and WINEDEBUG, and FONTCONFIG_FILE naming a configuration
# with DejaVu as the only system faces (Wine takes every face in fontconfig's folders, and with
# Liberation Sans there it draws the dialog's text in that face, so what the
# tests measure would depend on the fonts the machine has), starts a persistent wineserver for that
# prefix (each start of a program then costs about a tenth of a second instead of starting a
# server too) and makes the prefix in the background, logged in FOLDER/wine.log, so that the
# builds go on meanwhile.
#
#   wait_wine
#
# waits until the prefix is made; returns 1, with the log's last words on standard error, when
# it could not be made.
#
#   start_wine_desktop
#
# starts the prefix's desktop process on the display DISPLAY names. The first program that makes
# a window would start it otherwise, and the process would keep that program's output open for as
# long as it lives: a test runner reading the output would wait for it.
#
#   end_wine_desktop
#
# ends the prefix's desktop process, and every other Wine process of it, while their display is
# still there, and starts its persistent server again: the Wine programs that come later find
# no desktop process waiting on a display that has gone.
#
#   stop_wine
#
# ends every Wine process of the prefix start_wine made and its server, for the caller's
# clean-up; it does nothing when start_wine made none.
wine_loader=/usr/lib/wine/wine64

start_wine() {
  local folder=$1
  export WINEPREFIX="$folder/prefix" WINEDEBUG=-all FONTCONFIG_FILE="$folder/fonts.conf"
  mkdir -p "$WINEPREFIX"
  cat >"$FONTCONFIG_FILE" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>$folder/fontconfig</cachedir>
</fontconfig>
EOF
  wine_log="$folder/wine.log"
  wineserver -p
  wine_started=1
  (
    # No .NET or HTML engine: nothing here uses them, and Wine would offer to install them. No
    # display either, where nothing needs to show.
    env -u DISPLAY -u WAYLAND_DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" \
      "$wine_loader" wineboot -i &&
      # No window manager runs in the tests: a managed window's end waits two seconds for one.
      "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
      # The desktop process the boot left has no display: every window a program made later
      # would wait for it for seconds. It goes with its server; the next program with a display
      # starts both again.
      wineserver -k && wineserver -w
  ) >"$wine_log" 2>&1 &
  wine_boot_pid=$!
}

wait_wine() {
  [ -n "${wine_boot_pid:-}" ] || return 0
  local pid=$wine_boot_pid
  wine_boot_pid=
  if ! wait "$pid"; then
    echo "The Wine prefix could not be made: $(tail -n 3 "$wine_log")" >&2
    return 1
  fi
  wineserver -p
}

end_wine_desktop() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wineserver -p
}

start_wine_desktop() {
  "$wine_loader" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
}

stop_wine() {
  # Only the prefix start_wine made: a WINEPREFIX the caller's environment names is not ours.
  [ -n "${wine_started:-}" ] || return 0
  wine_started=
  [ -n "${wine_boot_pid:-}" ] && kill "$wine_boot_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  # Until the server has ended, so that removing the prefix afterwards does not race it.
  wineserver -w 2>/dev/null
  return 0
}
