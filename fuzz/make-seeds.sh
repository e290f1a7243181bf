#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into fuzz/seeds/<target>/: list files, system.cnf
# texts and small real images made by genisoimage and xorriso. Run again after changing it;
# the output is deterministic apart from the images' time stamps.
set -euo pipefail
cd "$(dirname "$0")"
SEEDS=seeds
rm -rf "$SEEDS"
mkdir -p "$SEEDS/fuzz_list_file" "$SEEDS/fuzz_boot_id" "$SEEDS/fuzz_image_checks"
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

du -sh "$SEEDS"/*
