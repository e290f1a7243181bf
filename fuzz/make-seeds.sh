#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed corpora of the fuzz targets into fuzz/seeds/<target>/: list files, system.cnf
# texts, small real images made by genisoimage and xorriso, and small drives made by mkfs.fat,
# mkfs.exfat and sfdisk, filled through fusefat and exfat-fuse (these need root, for /dev/fuse
# and a loop device). Run again after changing it; the output is deterministic apart from the
# images' time stamps and volume ids.
set -euo pipefail
cd "$(dirname "$0")"
SEEDS=seeds
rm -rf "$SEEDS"
mkdir -p "$SEEDS/fuzz_list_file" "$SEEDS/fuzz_boot_id" "$SEEDS/fuzz_image_checks" \
  "$SEEDS/fuzz_cue_sheet" "$SEEDS/fuzz_disc_image" "$SEEDS/fuzz_lz4_block_end" \
  "$SEEDS/fuzz_fat_volume"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# field TEXT SIZE: the text's bytes (printf escapes allowed), zero-filled or cut to SIZE bytes.
field() {
  { printf "$1"; head -c "$2" /dev/zero; } 2>/dev/null | head -c "$2" || true  # SIGPIPE is fine
}
byte() { printf "\\x$(printf '%02x' "$1")"; }
# record NAME IMAGE PARTS MEDIA [MARKER]: one 64-byte record of ul.cfg.
record() {
  field "$1" 32
  field "$2" 15
  byte "$3"
  byte "$4"
  { head -c 4 /dev/zero; byte "${5:-8}"; head -c 10 /dev/zero; }
}

L=$SEEDS/fuzz_list_file
record 'Game One' 'ul.SLUS_123.45' 1 20 > "$L/one-record"
{ record 'Alpha' 'ul.SLES_500.01' 2 20; record 'Beta' 'ul.SCUS_973.99' 1 18
  record 'Alpha' 'ul.SLES_500.01' 3 20; } > "$L/three-records-same-name"
{ record 'Tail' 'ul.SLPM_650.00' 1 20; printf 'partial record'; } > "$L/trailing-bytes"
printf 'forty bytes that hold no whole record!!!' > "$L/forty-bytes"
{ record 'Up' 'ul.../../etc' 1 20; record 'Slash' 'ul./tmp/x' 1 20
  record 'Star' 'ul.*' 2 18; record 'Ctrl' 'ul.A\x01\x0a\x7f' 1 20; } > "$L/hostile-images"
{ record 'No parts' 'ul.SLUS_000.00' 0 20; record 'All parts' 'ul.SLUS_255.55' 255 20; } \
  > "$L/zero-and-255-parts"
{ record 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345' 'ul.SLUS_321.00' 1 20
  field 'ul.SLUS_999.99ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ' 64; } \
  > "$L/names-without-zero"
{ record 'Caf\xe9 \xff' 'ul.SLUS_\xe9.45' 1 99; record '' 'ul.' 1 20; record 'ul.ul.' 'ul.ul.ul.' 1 20; } \
  > "$L/latin1-and-empty"

B=$SEEDS/fuzz_boot_id
printf 'BOOT2 = cdrom0:\\SLUS_123.45;1\r\nVER = 1.00\r\nVMODE = NTSC\r\n' > "$B/ps2"
printf 'BOOT = cdrom:\\SLPS_000.01;1\r\n' > "$B/ps1"
printf 'SLUS_200.01;1\n' > "$B/no-backslash"
printf 'BOOT2 = cdrom0:\\SLUS_200.02\n' > "$B/no-semicolon"
printf 'BOOT2 = cdrom0:\\DATA\\SLUS_200.03;1\n' > "$B/two-backslashes"
printf 'A;B = cdrom0:\\SLUS_200.04;1\n' > "$B/semicolon-first"
printf 'BOOT2 = cdrom0:\\' > "$B/ends-with-backslash"
printf 'BOOT2 = cdrom0:\\../../etc/x;1\n' > "$B/path-in-id"
printf 'BOOT2 = cdrom0:\\S\x01L\x1bU*S?;1\n' > "$B/control-characters"
printf 'BOOT2 = cdrom0:\\SLUS_\xe9\xff.45;1\n' > "$B/latin1"
printf 'A%.0s' $(seq 2048) > "$B/full-block-no-nul"
: > "$B/empty"

