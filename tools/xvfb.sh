# Sourced by the project's scripts: a private X server for a script's own use.
#
#   start_xvfb FOLDER SIZE [XVFB_OPTIONS...]
#
# starts Xvfb with a screen of SIZE (such as 1024x768x24) on a display number it picks itself,
# keeps its log in FOLDER/xvfb.log, exports DISPLAY and sets xvfb_pid for the caller's clean-up.
# Returns 1, with the server's last words on standard error, when it does not come up.
start_xvfb() {
  local folder=$1 size=$2 tries=0
  shift 2
  Xvfb -displayfd 3 -nolisten tcp -noreset "$@" -screen 0 "$size" 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  until [ -s "$folder/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start: $(tail -n 3 "$folder/xvfb.log")" >&2
      return 1
    fi
    sleep 0.05
  done
  DISPLAY=:$(head -n 1 "$folder/display")
  export DISPLAY
}
