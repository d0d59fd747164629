#!/bin/sh
# The saver with its screen lit and with it off: `trelvo /S` at speed 10 on a private headless
# weston (pixman, one 1920x1080 output), first one that never idles, then one whose idle time
# puts its output to sleep a second after start (no input comes), as a display's power saving
# does: it shows nothing and sends no frame callbacks. Over a window of N seconds (after a few
# for the sleep to set in) it prints the saver's wake-ups per second and processor time, and
# the compositor's processor time.
#
#   bench/screen_off.sh [build-dir] [seconds]      (default: build/ci, 10)
#
# Wake-ups are the voluntary context switches in /proc/PID/status, processor time the first
# field of /proc/PID/schedstat, as trelvo_bench_probe takes them. As root, weston and the saver
# run as nobody.
set -eu

build=${1:-build/ci}
seconds=${2:-10}
[ -x "$build/trelvo" ] || { echo "missing $build/trelvo: build first" >&2; exit 1; }
build=$(cd "$build" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
weston_pid=
saver_pid=

as_user() {
  if [ "$(id -u)" = 0 ]; then
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups --pdeathsig=TERM "$@"
  else
    exec "$@"
  fi
}

stop() {
  for pid in $saver_pid $weston_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  saver_pid=
  weston_pid=
}
cleanup() {
  stop
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }

# One run: weston with this idle time, the saver on it, and the figures over the window.
measure() {
  name=$1
  idle=$2
  rm -rf "$work/run" "$work/config" && mkdir -m 700 "$work/run" "$work/config"
  printf '[core]\nidle-time=%s\n[shell]\npanel-position=none\nlocking=false\n' "$idle" \
    >"$work/weston.ini"
  [ "$(id -u)" = 0 ] && chown -R nobody "$work/run" "$work/config"
  as_user env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
    weston --backend=headless-backend.so --use-pixman --width=1920 --height=1080 \
    --socket=bench --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
  weston_pid=$!
  tries=0
  until [ -S "$work/run/bench" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "weston did not start" >&2; exit 1; }
    sleep 0.1
  done
  as_user env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
    XDG_CONFIG_HOME="$work/config" WAYLAND_DISPLAY=bench "$build/trelvo" /S \
    >"$work/trelvo.log" 2>&1 &
  saver_pid=$!
  sleep 4 # start-up, and where it idles, the fade and the sleep
  # The processes as started: setpriv and env hand over by exec.
  w0=$(field "$saver_pid" voluntary_ctxt_switches)
  c0=$(cpu_ns "$saver_pid")
  s0=$(cpu_ns "$weston_pid")
  sleep "$seconds"
  w1=$(field "$saver_pid" voluntary_ctxt_switches)
  c1=$(cpu_ns "$saver_pid")
  s1=$(cpu_ns "$weston_pid")
  awk -v n="$name" -v t="$seconds" -v w="$((w1 - w0))" -v c="$((c1 - c0))" -v s="$((s1 - s0))" \
    'BEGIN { printf "%-10s %12.1f %12.3f %12.3f\n", n, w / t, c / t / 1e7, s / t / 1e7 }'
  stop
}

echo "== $seconds s at 1920x1080 (headless weston)"
printf "%-10s %12s %12s %12s\n" "screen" "wakeups/s" "cpu %" "weston cpu %"
measure lit 0
measure off 1
