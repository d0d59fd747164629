#!/usr/bin/env bash
# Installs what the project needs from Debian's packages (skipping what is there), builds, and
# then runs the program (`run [ARGS...]`) or every test (`test`).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
packages=(cmake ninja-build g++ clang-format libx11-dev libxext-dev libxrandr-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils netpbm)

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# build DIR TARGET [cmake options...]
build() {
  local dir=$1 target=$2
  shift 2
  cmake -S "$root" -B "$root/build/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$root/build/$dir" -j "$jobs" --target "$target"
}

# Starts a private Xvfb and sets DISPLAY; stops it on exit.
start_xvfb() {
  local tmp
  tmp=$(mktemp -d)
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$tmp/display" \
    >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
  done
  [ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$tmp/display")"
}

run() {
  build release trelvo -DCMAKE_BUILD_TYPE=Release -DTRELVO_BENCH=OFF -DTRELVO_WERROR=OFF
  local exe="$root/build/release/trelvo"
  if [ -n "${DISPLAY:-}" ]; then
    exec "$exe" "$@"
  fi
  # No display here: show the saver on a private one and keep a picture of it.
  start_xvfb
  local shot="$root/build/trelvo-saver.png"
  XDG_RUNTIME_DIR=$(mktemp -d) "$exe" /S &
  local saver=$!
  sleep 3
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
  xdotool key Escape || true
  for _ in $(seq 50); do kill -0 $saver 2>/dev/null || break; sleep 0.1; done
  kill $saver 2>/dev/null || true
  wait $saver || true
  echo "No display was set: the saver ran for 3 seconds on a private virtual display."
  echo "Screenshot: $shot"
}

run_tests() {
  (cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror)
  build ci all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVO_WERROR=ON
  build sanitize all -DCMAKE_BUILD_TYPE=Debug -DTRELVO_SANITIZE=ON -DTRELVO_BENCH=OFF -DTRELVO_WERROR=ON
  unset DISPLAY
  local dir
  for dir in ci sanitize; do
    echo "== tests: $dir"
    ctest --test-dir "$root/build/$dir" -j "$jobs" --output-on-failure --timeout 300
  done
}

case "${1:-}" in
  run) install_packages; shift; run "$@" ;;
  test) install_packages; run_tests ;;
  *) echo "usage: $0 run [ARGS...] | test" >&2; exit 2 ;;
esac
