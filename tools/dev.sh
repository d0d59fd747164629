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
# What building and running the program needs: the compiler and build tools, the headers of the
# libraries it links (Xlib with Xext and XRandR, FreeType and fontconfig, libpng for the icon at
# build time, the Wayland client library with its wayland-scanner, wayland-protocols' XML and
# xkbcommon, and libdbus, through which the dialog is on the accessibility bus; those libraries
# loaded at first use are built against their headers alone) and a font for its text.
run_packages=(cmake ninja-build g++ pkg-config libx11-dev libxext-dev libxrandr-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev libwayland-dev wayland-protocols
  libxkbcommon-dev libdbus-1-dev)
# What `run` needs besides without a display: the virtual one (xvfb), xwd (in x11-apps) to read
# it, xwdtopnm and pnmtopng (in netpbm) to make the picture, and xdotool to end the saver.
headless_run_packages=(xvfb x11-apps netpbm xdotool)

# What the tests need besides. Every program these scripts and the tests call comes from one of
# these: xmessage is in x11-utils, xrandr and xhost in x11-xserver-utils, a small window manager
# in twm; the X server with its dummy video driver gives the one test whose screen grows a screen
# that can (Xvfb's cannot), and with its fbdev video driver (on a framebuffer device of the
# tests' own) the screen DPMS turns off. GoogleTest and Google Benchmark build the tests and the
# benchmarks. clang with libclang-rt-14-dev brings libFuzzer, and clang-format checks the sources' format;
# libxml2-dev reads the host description in a test; xscreensaver is the real host daemon one test
# runs the program under, and xscreensaver-data with xscreensaver-data-extra hold the hacks the
# benchmarks run beside it; desktop-file-utils checks the installed desktop entry;
# mate-screensaver is the other host a test runs the installed program under, on a private
# session bus of dbus-daemon's; openbox, xfwm4 and i3-wm are the window managers other tests run
# it under beside twm; sway with xwayland is the Wayland desktop whose X server another runs it
# on, grim reads that desktop's screen back and wtype types through it; the native Wayland
# driver's tests run foot as the fullscreen client the saver must keep keys from and swayidle as
# the idle daemon that starts it; kwin-wayland is the second compositor with a layer shell, whose
# virtual outputs scale by fractions; weston is the compositor without the layer shell the
# saver's fallback runs under (its weston-screenshooter reads that screen back, weston-debug
# tells where its windows lie); mutter is GNOME's compositor, run headless on a private bus, which
# the tests' own input reaches through its remote-desktop interface and gdbus (in libglib2.0-bin)
# its display configuration; cage is the
# kiosk compositor whose one fullscreen window spans two outputs; fonts-liberation2 and
# fonts-noto-core are the other faces the dialog is laid out for, each tried alone by the tests;
# plasma-wayland-protocols has KWin's fake input, through which a test touches the saver. The
# Windows build: mingw-w64's compilers (the -posix ones, whose
# C++ library has threads), headers and binutils cross-build it, googletest is GoogleTest's
# sources it builds its tests with, Wine runs them (wine64 the 64-bit programs), and nsis's
# makensis makes its installer (trelvo-setup.exe); fonts-wine has Wine's own fonts (the glyphs of
# its caption buttons); libxfixes-dev lets the Wine tests read back the cursor the server shows.
# xautolock and xsecurelock are launchers tests start the saver with, and libxss-dev the server's
# screen-saver extension the tests' own launcher waits on. The accessibility bridge: at-spi2-core
# is the bus launcher and registry the tests read the dialog through, with python3-pyatspi (and
# gir1.2-atspi-2.0 under it) as the reader, and orca the screen reader itself, whose debug log a
# test reads.
test_packages=("${headless_run_packages[@]}" clang-format libgtest-dev libgmock-dev
  libbenchmark-dev x11-utils x11-xserver-utils twm xserver-xorg-core xserver-xorg-video-dummy
  xserver-xorg-video-fbdev fonts-liberation2 fonts-noto-core plasma-wayland-protocols
  clang libclang-rt-14-dev libxml2-dev xscreensaver xscreensaver-data xscreensaver-data-extra
  desktop-file-utils mate-screensaver dbus-daemon
  openbox xfwm4 i3-wm sway xwayland grim wtype
  foot swayidle kwin-wayland weston mutter libglib2.0-bin cage
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 googletest
  wine wine64 fonts-wine nsis libxfixes-dev xautolock xsecurelock libxss-dev
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca)
# The Debian package: CPack makes it with dpkg-dev's dpkg-shlibdeps (and file, which tells it
# the executables), lintian checks it, devscripts' hardening-check checks the program in it,
# debootstrap makes the minimal Debian it is installed on; xz-utils packs the source release.
test_packages+=(dpkg-dev file lintian devscripts debootstrap xz-utils)

fail() {
  echo "$0: $*" >&2
  exit 1
}

