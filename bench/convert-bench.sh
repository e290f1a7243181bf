#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Converts one real image with zandrel's headless core (zandrel-cli add) and splits the same image
# with coreutils' split, alternating, several times per target folder. Prints wall time, CPU time
# (user + sys) and peak RSS per run, then the medians of the ratios zandrel/split and the goals.
#
# Then converts one image of plain data, its BIN/CUE (MODE2/2352 frames, turned into plain data
# on the way) and its ZSO (LZ4 blocks, decompressed on the way) and prints the rate of each
# (MB of plain data per second) and its ratio to the plain image's.
#
# Then, on the first target, against baselines run alternating with it (best and median of the
# ratios): `add` of a 4 MiB image against split + rm of it; the ZSO and the CSO against
# decoding the same blocks on every core and writing nothing (bench/decode-all-cores). With
# -e, the peak RSS of an eight-part ZSO (8 GiB, each part starting with noise and text, then
# zeros) converted into the last target.
#
# usage: bench/convert-bench.sh [-s SIZE_BYTES] [-f FORMAT_SIZE] [-n RUNS] [-b BUILD_DIR] [-e] [TARGET_DIR ...]
#   default size 3 GiB + 12,345 bytes, format size 2 GiB + 6 KiB (whole sectors, two parts),
#   3 runs, targets: a tmpfs folder and a folder on the disk. -f 0 leaves the formats out,
#   -s 0 the plain image against split.
#
# zandrel flushes every part to the drive before it reports success (a removable drive may report
# a failed write only then), so on a disk folder split's time includes `sync` of its own files;
# on tmpfs that costs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

SIZE=$((3 * 1024 * 1024 * 1024 + 12345))
FORMAT_SIZE=$((2 * 1024 * 1024 * 1024 + 6144))
RUNS=3
BUILD=build-bench
EIGHT=""
while getopts "s:f:n:b:e" opt; do
  case $opt in
    s) SIZE=$OPTARG ;;
    f) FORMAT_SIZE=$OPTARG ;;
    n) RUNS=$OPTARG ;;
    b) BUILD=$OPTARG ;;
    e) EIGHT=1 ;;
    *) echo "usage: $0 [-s SIZE] [-f FORMAT_SIZE] [-n RUNS] [-b BUILD_DIR] [-e] [TARGET_DIR ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

./scripts/install-deps.sh --tests
TIME=/usr/bin/time
[ -x "$TIME" ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }
command -v genisoimage >/dev/null || { echo "needs genisoimage (package genisoimage)" >&2; exit 1; }

# Always built, so that the figures are those of the sources at hand.
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZANDREL_TESTS=OFF -DZANDREL_BENCH=ON >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)" --target zandrel-cli make-disc-image decode-all-cores strip-frames >/dev/null
CLI=$BUILD/cli/zandrel-cli
MAKE_DISC=$BUILD/bench/make-disc-image
DECODE=$BUILD/bench/decode-all-cores
STRIP=$BUILD/bench/strip-frames

