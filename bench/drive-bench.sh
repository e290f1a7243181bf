#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zandrel-cli add on an emulated slow USB drive: a loop device (direct I/O) over a sparse file,
# with a write limit for that device on the ROOT blkio cgroup, formatted ext4 for the timings and
# FAT32 (mounted through fusefat) for the layout. Needs root, cgroup v1's blkio controller and a
# free loop device. Not part of CI.
#
# Prints, on ext4: the wall time against the drive's limit (bytes / rate), the largest gap between
# the shown percentage and the drive's own (its sectors-written counter) after the first 5 s, the
# seconds spent at 99 % or more (or flushing) before the end, the time from Ctrl-C at 50 % to the
# exit, and the page cache the run grew (image and parts, measured with fincore, at the peak and
# at the end); on FAT32 the cluster runs of each part (mshowfat on the unmounted device) and the
# time until the data is on the device; and `split -b 1G` + `sync` on the same ext4 drive.
#
# With -m, instead: one `zandrel-cli move --to iso` of a split game on ext4 (the game added
# without the limit first, the page cache dropped), the wall time until the file is on the
# device against the drive's limit for writing the game once (its reads from the same device
# are not throttled), then the move back (--to split) the same way.
#
# usage: bench/drive-bench.sh [-s SIZE_BYTES] [-r BYTES_PER_S] [-b BUILD_DIR] [-m]
#   default 1.5 GiB (two parts) at 25 MB/s.
set -euo pipefail
cd "$(dirname "$0")/.."

SIZE=$((3 * 512 * 1024 * 1024))
RATE=25000000
BUILD=build-bench
MOVE=0
while getopts "s:r:b:m" opt; do
  case $opt in
    s) SIZE=$OPTARG ;;
    r) RATE=$OPTARG ;;
    b) BUILD=$OPTARG ;;
    m) MOVE=1 ;;
    *) echo "usage: $0 [-s SIZE] [-r BYTES_PER_S] [-b BUILD_DIR] [-m]" >&2; exit 2 ;;
  esac
done

THROTTLE=/sys/fs/cgroup/blkio/blkio.throttle.write_bps_device
[ "$(id -u)" -eq 0 ] || { echo "needs root (loop device and blkio limit)" >&2; exit 1; }
[ -w "$THROTTLE" ] || { echo "needs cgroup v1's blkio controller ($THROTTLE)" >&2; exit 1; }
for tool in losetup mkfs.ext4 mkfs.fat fusefat fusermount mshowfat fincore genisoimage python3 blockdev; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZANDREL_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)" --target zandrel-cli >/dev/null
CLI=$PWD/$BUILD/cli/zandrel-cli

WORK=$(mktemp -d /var/tmp/zandrel-drive-bench-XXXXXX)
LOOP=""
DEVNUM=""
MNT=$WORK/mnt
mkdir -p "$MNT"
detach() {
  if [ -n "$DEVNUM" ]; then echo "$DEVNUM 0" >"$THROTTLE" 2>/dev/null || true; fi
  if mountpoint -q "$MNT"; then fusermount -u "$MNT" 2>/dev/null || umount "$MNT" 2>/dev/null || true; fi
  if [ -n "$LOOP" ]; then losetup -d "$LOOP" 2>/dev/null || true; fi
  LOOP=""
  DEVNUM=""
}
cleanup() {
  detach
  rm -rf "$WORK"
}
trap cleanup EXIT

# A fresh drive of the given file system, mounted at $MNT, with the limit set.
attach() {
  local fs=$1
  rm -f "$WORK/drive.img"
  # A move needs room for both copies.
  local copies=$((MOVE ? 2 : 1))
  truncate -s $(( (copies * SIZE + SIZE / 4 + (256 << 20)) / 1048576 * 1048576 )) "$WORK/drive.img"
  LOOP=$(losetup --direct-io=on -f --show "$WORK/drive.img")
  DEVNUM=$(cat "/sys/block/$(basename "$LOOP")/dev")
  if [ "$fs" = ext4 ]; then
    # No lazy initialisation: its writes would count as the copy's on the drive.
    mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$LOOP"
    mount "$LOOP" "$MNT"
  else
    mkfs.fat -F 32 "$LOOP" >/dev/null
    fusefat -o rw+ "$LOOP" "$MNT" >/dev/null 2>&1
  fi
  sync
  echo "$DEVNUM $RATE" >"$THROTTLE"
}

