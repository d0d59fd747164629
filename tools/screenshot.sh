# shellcheck shell=bash
# Sourced by the scripts that make the README's pictures.
#
#   shot WINDOW OUTPUT      the window's pixels (WINDOW "root": the screen's) as a PNG file,
#                           moved into place only when whole; uses the caller's $tmp folder
#   wait_for_window NAME    prints the id of the first visible window whose name matches NAME,
#                           waiting up to ten seconds; fails the script otherwise

shot() {
  local which=(-id "$1")
  [ "$1" = root ] && which=(-root)
  xwd "${which[@]}" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$tmp/shot.png" 2>/dev/null
  [ -s "$tmp/shot.png" ] || { echo "$0: no picture of window $1" >&2; exit 1; }
  mv "$tmp/shot.png" "$2"
}

wait_for_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ] && {
      echo "$id"
      return
    }
    sleep 0.1
  done
  echo "$0: no window named '$1' appeared" >&2
  exit 1
}