WORK=$(mktemp -d /var/tmp/zandrel-bench-XXXXXX)
MOUNTED=""
SHM=""
cleanup() {
  if [ -n "$MOUNTED" ]; then umount "$MOUNTED" 2>/dev/null || true; fi
  if [ -n "$SHM" ]; then rm -rf "$SHM"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

if [ $# -eq 0 ]; then
  TMPFS=$WORK/tmpfs
  mkdir -p "$TMPFS"
  # Room for one set of parts at a time, as both tools clean up after every run.
  if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=$((SIZE / 1024 / 1024 + 256))m tmpfs "$TMPFS"; then
    MOUNTED=$TMPFS
  else
    SHM=$(mktemp -d /dev/shm/zandrel-bench-XXXXXX)
    TMPFS=$SHM
  fi
  mkdir -p "$WORK/disk"
  set -- "$TMPFS" "$WORK/disk"
fi

# A real image: SYSTEM.CNF;1 in the root, then random data up to the chosen size.
IMAGE=$WORK/bench.iso
mkdir -p "$WORK/root"
printf 'BOOT2 = cdrom0:\\SLUS_209.46;1\r\nVER = 1.00\r\n' > "$WORK/root/SYSTEM.CNF"
genisoimage -quiet -o "$IMAGE" "$WORK/root"
HEAD=$(stat -c %s "$IMAGE")
if [ "$SIZE" -gt "$HEAD" ]; then
  head -c $((SIZE - HEAD)) /dev/urandom >> "$IMAGE"
fi
PARTS=$(( ($(stat -c %s "$IMAGE") + 1073741823) / 1073741824 ))
echo "image: $(stat -c %s "$IMAGE") bytes ($PARTS parts); cores: $(nproc); runs per tool and target: $RUNS"

run_timed() { # out-file command...
  local out=$1; shift
  if ! "$TIME" -f '%e %U %S %M' -o "$out" "$@" >/dev/null 2>"$WORK/err"; then
    echo "failed: $*" >&2
    cat "$WORK/err" >&2
    exit 1
  fi
}

median() { sort -g | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

for TARGET in "$@"; do
  [ "$SIZE" -gt 0 ] || break
  fstype=$(stat -f -c %T "$TARGET")
  echo
  echo "target $TARGET ($fstype)"
  printf '%-8s %4s %9s %9s %10s\n' tool run wall_s cpu_s peak_rss_MiB
  : > "$WORK/ratios"
  for i in $(seq 1 "$RUNS"); do
    rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg "$TARGET"/split.* ; sync
    run_timed "$WORK/z" "$CLI" add "$TARGET" "$IMAGE" --name "Bench Game" --media DVD
    rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg; sync
    run_timed "$WORK/s" sh -c 'split -b 1073741824 -d "$1" "$2/split." && sync "$2"/split.*' \
      split "$IMAGE" "$TARGET"
    rm -f "$TARGET"/split.*; sync
    read -r zw zu zs zm < "$WORK/z"
    read -r sw su ss sm < "$WORK/s"
    awk -v t=zandrel -v i="$i" -v w="$zw" -v u="$zu" -v s="$zs" -v m="$zm" \
      'BEGIN {printf "%-8s %4d %9.2f %9.2f %10.1f\n", t, i, w, u + s, m / 1024}'
    awk -v t=split -v i="$i" -v w="$sw" -v u="$su" -v s="$ss" -v m="$sm" \
      'BEGIN {printf "%-8s %4d %9.2f %9.2f %10.1f\n", t, i, w, u + s, m / 1024}'
    awk -v zw="$zw" -v zu="$zu" -v zs="$zs" -v zm="$zm" -v sw="$sw" -v su="$su" -v ss="$ss" \
      'BEGIN { sc = su + ss; printf "%f %f %f\n", zw / (sw > 0 ? sw : 0.01), (zu + zs) / (sc > 0 ? sc : 0.01), zm / 1024 }' >> "$WORK/ratios"
  done
  wall=$(cut -d' ' -f1 "$WORK/ratios" | median)
  cpu=$(cut -d' ' -f2 "$WORK/ratios" | median)
  rss=$(cut -d' ' -f3 "$WORK/ratios" | median)
  printf 'median ratio zandrel/split: wall %.2f  cpu %.2f;  zandrel median peak RSS %.1f MiB\n' "$wall" "$cpu" "$rss"
  if [ "$fstype" = tmpfs ]; then
    awk -v w="$wall" -v c="$cpu" 'BEGIN {
      printf "goal on tmpfs: wall <= 0.70x split: %s (%.2f)\n", (w <= 0.70 ? "met" : "MISSED"), w
      printf "goal on tmpfs: cpu  <= 1.00x split: %s (%.2f)\n", (c <= 1.00 ? "met" : "MISSED"), c }'
  fi
  awk -v r="$rss" 'BEGIN { printf "goal peak RSS <= 48 MiB: %s (%.1f MiB)\n", (r <= 48 ? "met" : "MISSED"), r }'
done

# best and median of a column of ratios
best_median() { sort -g | awk '{a[NR]=$1} END {m = (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "best %.2f median %.2f", a[1], m}'; }
best_of() { sort -g | head -1; }

# A small image, as a CD's worth of them is added one after another: what the run costs beside
# its copy.
SMALL=$WORK/small.iso
genisoimage -quiet -o "$SMALL" "$WORK/root"
head -c $((4 * 1024 * 1024 - $(stat -c %s "$SMALL"))) /dev/urandom >> "$SMALL"
TARGET=$1
echo
echo "small image ($(stat -c %s "$SMALL") bytes) on $TARGET: zandrel-cli add against split + rm"
: > "$WORK/small"
for i in $(seq 1 "$RUNS"); do
  rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg
  run_timed "$WORK/z" "$CLI" add "$TARGET" "$SMALL" --name "Small Game" --media CD
  run_timed "$WORK/s" sh -c 'split -b 1073741824 -d "$1" "$2/split." && rm -f "$2"/split.*' split "$SMALL" "$TARGET"
  read -r zw _ _ _ < "$WORK/z"
  read -r sw _ _ _ < "$WORK/s"
  echo "run $i: zandrel $zw s, split + rm $sw s"
  awk -v z="$zw" -v s="$sw" 'BEGIN { printf "%f\n", z / (s > 0 ? s : 0.01) }' >> "$WORK/small"
done
rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg
small=$(best_median < "$WORK/small")
echo "ratio zandrel/(split + rm): $small  (wall times have 0.01 s steps)"
echo "goal add of 4 MiB <= 3x split + rm (median): $(median < "$WORK/small" | awk '{print ($1 <= 3 ? "met" : "MISSED")}')"

[ "$FORMAT_SIZE" -gt 0 ] || exit 0

# The formats' image: like a game's data, part noise, part text, part zeros, so that LZ4 has
# something to do; whole 2048-byte sectors, as a BIN's frames need.
rm -f "$IMAGE"
PLAIN=$WORK/formats.iso
genisoimage -quiet -o "$PLAIN" "$WORK/root"
REST=$(( (FORMAT_SIZE - $(stat -c %s "$PLAIN")) / 2048 * 2048 ))
THIRD=$(( REST / 3 / 2048 * 2048 ))
{ head -c "$THIRD" /dev/urandom; { base64 -w 0 /dev/urandom || true; } | head -c "$THIRD"
  head -c $(( REST - 2 * THIRD )) /dev/zero; } >> "$PLAIN"
"$MAKE_DISC" cue "$PLAIN" "$WORK/formats"
"$MAKE_DISC" zso "$PLAIN" "$WORK/formats"
"$MAKE_DISC" cso "$PLAIN" "$WORK/formats"
DATA=$(stat -c %s "$PLAIN")
echo
echo "formats: $DATA bytes of plain data; BIN $(stat -c %s "$WORK/formats.bin") bytes," \
     "ZSO $(stat -c %s "$WORK/formats.zso") bytes"

for TARGET in "$@"; do
  fstype=$(stat -f -c %T "$TARGET")
  echo
  echo "formats on $TARGET ($fstype)"
  printf '%-8s %4s %9s %9s %10s %10s\n' form run wall_s cpu_s peak_rss_MiB data_MB_s
  : > "$WORK/rates"
  for i in $(seq 1 "$RUNS"); do
    for form in iso cue zso; do
      rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg; sync
      run_timed "$WORK/f" "$CLI" add "$TARGET" "$WORK/formats.$form" --name "Bench Game" --media DVD
      read -r fw fu fs fm < "$WORK/f"
      awk -v t="$form" -v i="$i" -v w="$fw" -v u="$fu" -v s="$fs" -v m="$fm" -v d="$DATA" \
        'BEGIN {printf "%-8s %4d %9.2f %9.2f %10.1f %10.1f\n", t, i, w, u + s, m / 1024, d / 1e6 / w}'
      echo "$form $fw" >> "$WORK/rates"
    done
  done
  rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg
  iso=$(awk '$1 == "iso" {print $2}' "$WORK/rates" | median)
  for form in iso cue zso; do
    w=$(awk -v f="$form" '$1 == f {print $2}' "$WORK/rates" | median)
    awk -v f="$form" -v w="$w" -v p="$iso" -v d="$DATA" \
      'BEGIN {printf "median %-4s %8.1f MB/s of data, %.2fx the plain image'"'"'s rate\n", f, d / 1e6 / w, p / w}'
  done
done

# The BIN/CUE against the plain C stripper, which writes the frames' data without a check.
TARGET=$1
echo
echo "cue on $TARGET: zandrel-cli add against bench/strip-frames"
: > "$WORK/cmp"
for i in $(seq 1 "$RUNS"); do
  rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg "$TARGET"/stripped
  run_timed "$WORK/f" "$CLI" add "$TARGET" "$WORK/formats.cue" --name "Bench Game" --media DVD
  rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg
  run_timed "$WORK/s" sh -c '"$1" "$2" "$3/stripped" && sync "$3/stripped"' strip "$STRIP" "$WORK/formats.bin" "$TARGET"
  rm -f "$TARGET"/stripped
  read -r fw _ _ _ < "$WORK/f"
  read -r sw _ _ _ < "$WORK/s"
  echo "run $i: zandrel $fw s, stripper $sw s"
  awk -v z="$fw" -v s="$sw" 'BEGIN { printf "%f\n", z / s }' >> "$WORK/cmp"
done
echo "ratio zandrel/stripper: $(best_median < "$WORK/cmp")"
echo "goal cue <= 1.2x the stripper (median): $(median < "$WORK/cmp" | awk '{print ($1 <= 1.2 ? "met" : "MISSED")}')"

# The compressed images against the decode of their blocks on every core (no write at all), and
# against the conversion of the same data from the plain image, which shows what writing the
# parts costs on the target (a tmpfs file takes one writer at a time).
for form in zso cso; do
  echo
  echo "$form on $TARGET: zandrel-cli add against decoding on all $(nproc) cores"
  : > "$WORK/cmp"
  : > "$WORK/floor"
  for i in $(seq 1 "$RUNS"); do
    rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg
    run_timed "$WORK/f" "$CLI" add "$TARGET" "$WORK/formats.$form" --name "Bench Game" --media DVD
    rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg
    base=$("$DECODE" "$WORK/formats.$form")
    # The same data from the plain image: what writing the parts alone costs on this target.
    run_timed "$WORK/p" "$CLI" add "$TARGET" "$PLAIN" --name "Bench Game" --media DVD
    rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg
    read -r fw _ _ fm < "$WORK/f"
    read -r pw _ _ _ < "$WORK/p"
    printf 'run %d: zandrel %.2f s (peak RSS %.1f MiB), decode %.3f s, plain image %.2f s\n' "$i" "$fw" \
      "$(awk -v m="$fm" 'BEGIN {print m / 1024}')" "$base" "$pw"
    awk -v z="$fw" -v b="$base" 'BEGIN { printf "%f\n", z / b }' >> "$WORK/cmp"
    awk -v z="$fw" -v p="$pw" 'BEGIN { printf "%f\n", z / p }' >> "$WORK/floor"
  done
  echo "ratio zandrel/decode on all cores: $(best_median < "$WORK/cmp")"
  echo "ratio zandrel/its plain image's conversion (the parts' writing alone): $(best_median < "$WORK/floor")"
  echo "goal $form <= 1.5x the decode on all cores (median): $(median < "$WORK/cmp" | awk '{print ($1 <= 1.5 ? "met" : "MISSED")}')"
done

[ -n "$EIGHT" ] || exit 0
# Eight parts: 8 GiB of zeros after the header but for 96 MiB of noise and 96 MiB of text at
# the start of each part, so that every reader's buffers fill as with a game's data; the parts
# go to the last target (a disk, by default: tmpfs would hold 8 GiB in memory).
TARGET=${!#}
BIG=$WORK/eight.iso
genisoimage -quiet -o "$BIG" "$WORK/root"
truncate -s $((8 * 1024 * 1024 * 1024 - 4096)) "$BIG"
for k in $(seq 0 7); do
  dd if=/dev/urandom of="$BIG" bs=1M count=96 seek=$((k * 1024 + 1)) conv=notrunc status=none
  { base64 -w 0 /dev/urandom || true; } | head -c $((96 * 1024 * 1024)) |
    dd of="$BIG" bs=1M seek=$((k * 1024 + 97)) conv=notrunc iflag=fullblock status=none
done
"$MAKE_DISC" zso "$BIG" "$WORK/eight"
rm -f "$BIG" "$TARGET"/ul.* "$TARGET"/org.ul.cfg
run_timed "$WORK/f" "$CLI" add "$TARGET" "$WORK/eight.zso" --name "Eight Parts" --media DVD
read -r fw _ _ fm < "$WORK/f"
rm -f "$TARGET"/ul.* "$TARGET"/org.ul.cfg
awk -v m="$fm" -v w="$fw" 'BEGIN { printf "eight-part ZSO: %.2f s, peak RSS %.1f MiB\ngoal peak RSS <= 48 MiB: %s\n", w, m / 1024, (m / 1024 <= 48 ? "met" : "MISSED") }'
