#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zandrel-cli check --fix of one fragmented part against writing the part once: a FAT32 image
# file (mkfs.fat) on the disk below /var/tmp, mounted through fusefat (the only FAT32 these
# machines can mount), fragmented on purpose (filled with files, every other one removed, the
# next-free hint pointed back at the start, then the part written into the holes) and kept as
# a template, so that every round starts from the same fragmented drive. No root needed. Not
# part of CI.
#
# Prints per round the part's pieces before and after (mshowfat), the seconds of the --fix and
# of `cp` of the same part to the same drive plus `sync` (writing it once), then best and median.
#
# usage: bench/fix-bench.sh [-s PART_BYTES] [-n ROUNDS] [-b BUILD_DIR]
#   default a 1 GiB part, 3 rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH="$PATH:/usr/sbin:/sbin"

SIZE=$((1024 * 1024 * 1024))
ROUNDS=3
BUILD=build-bench
while getopts "s:n:b:" opt; do
  case $opt in
    s) SIZE=$OPTARG ;;
    n) ROUNDS=$OPTARG ;;
    b) BUILD=$OPTARG ;;
    *) echo "usage: $0 [-s PART_BYTES] [-n ROUNDS] [-b BUILD_DIR]" >&2; exit 2 ;;
  esac
done
for tool in mkfs.fat fusefat fusermount mshowfat python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZANDREL_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j6 --target zandrel-cli >/dev/null
CLI=$PWD/$BUILD/cli/zandrel-cli

WORK=$(mktemp -d /var/tmp/zandrel-fix-bench-XXXXXX)
MNT=$WORK/mnt
IMG=$WORK/fat32.img
TEMPLATE=$WORK/template.img
FUSE=""
mkdir -p "$MNT"
mount_fat() {
  fusefat -f -o rw+ "$IMG" "$MNT" >/dev/null 2>&1 &
  FUSE=$!
  for _ in $(seq 100); do mountpoint -q "$MNT" && return; sleep 0.05; done
  echo "fusefat did not mount" >&2; exit 1
}
unmount_fat() {  # fusefat writes everything back before it ends
  if [ -n "$FUSE" ]; then fusermount -u "$MNT"; wait "$FUSE" || true; FUSE=""; fi
}
cleanup() { unmount_fat 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT

HOLE=$((SIZE / 16))
# A record of one DVD game of one part: name "Bench", image "ul.SLUS_209.46".
record() {
  python3 - <<'PY'
import sys
r = bytearray(64)
r[0:5] = b"Bench"
r[32:46] = b"ul.SLUS_209.46"
r[47] = 1
r[48] = 0x14
r[53] = 0x08
sys.stdout.buffer.write(bytes(r))
PY
}

# Room for the fill, the part and its copy, plus a little.
truncate -s $((SIZE * 7 / 2 + 64 * 1024 * 1024)) "$IMG"
mkfs.fat -F 32 "$IMG" >/dev/null
mount_fat
for i in $(seq 0 15); do head -c "$HOLE" /dev/zero >"$MNT/fill$i"; done
for i in $(seq 0 2 15); do rm "$MNT/fill$i"; done
unmount_fat
printf '\002\000\000\000' | dd of="$IMG" bs=1 seek=1004 conv=notrunc status=none
mount_fat
record >"$MNT/ul.cfg"
PART=$({ "$CLI" check "$MNT" --json || true; } | python3 -c 'import json, sys; print(json.load(sys.stdin)["games"][0]["files"][0]["name"])')
head -c "$SIZE" /dev/urandom >"$MNT/$PART"
unmount_fat
cp --sparse=always "$IMG" "$TEMPLATE"
runs() { mshowfat -i "$IMG" "::$1" | python3 -c '
import re, sys
print(len(re.findall(r"<\d+(?:-\d+)?>", sys.stdin.read())))'; }

fix_times=()
cp_times=()
for round in $(seq "$ROUNDS"); do
  cp --sparse=always "$TEMPLATE" "$IMG"
  before=$(runs "$PART")
  mount_fat
  start=$(date +%s.%N)
  "$CLI" check "$MNT" --fix --device "$IMG" >"$WORK/fix.out" || true
  fix=$(echo "$(date +%s.%N) - $start" | bc)
  start=$(date +%s.%N)
  cp "$MNT/$PART" "$MNT/once" && sync -f "$MNT"
  once=$(echo "$(date +%s.%N) - $start" | bc)
  rm "$MNT/once"
  unmount_fat
  after=$(runs "$PART")
  printf 'round %d: pieces %s -> %s, --fix %.1f s, cp + sync %.1f s\n' "$round" "$before" "$after" "$fix" "$once"
  fix_times+=("$fix")
  cp_times+=("$once")
done
summary() {
  printf '%s\n' "${@:2}" | sort -g | awk -v what="$1" '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s: best %.1f s, median %.1f s\n", what, v[1], m }'
}
summary "--fix" "${fix_times[@]}"
summary "cp + sync (writing it once)" "${cp_times[@]}"
