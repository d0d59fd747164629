#!/usr/bin/env bash
# Installs what the project needs from Debian's packages (skipping what is there), builds, and
# then runs the program (`run [ARGS...]`) or every test (`test`).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/xvfb.sh
. "$root/tools/xvfb.sh"
# shellcheck source=tools/wine.sh
. "$root/tools/wine.sh"
jobs=$(nproc)
# Every program these scripts and the tests call comes from one of these: xwd is in x11-apps,
# xwdtopnm and pnmtopng in netpbm, Xvfb in xvfb, xmessage in x11-utils, xrandr and xhost in
# x11-xserver-utils, a small window manager in twm; the X server with its dummy video driver
# gives the one test whose screen grows a screen that can (Xvfb's cannot). clang with
# libclang-rt-14-dev brings libFuzzer; libpng-dev writes the icon at build time; libxml2-dev
# reads the host description in a test; xscreensaver is the real host daemon one test runs the
# program under, and xscreensaver-data
# with xscreensaver-data-extra hold the hacks the benchmarks run beside it; desktop-file-utils
# checks the installed desktop entry; mate-screensaver is the other host a test runs the
# installed program under, on a private session bus of dbus-daemon's; openbox, xfwm4 and i3-wm
# are the window managers other tests run it under beside twm; sway with xwayland is the Wayland
# desktop whose X server another runs it on, grim reads that desktop's screen back and wtype types
# through it; the native Wayland driver builds on libwayland-dev (with its wayland-scanner),
# wayland-protocols' XML and libxkbcommon-dev, and its tests run foot as the fullscreen client
# the saver must keep keys from and swayidle as the idle daemon that starts it; kwin-wayland is
# the second compositor with a layer shell, whose virtual outputs scale by fractions; weston is
# the compositor without the layer shell the saver's fallback runs under (its
# weston-screenshooter reads that screen back, weston-debug tells where its windows lie). The
# Windows build: mingw-w64's compilers (the -posix ones, whose C++ library has threads), headers
# and binutils cross-build it, googletest is GoogleTest's sources it builds its
# tests with, Wine runs them (wine64 the 64-bit programs), and nsis's makensis makes its
# installer (trelvo-setup.exe);
# fonts-wine has Wine's own fonts (the glyphs of its caption buttons); libxfixes-dev lets the
# Wine tests read back the cursor the server shows. xautolock and xsecurelock are launchers tests
# start the saver with, and libxss-dev the server's screen-saver extension the tests' own launcher
# waits on.
# The accessibility bridge: libdbus-1-dev its headers (libdbus is loaded at the first dialog);
# at-spi2-core the bus launcher and registry the tests read the dialog through, with
# python3-pyatspi (and gir1.2-atspi-2.0 under it) as the reader, and orca the screen reader
# itself, whose debug log a test reads.
packages=(cmake ninja-build g++ clang-format libx11-dev libxext-dev libxrandr-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps netpbm
  x11-xserver-utils twm xserver-xorg-core xserver-xorg-video-dummy
  clang libclang-rt-14-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core pkg-config
  libpng-dev libxml2-dev xscreensaver xscreensaver-data xscreensaver-data-extra
  desktop-file-utils mate-screensaver dbus-daemon
  openbox xfwm4 i3-wm sway xwayland grim wtype
  libwayland-dev wayland-protocols libxkbcommon-dev foot swayidle kwin-wayland weston
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 googletest
  wine wine64 fonts-wine nsis libxfixes-dev xautolock xsecurelock libxss-dev
  libdbus-1-dev at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca)

# The Debian package: CPack makes it with dpkg-dev's dpkg-shlibdeps (and file, which tells it
# the executables), lintian checks it, debootstrap makes the minimal Debian it is installed on.
packages+=(dpkg-dev file lintian debootstrap)

fail() {
  echo "$0: $*" >&2
  exit 1
}

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || fail "missing packages (${missing[*]}): run as root, or install sudo"
    sudo=(sudo)
  fi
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

