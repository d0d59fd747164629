# Sourced by the X11 benchmark scripts after tools/xvfb.sh.

# bench_workspace: $work, a temporary folder of the script's own, and $servers, the pids of the
# servers started for it; both are cleaned up however the script ends.
bench_workspace() {
  work=$(mktemp -d)
  servers=
  trap bench_cleanup EXIT INT TERM
}

bench_cleanup() {
  for pid in $servers; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# bench_servers NAME...: a private 1920x1080 Xvfb for each, with a black root (-br) so that only
# what a program draws lights a pixel; each one's display and pid kept as display_NAME and
# server_NAME.
bench_servers() {
  for name in "$@"; do
    mkdir "$work/$name"
    start_xvfb "$work/$name" 1920x1080x24 -br || return 1
    servers="$servers $xvfb_pid"
    eval "display_$name=\$DISPLAY server_$name=\$xvfb_pid"
  done
}

# Settings and run-time folders of the script's own: the saver runs at speed 10, whatever the
# settings file of the user running the script says.
bench_private_settings() {
  mkdir -m 700 "$work/runtime" "$work/config"
  XDG_RUNTIME_DIR=$work/runtime
  XDG_CONFIG_HOME=$work/config
  export XDG_RUNTIME_DIR XDG_CONFIG_HOME
}
