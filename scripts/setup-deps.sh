#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing KV Mailbox
# need, when any of them is missing.  Uses sudo when not run as root.
set -euo pipefail

# What each is for: the toolkit, spelling and fonts; the X server, PDF text
# and locales the tests use; the compilers, the sanitizers' runtime and the
# test and benchmark libraries (the window benchmark talks to X itself,
# another measures against safecat);
# the help generator and its database driver; a desktop for the tray test
# and the walks; a print queue; a Samba share and FUSE mounts for the store
# on a network; man and col for the manual pages' test; the Debian
# package's tools and its checkers; the cross compiler for Windows and wine
# to run its tests.
packages=(
  qt6-base-dev qt6-svg-dev libhunspell-dev hunspell-en-us fonts-liberation2
  xvfb poppler-utils locales
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libbenchmark-dev libxcb1-dev libfontconfig-dev safecat
  qt6-tools-dev qt6-tools-dev-tools libqt6sql6-sqlite
  openbox trayer xdotool x11-utils dbus-daemon
  printer-driver-cups-pdf
  samba smbnetfs bindfs fuse3 sshfs openssh-server openssh-client glusterfs-server glusterfs-client
  man-db bsdextrautils
  build-essential debhelper lintian desktop-file-utils appstream
  g++-mingw-w64-x86-64-posix wine64 googletest
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
