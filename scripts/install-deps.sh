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
  xvfb xauth x11-apps xdotool imagemagick libx11-dev
  genisoimage xorriso
  dosfstools mtools fusefat fuse3
  clang libclang-rt-14-dev
  hyperfine time
  dpkg-dev file
  gettext wx3.2-i18n locales
  groff man-db appstream desktop-file-utils lintian bash-completion
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests of GTK's own buttons run under real German and French locales.
for l in de_DE fr_FR; do
  locale -a | grep -qi "^${l}\.utf-\?8$" || $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