I=$SEEDS/fuzz_image_checks
mkdir -p "$work/ps2" "$work/sub/DATA" "$work/long" "$work/plain"
cp "$B/ps2" "$work/ps2/SYSTEM.CNF"
cp "$B/ps2" "$work/sub/DATA/SYSTEM.CNF"
{ printf 'BOOT2 = cdrom0:\\SLUS_777.77;1\n'; printf '#%.0s' $(seq 5000); } > "$work/long/SYSTEM.CNF"
printf 'not a game\n' > "$work/plain/README.TXT"
mkiso() { genisoimage -quiet -no-pad "$@" 2>/dev/null; }
mkiso -o "$I/genisoimage-ps2.iso" "$work/ps2"
mkiso -J -R -o "$I/joliet-rockridge-ps2.iso" "$work/ps2"
mkiso -o "$I/system-cnf-in-subfolder.iso" "$work/sub"
mkiso -o "$I/long-system-cnf.iso" "$work/long"
mkiso -o "$I/no-system-cnf.iso" "$work/plain"
xorriso -as mkisofs -quiet -no-pad -o "$I/xorriso-no-version.iso" "$work/ps2" 2>/dev/null
printf 'CD001 but no image at all' > "$I/not-an-image"

C=$SEEDS/fuzz_cue_sheet
printf 'FILE "game.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n' > "$C/one-track"
printf 'REM x\r\nCATALOG 0000000000000\r\nFILE "Game (Track 1).bin" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\nFILE "Game (Track 2).bin" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n' > "$C/file-per-track-crlf"
printf 'file game.bin binary\n track 1 mode1/2352\n  index 00 00:00:00\n  index 01 00:02:00\n track 2 audio\n  pregap 00:02:00\n  index 01 12:34:56\n' > "$C/pregap-and-audio-same-file"
printf 'FILE "a.iso" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 02 MODE2/2336\nINDEX 01 99:59:74\n' > "$C/two-data-modes"
printf 'TRACK 01 AUDIO\nFILE "x\n' > "$C/broken"

