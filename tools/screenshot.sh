# shellcheck shell=bash
# Sourced by the scripts that make the README's pictures.
#
#   shot WINDOW OUTPUT      the window's pixels (WINDOW "root": the screen's) as a PNG file,
#                           moved into place only when whole; uses the caller's $tmp folder
#   wait_for_window NAME    prints the id of the first visible window whose name matches NAME,
#                           waiting up to ten seconds; fails the script otherwise
#   require_tools TOOL...   fails the script unless each one is there
#   start_display           a $tmp folder and a private 1024x768 Xvfb; at exit every process in
#                           $pids stops, then the caller's `after_stopping` runs, if it has one,
#                           and the folder goes

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing (./tools/dev.sh installs it)" >&2; exit 1; }
  done
}

start_display() {
  tmp=$(mktemp -d)
  pids=()
  trap cleanup_display EXIT
  # shellcheck source=tools/xvfb.sh
  . "$root/tools/xvfb.sh"
  start_xvfb "$tmp" 1024x768x24 || exit 1
  pids+=("$xvfb_pid")
}

cleanup_display() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if declare -F after_stopping >/dev/null; then after_stopping; fi
  rm -rf "$tmp"
}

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
