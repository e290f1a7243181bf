#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders zandrel's icon from its drawing, resources/icons/zandrel.svg (a silver disc struck by
# an orange "Z" on an indigo tile): one PNG per size under resources/icons/ and the multi-size
# resources/zandrel.ico. The outputs are committed; run this only after changing the drawing.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."

RSVG=${RSVG:-$(command -v rsvg-convert || true)}
if [ -z "$RSVG" ]; then
  echo "make-icon.sh: rsvg-convert is missing (sudo apt-get install librsvg2-bin)" >&2
  exit 1
fi
# Debian's ImageMagick 6 under its versioned name, so no other "convert" on PATH is picked.
CONVERT=${CONVERT:-$(command -v convert-im6.q16 || command -v convert)}
SIZES=(16 24 32 48 64 128 256)
OUT=resources/icons
DRAWING=$OUT/zandrel.svg

# Every size is rendered from the drawing itself, so each is sharp at its own size.
files=()
for s in "${SIZES[@]}"; do
  "$RSVG" --width "$s" --height "$s" "$DRAWING" | "$CONVERT" png:- -strip "PNG32:$OUT/zandrel-$s.png"
  files+=("$OUT/zandrel-$s.png")
done
"$CONVERT" "${files[@]}" resources/zandrel.ico
echo "wrote ${files[*]} resources/zandrel.ico"
