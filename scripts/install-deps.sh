#!/bin/sh
# Installs the Debian packages that building, running or testing needs, asking apt-get only for what is
# missing: a second run installs nothing and needs no network.
#   scripts/install-deps.sh run    what `make run` needs
#   scripts/install-deps.sh test   what `make test` needs
set -eu

purpose=${1:-test}
common="cmake g++ make ninja-build ccache pkg-config qt6-base-dev libgl-dev qt6-translations-l10n qt6-svg-dev libqt6svg6 libxcb1-dev"
case "$purpose" in
  run)  wanted="$common fonts-noto-cjk" ;;
  test) wanted="$common googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool xclip dbus-daemon at-spi2-core python3-pyatspi fcitx5 fcitx5-mozc fcitx5-frontend-qt6 openbox time fonts-noto-cjk clang libclang-rt-14-dev desktop-file-utils appstream dpkg-dev file mingw-w64 wine64 python3" ;;
  *) echo "usage: $0 run|test" >&2; exit 64 ;;
esac

# 32-bit Wine, for running the 32-bit (stdcall) Windows build, only when asked for (ZARN_WINE32=1 or
# `make wine32`): it adds the i386 architecture to the machine, and on a kernel without 32-bit support the
# plain `wine` command then picks the 32-bit loader and fails. Without it the 32-bit build is compiled but
# not run.
wine32=""
if [ "$purpose" = test ] && [ "${ZARN_WINE32:-0}" = 1 ] && [ "$(dpkg --print-architecture)" = amd64 ] &&
   ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
  wine32=yes
fi

missing=""
for pkg in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $pkg"
  fi
done
[ -z "$missing" ] && [ -z "$wine32" ] && exit 0

echo "Installing missing packages:$missing"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "Run as root or install sudo to install:$missing" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
[ -z "$missing" ] || $sudo apt-get install -y -q --no-install-recommends $missing
if [ -n "$wine32" ]; then
  { dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386; } &&
    $sudo apt-get update -q && $sudo apt-get install -y -q --no-install-recommends wine32:i386 ||
    echo "32-bit Wine (wine32:i386) could not be installed: the 32-bit Windows build is compiled but not run"
fi
