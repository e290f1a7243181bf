#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs from Debian's packages what zandrel needs; does nothing when all is there.
#
#   ./scripts/install-deps.sh          what building and running zandrel need (./scripts/run.sh)
#   ./scripts/install-deps.sh --tests  that, and what the tests, the package checks, the
#                                      sanitizer builds and the benchmarks need
#                                      (./scripts/test.sh and the other scripts)
#
# Runs apt-get through sudo when not started as root.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwxbase3.2-1 wx-common
  libiso9660-dev libcdio-dev
  zlib1g-dev liblz4-dev
  nlohmann-json3-dev
  gettext wx3.2-i18n
)
TEST_PACKAGES=(
  libgtest-dev googletest
  xvfb xauth x11-apps x11-utils xdotool openbox imagemagick libx11-dev
  genisoimage xorriso
  dosfstools mtools fusefat fuse3
  exfatprogs exfat-fuse fdisk e2fsprogs
  clang libclang-rt-14-dev
  hyperfine time
  dpkg-dev file
  locales
  groff man-db appstream desktop-file-utils lintian bash-completion
)

PACKAGES=("${BUILD_PACKAGES[@]}")
case "${1:-}" in
  "") ;;
  --tests) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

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
if [ "${1:-}" = --tests ]; then
  for l in de_DE fr_FR; do
    locale -a | grep -qi "^${l}\.utf-\?8$" || $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
  done
fi