IMAGE=$WORK/game.iso
mkdir -p "$WORK/iso"
printf 'BOOT2 = cdrom0:\\SLUS_209.46;1\r\nVER = 1.00\r\n' >"$WORK/iso/SYSTEM.CNF"
genisoimage -quiet -o "$IMAGE" "$WORK/iso"
# Bytes of their own in every part, so that nothing can be skipped as zeros.
head -c $((SIZE - $(stat -c %s "$IMAGE"))) /dev/urandom >>"$IMAGE"
PARTS=$(( (SIZE + (1 << 30) - 1) / (1 << 30) ))

# Runs zandrel-cli add on a pseudo-terminal, notes every redraw of its bar with the time and the
# drive's sectors written, and prints the figures. With "cancel", sends SIGINT at 50 %.
sample() {
  python3 - "$@" <<'EOF'
import os, pty, re, select, signal, subprocess, sys, time
cli, image, folder, loop, size, rate, mode = sys.argv[1:8]
size, rate = int(size), int(rate)
stat = f"/sys/block/{os.path.basename(loop)}/stat"
def sectors():
    return int(open(stat).read().split()[6])
def cached(paths):
    total = 0
    for p in paths:
        if os.path.exists(p):
            out = subprocess.run(["fincore", "-b", "-n", "-o", "RES", p], capture_output=True, text=True).stdout.split()
            total += int(out[0]) if out else 0
    return total
def parts():
    return [os.path.join(folder, n) for n in os.listdir(folder) if n.startswith("ul.") and n != "ul.cfg"]
master, slave = pty.openpty()
start_sectors = sectors()
start = time.monotonic()
proc = subprocess.Popen([cli, "add", folder, image, "--name", "Drive Bench"], stdin=subprocess.DEVNULL,
                        stdout=subprocess.DEVNULL, stderr=slave)
os.close(slave)
shown, samples, buf = None, [], ""
flushing_since, high_since, cancel_at, peak_cache = None, None, None, 0
last_cache = 0.0
while True:
    r, _, _ = select.select([master], [], [], 0.1)
    now = time.monotonic() - start
    if r:
        try:
            data = os.read(master, 65536).decode("utf-8", "replace")
        except OSError:
            data = ""
        if not data and proc.poll() is not None:
            break
        buf += data
        for line in re.split(r"[\r\n]", buf)[:-1]:
            m = re.search(r"(\d+\.\d) %", line)
            if "Flushing to the drive" in line and flushing_since is None:
                flushing_since = now
            if m:
                shown = float(m.group(1))
                if shown >= 99.0 and high_since is None:
                    high_since = now
        buf = re.split(r"[\r\n]", buf)[-1]
    drive = (sectors() - start_sectors) * 512 * 100.0 / size
    if shown is not None:
        samples.append((now, shown, drive))
    if now - last_cache >= 0.5:
        peak_cache = max(peak_cache, cached([image] + parts()))
        last_cache = now
    if mode == "cancel" and cancel_at is None and shown is not None and shown >= 50.0:
        cancel_at = time.monotonic()
        proc.send_signal(signal.SIGINT)
    if proc.poll() is not None and not r:
        break
proc.wait()
end = time.monotonic() - start
if mode == "cancel":
    gone = time.monotonic() - cancel_at if cancel_at else float("nan")
    left = [p for p in parts()]
    print(f"  cancel at 50 %: exit {proc.returncode} after {gone:.2f} s; parts left: {len(left)}; "
          f"drive had {(sectors() - start_sectors) * 512 / 1e6:.0f} MB written")
    sys.exit(0)
end_cache = cached([image] + parts())
limit = size / rate
late = [(s - d) for t, s, d in samples if t >= 5.0]
gap = max((abs(x) for x in late), default=0.0)
ahead = max(late, default=0.0)
high = [x for x in (high_since, flushing_since) if x is not None]
at_high = end - min(high) if high else 0.0
print(f"  wall {end:.1f} s, drive limit {limit:.1f} s: {end / limit:.3f}x (goal <= 1.03x)")
print(f"  largest gap shown - drive after 5 s: {gap:.1f} points, shown ahead by at most {ahead:.1f} (goal <= 3)")
print(f"  at 99 % or more (or flushing) before the end: {at_high:.1f} s (goal <= 2 s)")
print(f"  page cache of image and parts: peak {peak_cache / 2**20:.0f} MiB, at the end {end_cache / 2**20:.0f} MiB (goal <= 256 MiB)")
print(f"  exit status {proc.returncode}")
EOF
}

# The image was just written: its pages are dirty until synced, and only clean ones can go.
drop_image_cache() {
  sync "$IMAGE"
  python3 -c "import os,sys; fd=os.open(sys.argv[1], os.O_RDONLY); os.posix_fadvise(fd,0,0,os.POSIX_FADV_DONTNEED)" "$IMAGE"
}

echo "== $(numfmt --to=iec "$SIZE") image, $PARTS part(s), drive limit $((RATE / 1000000)) MB/s"