# Temporary folders of this run, removed when it ends however it ends.
scratch=()
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  stop_wine
  [ ${#scratch[@]} -gt 0 ] && rm -rf "${scratch[@]}"
  return 0
}
trap cleanup EXIT

# new_scratch VAR: a new temporary folder in VAR (not by $(...), whose subshell would keep the
# record of it to itself).
new_scratch() {
  local -n into=$1
  into=$(mktemp -d)
  scratch+=("$into")
}

run() {
  build release trelvo -DCMAKE_BUILD_TYPE=Release -DTRELVO_BENCH=OFF -DTRELVO_WERROR=OFF
  local exe="$root/build/release/trelvo"
  if [ -n "${DISPLAY:-}" ]; then
    exec "$exe" "$@"
  fi
  # No display here: show the saver on a private one and keep a picture of it.
  local tmp
  new_scratch tmp
  start_xvfb "$tmp" 1024x768x24 || fail "no virtual display for the saver"
  local shot="$root/build/trelvo-saver.png"
  mkdir -p "$tmp/runtime" && chmod 700 "$tmp/runtime"
  XDG_RUNTIME_DIR="$tmp/runtime" "$exe" /S &
  local saver=$!
  sleep 3
  # Written aside and moved into place only when whole, so a failure leaves no empty picture.
  xwd -root -silent >"$tmp/screen.xwd" || fail "xwd could not read the screen"
  xwdtopnm <"$tmp/screen.xwd" 2>/dev/null | pnmtopng >"$tmp/screen.png" 2>/dev/null \
    || fail "the screenshot could not be converted to PNG"
  [ -s "$tmp/screen.png" ] || fail "the screenshot came out empty"
  xdotool key Escape || true
  for _ in $(seq 50); do kill -0 $saver 2>/dev/null || break; sleep 0.1; done
  kill $saver 2>/dev/null || true
  wait $saver || true
  mv "$tmp/screen.png" "$shot"
  echo "No display was set: the saver ran for 3 seconds on a private virtual display."
  echo "Screenshot: $shot"
}

# The sources the format check reads: from git in a checkout, else every source file here.
sources() {
  if command -v git >/dev/null && git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z '*.cpp' '*.h'
  else
    (cd "$root" && find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
      -print0)
  fi
}

run_tests() {
  sources | (cd "$root" && xargs -0 clang-format --dry-run -Werror)
  "$root/tools/check_os_headers.sh"
  "$root/tools/check_layers.sh"
  # One Wine prefix for every test of the run that starts a Windows program, made while the
  # builds run.
  local wine
  new_scratch wine
  start_wine "$wine"
  # Windows first: the Linux build's end-to-end tests are told where its trelvo.scr is.
  build win all -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVO_WERROR=ON -DBUILD_TESTING=ON
  build ci all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVO_WERROR=ON -DBUILD_TESTING=ON \
    -DTRELVO_WINDOWS_BUILD="$root/build/win"
  build sanitize all -DCMAKE_BUILD_TYPE=Debug -DTRELVO_SANITIZE=ON -DTRELVO_BENCH=OFF \
    -DTRELVO_WERROR=ON -DBUILD_TESTING=ON
  debian_package
  unset DISPLAY
  fuzz
  wait_wine || fail "no Wine prefix for the Windows tests"
  # Every set runs, so that one failing set hides none of the others' failures. The Windows
  # tests that make real windows have them drawn on a private X server.
  local dir failed_sets=()
  for dir in win ci sanitize; do
    echo "== tests: $dir"
    if [ "$dir" = win ]; then
      start_xvfb "$wine" 1024x768x24 || fail "no virtual display for Wine"
      start_wine_desktop || fail "no Wine desktop on the virtual display"
    fi
    # A real display shared with a full machine's other tests may miss a bound now and then: a
    # test that fails is run once more, and only one that fails again fails the set.
    ctest --test-dir "$root/build/$dir" -j "$jobs" --output-on-failure --timeout 300 \
      --repeat until-pass:2 || failed_sets+=("$dir")
    if [ "$dir" = win ]; then
      kill "$xvfb_pid" 2>/dev/null || true
      wait "$xvfb_pid" 2>/dev/null || true
      xvfb_pid=
      unset DISPLAY
    fi
  done
  [ ${#failed_sets[@]} -eq 0 ] || fail "tests failed in: ${failed_sets[*]}"
}

# The Debian package, from a Release build with the flags a distribution builds with (whose
# optimiser also warns of things the other builds never see), checked as the
# archive checks it: lintian finds no error and no warning, and the desktop entry it holds
# passes desktop-file-validate. Then it is installed on a fresh minimal Debian, made once into
# build/fresh-debian, and run there.
debian_package() {
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    build package package -DCMAKE_BUILD_TYPE=Release -DTRELVO_WERROR=ON
  local deb tree
  deb=$(ls "$root"/build/package/trelvo_*.deb)
  echo "== lintian: ${deb#"$root"/}"
  lintian --pedantic --fail-on error,warning "$deb" || fail "lintian finds fault with the package"
  new_scratch tree
  dpkg-deb -x "$deb" "$tree"
  local report
  report=$(desktop-file-validate "$tree/usr/share/applications/screensavers/trelvo.desktop" 2>&1) \
    && ! grep -qE '(error|warning):' <<<"$report" \
    || fail "the package's desktop entry: $report"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" "$root/tools/deb_install_check.sh" "$deb" "$root/build/fresh-debian" \
    || fail "the package does not install and run on a fresh minimal Debian"
}

# Builds the fuzz targets with clang and runs them side by side for a bounded time, starting from
# the checked-in seeds. New inputs go to scratch folders, so the seeds stay as they are; a crash
# leaves its input in build/fuzz and fails the command.
fuzz_seconds=20
fuzz() {
  CC=clang CXX=clang++ build fuzz fuzz_targets -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVO_FUZZ=ON \
    -DTRELVO_BENCH=OFF -DTRELVO_WERROR=ON
  local dir="$root/build/fuzz" names=(profile_fuzz str_to_int_fuzz) pids=() name tmp i failed=0
  for name in "${names[@]}"; do
    new_scratch tmp
    "$dir/tests/fuzz/$name" -max_total_time="$fuzz_seconds" -artifact_prefix="$dir/$name-" \
      "$tmp" "$root/tests/fuzz/corpus/$name" >"$dir/$name.log" 2>&1 &
    pids+=($!)
  done
  echo "== fuzz: ${names[*]} (${fuzz_seconds} s)"
  for i in "${!names[@]}"; do
    if wait "${pids[$i]}"; then
      echo "${names[$i]}: $(grep -E '^Done [0-9]+ runs' "$dir/${names[$i]}.log" || echo done)"
    else
      failed=1
      tail -n 40 "$dir/${names[$i]}.log" >&2
      echo "${names[$i]}: FAILED (log: $dir/${names[$i]}.log)" >&2
    fi
  done
  [ "$failed" -eq 0 ] || fail "a fuzz target failed"
}

case "${1:-}" in
  run) install_packages; shift; run "$@" ;;
  test) install_packages; run_tests ;;
  *) echo "usage: $0 run [ARGS...] | test" >&2; exit 2 ;;
esac
