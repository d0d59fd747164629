#!/usr/bin/env bash
# Installs the Debian package as a user would on a fresh, minimal Debian, and runs it: in a root
# made by debootstrap (minbase) from this machine's own package source, `apt-get install
# ./trelvo_*.deb` must pull everything the program needs, and `trelvo`, a link on the PATH to
# the one copy in the saver folder, must then run. The minimal root is kept as a tar file in
# CACHE_DIR, so that it is made once. Needs root (chroot and mounts).
#
#   tools/deb_install_check.sh PACKAGE.deb CACHE_DIR
set -euo pipefail

deb=$(realpath "$1")
cache=$2
mkdir -p "$cache"
base=$cache/minbase.tar

if [ ! -s "$base" ]; then
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  boot=$(mktemp -d /var/tmp/trelvo-minbase.XXXXXX)
  if ! debootstrap --variant=minbase "$suite" "$boot" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    rm -rf --one-file-system "$boot"
    echo "debootstrap failed (log: $cache/debootstrap.log)" >&2
    exit 1
  fi
  # The machine's own package source, in whichever of the two forms it has (both would name
  # each source twice).
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    cp /etc/apt/sources.list.d/*.sources "$boot/etc/apt/sources.list.d/"
    rm -f "$boot/etc/apt/sources.list"
  elif [ -f /etc/apt/sources.list ]; then
    cp /etc/apt/sources.list "$boot/etc/apt/"
  fi
  tar -C "$boot" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf --one-file-system "$boot"
fi

root=$(mktemp -d /var/tmp/trelvo-fresh.XXXXXX)
cleanup() {
  umount -l "$root/dev" 2>/dev/null || true
  umount -l "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
chmod 755 "$root" # as a real / is, for apt's own unprivileged user
cp /etc/resolv.conf "$root/etc/" 2>/dev/null || true
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"

chroot "$root" /usr/bin/env -i HOME=/root DEBIAN_FRONTEND=noninteractive \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -euc '
    cd /tmp
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends \
      ./'"$(basename "$deb")"'; } >apt.log 2>&1 || { tail -n 20 apt.log >&2; exit 1; }
    version=$(trelvo --version)
    case "$version" in
      "trelvo "*) ;;
      *) echo "trelvo --version printed: $version" >&2; exit 1 ;;
    esac
    # Loaded only when used, so neither the loader nor dpkg-shlibdeps sees them: the package
    # has to name them.
    for library in libfreetype.so.6 libfontconfig.so.1 libwayland-client.so.0 libxkbcommon.so.0; do
      ldconfig -p | grep -q "$library " || { echo "the package did not bring $library" >&2; exit 1; }
    done
    saver=$(readlink -f "$(command -v trelvo)")
    [ "$saver" = /usr/libexec/xscreensaver/trelvo ] \
      || { echo "trelvo on the PATH leads to $saver" >&2; exit 1; }
    echo "fresh minimal Debian: installed, $version"
  '