# install_packages NAME...: installs those of the packages named that are not installed yet.
install_packages() {
  local missing=() p
  for p in "$@"; do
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

# Temporary folders of this run, removed when it ends however it ends. The test command then
# fails if its run left anything behind.
scratch=()
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  stop_wine
  [ ${#scratch[@]} -gt 0 ] && rm -rf "${scratch[@]}"
  # Wine keeps its servers' sockets in a folder of the temporary one, wine-XXXXXX, as it keeps
  # them in /tmp/.wine-UID otherwise, and leaves it when they end: Wine's, not the run's.
  [ -n "${own_tmp:-}" ] && rm -rf "$own_tmp"/wine-??????
  if [ -n "${own_tmp:-}" ] && ! left_nothing_behind; then
    exit 1
  fi
  return 0
}
trap cleanup EXIT

# The test command runs as a subreaper (tests/runner/subreaper.cpp): a process of the run whose
# parent ends, however it detached itself, becomes this script's child instead of init's. Its
# temporary folder, TMPDIR for everything it starts, is its own, so that what is left in it is
# this run's and no other's on the same machine.
run_reaped() {
  local reaper="$root/build/subreaper" source="$root/tests/runner/subreaper.cpp"
  mkdir -p "$root/build"
  if [ ! -x "$reaper" ] || [ "$source" -nt "$reaper" ]; then
    g++ -O2 -o "$reaper" "$source" || fail "cannot build $reaper"
  fi
  TRELVO_TEST_REAPED=1 exec "$reaper" "$BASH" "$root/tools/dev.sh" "$@"
}

# The processes this run started that still run (zombies have ended), as "PID COMMAND" lines:
# this script's descendants but the shell that asks and its ps.
still_running() {
  local table
  table=$(
    echo "$BASHPID"
    ps -e -o pid=,ppid=,stat=,args=
  )
  awk -v top=$$ 'NR == 1 { asking = $1; next }
    { parent[$1] = $2; state[$1] = $3; command[$1] = $0; sub(/^ *[^ ]+ +[^ ]+ +[^ ]+ +/, "", command[$1]) }
    END {
      # The shells between this script and the one that asks, which ran ps.
      for (up = asking; up != "" && up != top; up = parent[up]) skip[up] = 1
      for (pid in parent) {
        if (state[pid] ~ /^Z/) continue
        for (up = pid; up != "" && up != top && !(up in skip) && up > 1; up = parent[up]) {}
        if (up == top && pid != top) print pid, command[pid]
      }
    }' <<<"$table"
}

# What programs of a run might leave in /tmp itself, past TMPDIR: the program's lock folder
# (trelvo-UID, where a run of it has no runtime folder and no TMPDIR), a test folder made there,
# a session bus's socket (dbus-XXXXXXXXXX, where D-Bus's session configuration puts it), the lock
# of an X server that did not end as asked (.XN-lock, naming a process that is gone). Other
# runs' own folders are theirs to check.
tmp_strays() {
  {
    find /tmp -mindepth 1 -maxdepth 1 \( -name 'trelvo-*' -o -name 'dbus-*' \) \
      ! -name 'trelvo-test.*' -printf '%f\n' 2>/dev/null
    local lock pid
    for lock in /tmp/.X*-lock; do
      [ -f "$lock" ] || continue
      pid=$(tr -dc 0-9 <"$lock" 2>/dev/null)
      [ -n "$pid" ] && [ -d "/proc/$pid" ] && continue
      echo "${lock#/tmp/}"
    done
  } | sort
}

# Whether the run left nothing behind: no process (given a few seconds to end, as the last ones
# told to end take a moment), nothing in its temporary folder, nothing new of the kinds above in
# /tmp. What it finds is said; processes are ended, and its temporary folder removed.
left_nothing_behind() {
  local left= tries
  for tries in $(seq 100); do
    left=$(still_running)
    [ -z "$left" ] && break
    sleep 0.1
  done
  local clean=0
  if [ -n "$left" ]; then
    echo "$0: the run left these processes running (ended now):" >&2
    echo "$left" >&2
    # shellcheck disable=SC2046
    kill -KILL $(awk '{ print $1 }' <<<"$left") 2>/dev/null
    clean=1
  fi
  if [ -n "$(ls -A "$own_tmp")" ]; then
    echo "$0: the run left these in its temporary folder $own_tmp:" >&2
    ls -lA "$own_tmp" >&2
    clean=1
  fi
  rm -rf "$own_tmp"
  local strays name
  strays=$(comm -13 <(echo "$tmp_before") <(tmp_strays))
  if [ -n "$strays" ]; then
    echo "$0: the run left these in /tmp:" >&2
    while read -r name; do ls -ldA "/tmp/$name"; done <<<"$strays" >&2
    clean=1
  fi
  return $clean
}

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
  source_release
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
    ctest --test-dir "$root/build/$dir" -j "$jobs" --output-on-failure --timeout 300 \
      || failed_sets+=("$dir")
    if [ "$dir" = win ]; then
      end_wine_desktop
      kill "$xvfb_pid" 2>/dev/null || true
      wait "$xvfb_pid" 2>/dev/null || true
      xvfb_pid=
      unset DISPLAY
    fi
  done
  [ ${#failed_sets[@]} -eq 0 ] || fail "tests failed in: ${failed_sets[*]}"
}

# The Debian package, built as the README builds it (a plain Release build, hardened by the
# build itself, with no flags from the environment) and checked as the archive checks it: lintian
# finds no error and no warning, hardening-check finds every protection in the program, and the
# desktop entries it holds pass desktop-file-validate. It is built twice, the second time in
# another folder, and the two packages must be the same byte for byte (the time stamps in them
# are SOURCE_DATE_EPOCH's, the latest changelog entry's). Then it is installed on a fresh minimal
# Debian, made once into build/fresh-debian, and run there.
debian_package() {
  local dir epoch
  epoch=$(dpkg-parsechangelog -l "$root/data/debian/changelog" -S Timestamp)
  for dir in package package-again; do
    # Named empty, so that flags an earlier configure took from its environment are gone too.
    (unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
     export SOURCE_DATE_EPOCH=$epoch
     build "$dir" package -DCMAKE_BUILD_TYPE=Release -DTRELVO_WERROR=ON -DCMAKE_C_FLAGS= \
       -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_SHARED_LINKER_FLAGS=)
  done
  local deb tree
  deb=$(ls "$root"/build/package/trelvo_*.deb)
  cmp "$deb" "$root/build/package-again/${deb##*/}" \
    || fail "two builds of the package in different folders differ"
  echo "== lintian: ${deb#"$root"/}"
  # In a temporary folder of its own: lintian leaves a file of its cache behind.
  local lintian_tmp
  new_scratch lintian_tmp
  TMPDIR=$lintian_tmp lintian --pedantic --fail-on error,warning "$deb" \
    || fail "lintian finds fault with the package"
  new_scratch tree
  dpkg-deb -x "$deb" "$tree"
  # Debian 12's own start files carry no control-flow protection mark, so no program linked
  # with them can; the compiler still protects the program's own code (-fcf-protection).
  hardening-check --nocfprotection "$tree/usr/libexec/xscreensaver/trelvo" \
    || fail "the packaged program is not hardened"
  local entry report
  for entry in screensavers/trelvo.desktop trelvo-settings.desktop; do
    report=$(desktop-file-validate "$tree/usr/share/applications/$entry" 2>&1) \
      && ! grep -qE '(error|warning):' <<<"$report" \
      || fail "the package's desktop entry $entry: $report"
  done
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" "$root/tools/deb_install_check.sh" "$deb" "$root/build/fresh-debian" \
    || fail "the package does not install and run on a fresh minimal Debian"
}

# The source release (the package_source target: trelvo-<version>.tar.xz of the files git
# tracks), unpacked in a folder of its own, configured, built and its unit tests run there, as
# whoever is handed it would.
source_release() {
  cmake --build "$root/build/package" --target package_source
  local tree name
  name=$(cd "$root/build/package" && ls trelvo-*.tar.xz)
  new_scratch tree
  tar -C "$tree" -xJf "$root/build/package/$name"
  local src="$tree/${name%.tar.xz}"
  echo "== source release: ${name}, unpacked, built and its unit tests run"
  cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DTRELVO_BENCH=OFF -DTRELVO_WERROR=ON >/dev/null
  cmake --build "$src/build" -j "$jobs" --target trelvo_tests >"$tree/build.log" 2>&1 \
    || { tail -n 40 "$tree/build.log" >&2; fail "the source release does not build"; }
  env -u DISPLAY -u WAYLAND_DISPLAY "$src/build/trelvo_tests" --gtest_brief=1 \
    || fail "the source release's unit tests fail"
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
  run)
    if [ -n "${DISPLAY:-}" ]; then
      install_packages "${run_packages[@]}"
    else
      install_packages "${run_packages[@]}" "${headless_run_packages[@]}"
    fi
    shift
    run "$@"
    ;;
  test)
    if [ -z "${TRELVO_TEST_REAPED:-}" ]; then
      install_packages "${run_packages[@]}" "${test_packages[@]}"
      run_reaped test
    fi
    unset TRELVO_TEST_REAPED
    tmp_before=$(tmp_strays)
    own_tmp=$(mktemp -d "${TMPDIR:-/tmp}/trelvo-test.XXXXXX")
    # Open to every user as /tmp is: the tests run some programs as another user.
    chmod 1777 "$own_tmp"
    export TMPDIR=$own_tmp
    run_tests
    ;;
  *) echo "usage: $0 run [ARGS...] | test" >&2; exit 2 ;;
esac
