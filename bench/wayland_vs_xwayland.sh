#!/bin/sh
# The saver natively on Wayland beside the same build as an X client of the same compositor's
# XWayland, in one go: a private headless sway (pixman, no input devices) with one 1920x1080
# output, `trelvo /S` at speed 10 each way, round after round; the medians are printed.
#
#   bench/wayland_vs_xwayland.sh [build-dir] [seconds] [rounds]     (default: build/ci, 5, 3)
#
# With BENCH_RAW set, each round's figures also go to standard error. The figures are
# trelvo_bench_probe's (see saver_vs_peers.sh): processor time, voluntary context switches as
# wake-ups, ticks counted by the preloaded library. The first pixel is not taken: X cannot read
# what a Wayland client shows. sway refuses to run as root, so as root it runs as nobody and the
# saver, still root, reaches its sockets as root may.
set -eu

build=${1:-build/ci}
seconds=${2:-5}
rounds=${3:-3}
for program in trelvo trelvo_bench_probe libtrelvo_bench_ticks.so; do
  [ -e "$build/$program" ] || { echo "missing $build/$program: build first" >&2; exit 1; }
done
build=$(cd "$build" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
sway_pid=

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups --pdeathsig=TERM "$@"
  else
    "$@"
  fi
}

cleanup() {
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null || true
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
cat >"$work/sway.config" <<CONFIG
xwayland force
output HEADLESS-1 resolution 1920x1080
exec $work/report
CONFIG
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work"

as_user env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
  XDG_CONFIG_HOME="$work/config" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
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
wayland=$(sed -n 2p "$work/session")
# XWayland lets in the user it runs as; the probe and the X run of the saver need root let in.
if [ "$(id -u)" -eq 0 ]; then
  as_user env -i PATH=/usr/bin:/bin DISPLAY="$display" xhost +si:localuser:root >/dev/null
fi

export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" DISPLAY="$display"
probe="$build/trelvo_bench_probe"
ticks="$build/libtrelvo_bench_ticks.so"
round=1
while [ "$round" -le "$rounds" ]; do
  WAYLAND_DISPLAY=$wayland "$probe" wayland "$seconds" --no-pixel --preload "$ticks" -- \
    "$build/trelvo" /S
  env -u WAYLAND_DISPLAY "$probe" xwayland "$seconds" --no-pixel --preload "$ticks" -- \
    "$build/trelvo" /S
  round=$((round + 1))
done >"$work/results"
[ -n "${BENCH_RAW:-}" ] && cat "$work/results" >&2

echo "== medians of $rounds rounds of $seconds s on a headless sway, 1920x1080"
awk -f "$(dirname "$0")/probe/medians.awk" -f /dev/stdin "$work/results" <<'EOF'
  END {
    n = split("cpu_pct wakeups_per_s ticks_per_s peak_rss_mb", keys, " ")
    split("wayland xwayland", names, " ")
    printf "%-9s %10s %12s %10s %13s\n", "", "cpu %", "wakeups/s", "ticks/s", "peak rss MB"
    for (p = 1; p <= 2; p++) {
      line = sprintf("%-9s", names[p])
      for (k = 1; k <= n; k++) {
        w = k == 1 ? 10 : k == 2 ? 12 : k == 3 ? 10 : 13
        line = line sprintf(" %*.2f", w, median(values[names[p], keys[k]]))
      }
      print line
    }
    if (bad != "") { print "not ended cleanly by SIGTERM:" bad; exit 1 }
  }
EOF
