#!/bin/sh
# The saver natively on Wayland beside the same build as an X client of the same compositor's
# XWayland, in one go: a private headless sway (pixman, no input devices) with one output of
# 1920x1080 (or another size, or two outputs side by side), `trelvo /S` at speed 10 each way,
# round after round; the medians are printed.
#
#   bench/wayland_vs_xwayland.sh [build-dir] [seconds] [rounds] [WIDTHxHEIGHT] [outputs]
#                                          (default: build/ci, 5, 3, 1920x1080, 1)
#
# Outputs of different sizes or scales: the size as a list, one WIDTHxHEIGHT[@SCALE] an output,
# side by side from the left (then the count is the list's), such as 1920x1080,3840x2160@2.
#
# With BENCH_RAW set, each round's figures also go to standard error. The figures are
# trelvo_bench_probe's (see saver_vs_peers.sh): processor time, voluntary context switches as
# wake-ups, ticks counted by the preloaded library. The whole desktop's cost is counted: the
# compositor's and its XWayland's processor time over the same window (their share, "server"),
# either way, as both run throughout. The first pixel is not taken: X cannot read what a Wayland
# client shows. sway refuses to run as root, so as root it runs as nobody and the saver, still
# root, reaches its sockets as root may.
set -eu

build=${1:-build/ci}
seconds=${2:-5}
rounds=${3:-3}
size=${4:-1920x1080}
outputs=${5:-1}
for program in trelvo trelvo_bench_probe libtrelvo_bench_ticks.so; do
  [ -e "$build/$program" ] || { echo "missing $build/$program: build first" >&2; exit 1; }
done
build=$(cd "$build" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
sway_pid=

compositor_pid=
xwayland_pid=

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    "$@"
  fi
}
# The same in place of the shell, for a command started in the background: run there as a
# function it would leave a shell of its own between this script and the command, whose end is
# not the command's.
exec_as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    exec "$@"
  fi
}

# Ends a process that is no child of ours and waits for it; killed after five seconds.
end_process() {
  kill "$1" 2>/dev/null || return 0
  tries=0
  while kill -0 "$1" 2>/dev/null && [ "$tries" -lt 100 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  kill -9 "$1" 2>/dev/null || true
}

# sway first, and only then its XWayland: sway starts a new XWayland when its XWayland ends
# first, detached from it, which would outlive the script.
cleanup() {
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  [ -n "$compositor_pid" ] && end_process "$compositor_pid"
  [ -n "$xwayland_pid" ] && end_process "$xwayland_pid"
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -m 700 "$work/runtime" "$work/config"
# Where the session can be reached, written by sway once XWayland's display is set up.
cat >"$work/report" <<REPORT
#!/bin/sh
printf '%s\n%s\n' "\$DISPLAY" "\$WAYLAND_DISPLAY" >"$work/session.tmp" && mv "$work/session.tmp" "$work/session"
REPORT
chmod 755 "$work/report"
case "$size" in
  *,* | *@*)
    # One line an output, each placed right of the one before in the layout's units.
    layout=
    x=0
    n=0
    for one in $(echo "$size" | tr ',' ' '); do
      n=$((n + 1))
      mode=${one%@*}
      scale=1
      [ "$mode" != "$one" ] && scale=${one#*@}
      layout="${layout}output HEADLESS-$n resolution $mode scale $scale position $x 0
"
      x=$((x + ${mode%x*} / scale))
    done
    outputs=$n
    ;;
  *) layout="output * resolution $size
" ;;
esac
cat >"$work/sway.config" <<CONFIG
xwayland force
${layout}exec $work/report
CONFIG
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work"

exec_as_user env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
  XDG_CONFIG_HOME="$work/config" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="$outputs" \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_pid=$!
tries=0
while [ ! -e "$work/session" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 150 ] || ! kill -0 "$sway_pid" 2>/dev/null; then
    echo "sway did not start:" >&2
    cat "$work/sway.log" >&2
    exit 1
  fi
  sleep 0.1
done
display=$(sed -n 1p "$work/session")
# sway and its own XWayland, by their command lines: this run's configuration and the display
# it serves (wlroots starts XWayland detached from sway; the pid started above is the shell's).
for cmdline in /proc/[0-9]*/cmdline; do
  words=$( (tr '\0' ' ' <"$cmdline") 2>/dev/null) || continue
  pid=${cmdline#/proc/}
  case "$words" in
    "sway -c $work/sway.config ") compositor_pid=${pid%/cmdline} ;;
    Xwayland" $display "*) xwayland_pid=${pid%/cmdline} ;;
  esac
done
[ -n "$compositor_pid" ] || { echo "sway not found" >&2; exit 1; }
[ -n "$xwayland_pid" ] || { echo "sway's XWayland not found" >&2; exit 1; }
wayland=$(sed -n 2p "$work/session")
# XWayland lets in the user it runs as; the probe and the X run of the saver need root let in.
if [ "$(id -u)" -eq 0 ]; then
  as_user env -i PATH=/usr/bin:/bin DISPLAY="$display" xhost +si:localuser:root >/dev/null
fi

# As root the runtime folder is sway's user's, not the saver's, which then keeps its lock in its
# fallback folder in TMPDIR: the script's own folder, which goes with it.
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" DISPLAY="$display" TMPDIR="$work"
probe="$build/trelvo_bench_probe"
ticks="$build/libtrelvo_bench_ticks.so"
round=1
while [ "$round" -le "$rounds" ]; do
  WAYLAND_DISPLAY=$wayland "$probe" wayland "$seconds" --no-pixel --server "$compositor_pid" \
    --server "$xwayland_pid" --preload "$ticks" -- "$build/trelvo" /S
  env -u WAYLAND_DISPLAY "$probe" xwayland "$seconds" --no-pixel --server "$compositor_pid" \
    --server "$xwayland_pid" --preload "$ticks" -- "$build/trelvo" /S
  round=$((round + 1))
done >"$work/results"
[ -n "${BENCH_RAW:-}" ] && cat "$work/results" >&2

echo "== medians of $rounds rounds of $seconds s on a headless sway, $outputs output(s) of $size"
awk -f "$(dirname "$0")/probe/medians.awk" -f /dev/stdin "$work/results" <<'EOF'
  END {
    n = split("cpu_pct server_cpu_pct total_cpu_pct wakeups_per_s ticks_per_s peak_rss_mb", keys, " ")
    split("client% server% total% wakeups/s ticks/s rssMB", heads, " ")
    split("wayland xwayland", names, " ")
    line = sprintf("%-9s", "")
    for (k = 1; k <= n; k++) line = line sprintf(" %10s", heads[k])
    print line
    for (p = 1; p <= 2; p++) {
      line = sprintf("%-9s", names[p])
      for (k = 1; k <= n; k++) line = line sprintf(" %10.2f", median(values[names[p], keys[k]]))
      print line
    }
    x = median(values["xwayland", "total_cpu_pct"])
    if (x > 0)
      printf "native / xwayland, client and server: cpu %.2f\n", median(values["wayland", "total_cpu_pct"]) / x
    if (bad != "") { print "not ended cleanly by SIGTERM:" bad; exit 1 }
  }
EOF
