#!/bin/sh
# The saver with its screen lit and with it off: `trelvo /S` at speed 10 on a private headless
# weston (pixman, one 1920x1080 output), first one that never idles, then one whose idle time
# puts its output to sleep a second after start (no input comes), as a display's power saving
# does: it shows nothing and sends no frame callbacks. Over a window of N seconds (after a few
# for the sleep to set in) it prints the saver's wake-ups per second and processor time, and
# the compositor's processor time. Then the same on X11: Xorg with its fbdev video driver on the
# tests' fake framebuffer device (libtrelvo_fake_framebuffer.so of a build with the tests,
# 1920x1080), first lit, then with `xset dpms force off`, and the X server's processor time. The
# X11 part needs root (Xorg on a video driver) and xserver-xorg-video-fbdev; it is left out with
# a word where either is missing.
#
#   bench/screen_off.sh [build-dir] [seconds]      (default: build/ci, 10)
#
# Wake-ups are the voluntary context switches in /proc/PID/status, processor time the first
# field of /proc/PID/schedstat, as trelvo_bench_probe takes them. As root, weston and the saver
# on it run as nobody.
set -eu

build=${1:-build/ci}
seconds=${2:-10}
[ -x "$build/trelvo" ] || { echo "missing $build/trelvo: build first" >&2; exit 1; }
build=$(cd "$build" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
weston_pid=
saver_pid=
xorg_pid=

as_user() {
  if [ "$(id -u)" = 0 ]; then
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups --pdeathsig=TERM "$@"
  else
    exec "$@"
  fi
}

stop() {
  for pid in $saver_pid $weston_pid $xorg_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  saver_pid=
  weston_pid=
  xorg_pid=
}
cleanup() {
  stop
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }

# The figures of a window of $seconds s: the saver's wake-ups a second and processor time, and
# the server's ($1) processor time, printed on a line named $2.
window() {
  w0=$(field "$saver_pid" voluntary_ctxt_switches)
  c0=$(cpu_ns "$saver_pid")
  s0=$(cpu_ns "$1")
  sleep "$seconds"
  w1=$(field "$saver_pid" voluntary_ctxt_switches)
  c1=$(cpu_ns "$saver_pid")
  s1=$(cpu_ns "$1")
  awk -v n="$2" -v t="$seconds" -v w="$((w1 - w0))" -v c="$((c1 - c0))" -v s="$((s1 - s0))" \
    'BEGIN { printf "%-10s %12.1f %12.3f %12.3f\n", n, w / t, c / t / 1e7, s / t / 1e7 }'
}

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
  window "$weston_pid" "$name"
  stop
}

# Xorg on the fake framebuffer, the saver on it lit, then with the screen forced off. The server
# stays on the console's virtual terminal: another server switching it away would stop it.
measure_x11() {
  preload=$build/libtrelvo_fake_framebuffer.so
  if [ ! -f "$preload" ]; then
    echo "(no $preload: a build with the tests makes it)"
    return
  fi
  if [ "$(id -u)" != 0 ] || [ ! -f /usr/lib/xorg/modules/drivers/fbdev_drv.so ]; then
    echo "(Xorg's fbdev driver needs root and xserver-xorg-video-fbdev)"
    return
  fi
  rm -rf "$work/run" "$work/config" "$work/display" && mkdir -m 700 "$work/run" "$work/config"
  printf '%s\n' 'Section "ServerFlags"' ' Option "AutoAddDevices" "false"' \
    ' Option "BlankTime" "0"' ' Option "StandbyTime" "0"' ' Option "SuspendTime" "0"' \
    ' Option "OffTime" "0"' EndSection 'Section "Device"' ' Identifier "fb"' ' Driver "fbdev"' \
    ' Option "fbdev" "/dev/fb0"' EndSection 'Section "Screen"' ' Identifier "s"' \
    ' Device "fb"' ' DefaultDepth 24' EndSection >"$work/fbdev.conf"
  env LD_PRELOAD="$preload" FRAMEBUFFER=/dev/fb0 FAKE_FRAMEBUFFER_SIZE=1920x1080 \
    Xorg -config "$work/fbdev.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" \
    -sharevts -novtswitch -displayfd 3 3>"$work/display" >"$work/xorg.out" 2>&1 &
  xorg_pid=$!
  tries=0
  until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$xorg_pid" 2>/dev/null; then
      echo "Xorg did not start: $(tail -n 3 "$work/xorg.out")" >&2
      exit 1
    fi
    sleep 0.1
  done
  display=:$(head -n 1 "$work/display")
  env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
    XDG_CONFIG_HOME="$work/config" DISPLAY="$display" "$build/trelvo" /S \
    >"$work/trelvo.log" 2>&1 &
  saver_pid=$!
  sleep 4 # start-up
  window "$xorg_pid" lit
  DISPLAY=$display xset dpms force off
  sleep 4 # the saver's next look at the level, lit, and what was under way
  window "$xorg_pid" off
  stop
}

echo "== $seconds s at 1920x1080 (headless weston)"
printf "%-10s %12s %12s %12s\n" "screen" "wakeups/s" "cpu %" "weston cpu %"
measure lit 0
measure off 1

echo "== $seconds s at 1920x1080 (Xorg, fbdev driver, DPMS)"
printf "%-10s %12s %12s %12s\n" "screen" "wakeups/s" "cpu %" "Xorg cpu %"
measure_x11
