#!/usr/bin/env bash
# Draws zandrel's icon (a silver disc struck by an orange "Z" on an indigo tile) with
# ImageMagick, writes one PNG per size under resources/icons/ and the multi-size
# resources/zandrel.ico. The outputs are committed; run this only to change the icon.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's ImageMagick 6 under its versioned name, so no other "convert" on PATH is picked.
CONVERT=${CONVERT:-$(command -v convert-im6.q16 || command -v convert)}
SIZES=(16 32 48 64 128 256)
OUT=resources/icons
mkdir -p "$OUT"

master=$(mktemp --suffix=.png)
trap 'rm -f "$master"' EXIT

# Drawn once at 1024 pixels, then scaled down, so every size comes from the same shapes.
"$CONVERT" -size 1024x1024 xc:none \
  \( -size 1024x1024 gradient:'#3a3f9e-#241a52' -alpha set \
     \( -size 1024x1024 xc:none -fill white -draw 'roundrectangle 24,24 1000,1000 180,180' \) \
     -compose DstIn -composite \) -compose Over -composite \
  -fill '#1a1440' -draw 'circle 520,500 520,146' \
  -fill '#dfe3ec' -draw 'circle 512,490 512,140' \
  -fill '#b9c0d0' -draw 'circle 512,490 512,330' \
  -fill '#eef1f6' -draw 'circle 512,490 512,400' \
  -fill '#2e2a6e' -draw 'circle 512,490 512,446' \
  -fill none -stroke '#c8cedb' -strokewidth 10 -draw 'circle 512,490 512,230' \
  -stroke none -fill '#a34700' \
  -draw 'polygon 262,228 790,228 790,330 452,698 790,698 790,800 234,800 234,698 572,330 262,330' \
  -fill '#ff8a1f' \
  -draw 'polygon 250,216 778,216 778,318 440,686 778,686 778,788 222,788 222,686 560,318 250,318' \
  -fill '#ffd08a' -draw 'polygon 250,216 778,216 778,244 250,244' \
  "$master"

for s in "${SIZES[@]}"; do
  "$CONVERT" "$master" -filter Lanczos -resize "${s}x${s}" -strip "PNG32:$OUT/zandrel-$s.png"
done

files=()
for s in "${SIZES[@]}"; do files+=("$OUT/zandrel-$s.png"); done
"$CONVERT" "${files[@]}" resources/zandrel.ico
echo "wrote ${files[*]} resources/zandrel.ico"