# Raw frames and compressed blocks of the small PS2 image: a BIN of each mode, CSO and ZSO of
# two block sizes and shifts, some blocks stored plain (LZ4 blocks are literal runs, valid for
# any decoder).
D=$SEEDS/fuzz_disc_image
python3 - "$I/genisoimage-ps2.iso" "$D" <<'PY'
import struct, sys, zlib
iso = open(sys.argv[1], 'rb').read()
iso += b'\0' * (-len(iso) % 2048)
out = sys.argv[2]
def bcd(v): return (v // 10) << 4 | v % 10
def frame(data, lba, mode):
    a = lba + 150
    head = b'\0' + b'\xff' * 10 + b'\0' + bytes([bcd(a // 4500), bcd(a // 75 % 60), bcd(a % 75), mode])
    if mode == 1:
        return head + data + b'\0' * 288
    return head + b'\0\0\x08\0\0\0\x08\0' + data + b'\0' * 280
for mode in (1, 2):
    with open(f'{out}/raw-mode{mode}.bin', 'wb') as f:
        for i in range(0, len(iso), 2048):
            f.write(frame(iso[i:i + 2048], i // 2048, mode))
def lz4_literals(data):
    n = len(data)
    token = bytes([min(n, 15) << 4])
    ext = b''
    if n >= 15:
        rest = n - 15
        ext = b'\xff' * (rest // 255) + bytes([rest % 255])
    return token + ext + data
def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()
def packed(name, magic, pack, block, shift):
    blocks = [iso[i:i + block] for i in range(0, len(iso), block)]
    index_at = 24 + 4 * (len(blocks) + 1)
    body, index, pos = b'', [], index_at
    for n, b in enumerate(blocks):
        pad = -pos % (1 << shift)
        body += b'\0' * pad
        pos += pad
        plain = n % 3 == 1
        data = b if plain else pack(b)
        index.append(pos >> shift | (0x80000000 if plain else 0))
        body += data
        pos += len(data)
    pad = -pos % (1 << shift)
    body += b'\0' * pad
    index.append((pos + pad) >> shift)
    head = magic + struct.pack('<IQIBBH', 24, len(iso), block, 1, shift, 0)
    open(f'{out}/{name}', 'wb').write(head + struct.pack(f'<{len(index)}I', *index) + body)
packed('shift0.cso', b'CISO', deflate, 2048, 0)
packed('shift2-8k.cso', b'CISO', deflate, 8192, 2)
packed('shift0.zso', b'ZISO', lz4_literals, 2048, 0)
packed('shift2-8k.zso', b'ZISO', lz4_literals, 8192, 2)
PY

# LZ4 blocks after the two bytes of their size: literals alone, a run repeated by a match,
# one that gives twice its size, one padded with zeros, and literals that end in zeros.
python3 - "$SEEDS/fuzz_lz4_block_end" <<'PY'
import struct, sys
out = sys.argv[1]
def length(n):
    return b'\xff' * (n // 255) + bytes([n % 255])
def seq(literals, offset=0, match=0):
    m = match - 4 if match else 0
    b = bytes([min(len(literals), 15) << 4 | min(m, 15)])
    if len(literals) >= 15:
        b += length(len(literals) - 15)
    b += literals
    if match:
        b += struct.pack('<H', offset) + (length(m - 15) if m >= 15 else b'')
    return b
def seed(name, size, block):
    open(f'{out}/{name}', 'wb').write(struct.pack('<H', size) + block)
seed('literals', 64, seq(bytes(range(64))))
seed('run-of-z', 2048, seq(b'Z' * 8, 1, 2035) + seq(b'abcde'))
seed('twice-its-size', 2048, seq(b'Z' * 8, 1, 4083) + seq(b'abcde'))
seed('padded', 2048, seq(b'Z' * 8, 1, 2035) + seq(b'abcde') + b'\0' * 7)
seed('ends-in-zeros', 100, seq(b'text', 4, 80) + seq(b'\0' * 16))
PY

# Drives: FAT32 and exFAT with a folder and a file in several runs (files written, every other
# one deleted, then a larger one written into the holes), and the FAT32 one inside MBR and GPT
# partition tables and cut short.
V=$SEEDS/fuzz_fat_volume
PATH="$PATH:/usr/sbin:/sbin"
fill_drive() {
  mkdir "$1/DVD"
  for i in 0 1 2 3 4 5; do head -c 1500 /dev/zero | tr '\0' "$i" > "$1/FILL$i.BIN"; done
  sync
  rm "$1"/FILL0.BIN "$1"/FILL2.BIN "$1"/FILL4.BIN
}
fill_holes() {
  head -c 4000 /dev/zero | tr '\0' p > "$1/ul.1A2B3C4D.SLUS_209.46.00"
  head -c 700 /dev/zero | tr '\0' g > "$1/DVD/SLUS_209.46.A Game.iso"
  printf 'A Game' > "$1/ul.cfg"
}
mkdir -p "$work/mnt"
truncate -s 512K "$V/fat32.img"
mkfs.fat -F 32 -s 1 -i 5EED0001 "$V/fat32.img" >/dev/null 2>&1
fusefat -o rw+ "$V/fat32.img" "$work/mnt" >/dev/null 2>&1
fill_drive "$work/mnt"
fusermount -u "$work/mnt"
# fusefat allocates from the FSInfo sector's hint of the next free cluster: pointed back at
# cluster 2, it fills the holes first.
printf '\002\000\000\000' | dd of="$V/fat32.img" bs=1 seek=1004 conv=notrunc status=none
fusefat -o rw+ "$V/fat32.img" "$work/mnt" >/dev/null 2>&1
fill_holes "$work/mnt"
fusermount -u "$work/mnt"
truncate -s 1M "$V/exfat.img"
mkfs.exfat -c 512 -b 4K "$V/exfat.img" >/dev/null
loop=$(losetup -f --show "$V/exfat.img")
mount.exfat-fuse "$loop" "$work/mnt" >/dev/null
fill_drive "$work/mnt"
fill_holes "$work/mnt"
sync
umount "$work/mnt"
losetup -d "$loop"
disk() {  # disk NAME LABEL-SCRIPT: a 1.6 MiB disk with the FAT32 drive at 1 MiB
  truncate -s 1600K "$V/$1"
  printf "$2" | sfdisk -q "$V/$1"
  dd if="$V/fat32.img" of="$V/$1" bs=1M seek=1 conv=notrunc status=none
}
disk mbr-active.img 'label: dos\nstart=2048, size=1024, type=c, bootable\n'
disk gpt.img 'label: gpt\nstart=2048, size=1024, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n'
disk mbr-logical.img 'label: dos\nstart=1024, size=2048, type=5\nstart=2048, size=1024, type=c\n'
head -c 300K "$V/fat32.img" > "$V/fat32-cut-short.img"

du -sh "$SEEDS"/*