# One move of the drive's game to `$1` (iso or split), timed until its data is on the device.
timed_move() {
  echo "$DEVNUM 0" >"$THROTTLE"
  sync
  # The game's files read from the device, not from the cache the add left.
  find "$MNT" -type f -exec python3 -c "import os,sys; fd=os.open(sys.argv[1], os.O_RDONLY); os.posix_fadvise(fd,0,0,os.POSIX_FADV_DONTNEED)" {} \;
  echo "$DEVNUM $RATE" >"$THROTTLE"
  local start end
  start=$(date +%s.%N)
  "$CLI" move "$MNT" "Drive Bench" --to "$1" >/dev/null 2>"$WORK/move.err" ||
    { echo "  move failed: $(tail -1 "$WORK/move.err")"; return; }
  sync
  end=$(date +%s.%N)
  python3 -c "import sys; w=float(sys.argv[2])-float(sys.argv[1]); l=int(sys.argv[3])/int(sys.argv[4]); print(f'  wall {w:.1f} s, drive limit for writing it once {l:.1f} s: {w/l:.3f}x')" \
    "$start" "$end" "$SIZE" "$RATE"
}

if [ "$MOVE" -eq 1 ]; then
  echo "-- ext4: zandrel-cli move --to iso, then --to split"
  attach ext4
  echo "$DEVNUM 0" >"$THROTTLE"
  "$CLI" add "$MNT" "$IMAGE" --name "Drive Bench" >/dev/null 2>&1
  echo "  to iso:"
  timed_move iso
  echo "  to split:"
  timed_move split
  detach
  exit 0
fi

echo "-- ext4: zandrel-cli add"
attach ext4
drop_image_cache
sample "$CLI" "$IMAGE" "$MNT" "$LOOP" "$SIZE" "$RATE" run
detach

echo "-- ext4: zandrel-cli add, Ctrl-C at 50 %"
attach ext4
drop_image_cache
sample "$CLI" "$IMAGE" "$MNT" "$LOOP" "$SIZE" "$RATE" cancel
detach

echo "-- ext4: split -b 1G + sync (reference)"
attach ext4
drop_image_cache
start=$(date +%s.%N)
split -b 1G "$IMAGE" "$MNT/part."
sync
end=$(date +%s.%N)
python3 -c "import sys; w=float(sys.argv[2])-float(sys.argv[1]); l=int(sys.argv[3])/int(sys.argv[4]); print(f'  wall {w:.1f} s, drive limit {l:.1f} s: {w/l:.3f}x')" \
  "$start" "$end" "$SIZE" "$RATE"
detach

echo "-- FAT32 through fusefat: zandrel-cli add"
attach fat
drop_image_cache
start=$(date +%s.%N)
"$CLI" add "$MNT" "$IMAGE" --name "Drive Bench" 2>/dev/null >/dev/null
fusermount -u "$MNT"
blockdev --flushbufs "$LOOP"
end=$(date +%s.%N)
python3 -c "import sys; w=float(sys.argv[2])-float(sys.argv[1]); l=int(sys.argv[3])/int(sys.argv[4]); print(f'  until on the device {w:.1f} s, drive limit {l:.1f} s: {w/l:.3f}x')" \
  "$start" "$end" "$SIZE" "$RATE"
echo "$DEVNUM 0" >"$THROTTLE"
fat_runs() {
  local prefix=$1 name runs
  for name in $(MTOOLS_SKIP_CHECK=1 mdir -b -i "$LOOP" ::/ 2>/dev/null | sed 's|^::/||' | grep "^$prefix" | grep -v '^ul\.cfg$' | sort); do
    runs=$(MTOOLS_SKIP_CHECK=1 mshowfat -i "$LOOP" "::/$name" 2>/dev/null | grep -o '<[0-9-]*>' | wc -l)
    echo "  $name: $runs run(s) of clusters (goal 1)"
  done
}
fat_runs 'ul\.'
detach

echo "-- FAT32 through fusefat: split -b 1G (reference)"
attach fat
drop_image_cache
start=$(date +%s.%N)
split -b 1G "$IMAGE" "$MNT/part."
fusermount -u "$MNT"
blockdev --flushbufs "$LOOP"
end=$(date +%s.%N)
python3 -c "import sys; w=float(sys.argv[2])-float(sys.argv[1]); l=int(sys.argv[3])/int(sys.argv[4]); print(f'  until on the device {w:.1f} s, drive limit {l:.1f} s: {w/l:.3f}x')" \
  "$start" "$end" "$SIZE" "$RATE"
echo "$DEVNUM 0" >"$THROTTLE"
fat_runs 'part\.'
detach
