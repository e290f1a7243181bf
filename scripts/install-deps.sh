#!/usr/bin/env bash
# Installs whatever zandrel needs from Debian's packages; does nothing when all is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwxbase3.2-1 wx-common
  libiso9660-dev libcdio-dev
  zlib1g-dev liblz4-dev
  libgtest-dev googletest
  nlohmann-json3-dev
  xvfb xauth x11-apps x11-utils xdotool openbox imagemagick libx11-dev
  genisoimage xorriso
  dosfstools mtools fusefat fuse3
  clang libclang-rt-14-dev
  hyperfine time
  dpkg-dev file
  gettext wx3.2-i18n
  groff man-db appstream desktop-file-utils lintian bash-completion
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
