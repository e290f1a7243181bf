#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of zandrel-cli, run by bash-completion as a shell would run it, on a real
# drive folder with two games added by the real program.
#   completion-test.sh SOURCE_DIR ZANDREL_CLI
# Exits 77 (skipped) when bash-completion is not installed.
set -uo pipefail
SOURCE=$1
CLI=$2
BASH_COMPLETION=/usr/share/bash-completion/bash_completion
[ -r "$BASH_COMPLETION" ] || { echo "bash-completion is not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/usb" "$work/images/sub" "$work/iso-root"
printf 'BOOT2 = cdrom0:\\SLUS_209.46;1\r\nVER = 1.00\r\n' >"$work/iso-root/SYSTEM.CNF"
genisoimage -quiet -o "$work/images/game.iso" "$work/iso-root" || exit 1
touch "$work/images/notes.txt" "$work/images/disc.cue" "$work/images/disc.BIN" \
  "$work/images/Old.Cso" "$work/images/small.zso" "$work/images/other.ISO"
for name in "Test Game" "Other Game"; do
  LANGUAGE=C "$CLI" add "$work/usb" "$work/images/game.iso" --name "$name" >/dev/null 2>&1 ||
    { echo "could not add $name"; exit 1; }
done

# shellcheck disable=SC1090
source "$BASH_COMPLETION"
# shellcheck disable=SC1091
source "$SOURCE/completion/zandrel-cli"

# The completions of a command line whose last word is being typed, sorted, one per line.
completions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _zandrel_cli
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

failed=0
expect() {
  local title=$1 want=$2
  shift 2
  local got
  got=$(completions "$@")
  if [ "$got" != "$want" ]; then
    echo "FAILED: $title"
    echo "  line: $*"
    echo "  want: $(echo "$want" | tr '\n' '|')"
    echo "  got:  $(echo "$got" | tr '\n' '|')"
    failed=$((failed + 1))
  else
    echo "ok: $title"
  fi
}

nl=$'\n'
cd "$work/images" || exit 1
expect "commands" "--help${nl}--version${nl}add${nl}check${nl}delete${nl}export${nl}help${nl}list${nl}move${nl}rename" "$CLI" ""
expect "a command's start" "list" "$CLI" "li"
expect "help names the commands" "add${nl}check${nl}delete${nl}export${nl}help${nl}list${nl}move${nl}rename" "$CLI" help ""
expect "list's options" "--help${nl}--json" "$CLI" list -
expect "add's options" "--help${nl}--layout${nl}--media${nl}--name${nl}--naming" "$CLI" add --
expect "the media values" "CD${nl}DVD" "$CLI" add ../usb game.iso --media ""
expect "the layout values" "iso${nl}split" "$CLI" add ../usb game.iso --layout ""
expect "the naming values" "id${nl}title" "$CLI" add ../usb game.iso --layout iso --naming ""
expect "the image after the layout" "game.iso" "$CLI" add --layout iso ../usb "g"
expect "move's options" "--boot-id${nl}--help${nl}--layout${nl}--naming${nl}--to" "$CLI" move --
expect "the move's layouts" "iso${nl}split" "$CLI" move ../usb "Test Game" --to ""
expect "a game to move" "Test Game" "$CLI" move ../usb Te
expect "a folder for list" "sub" "$CLI" list ""
expect "every image kind after the folder" \
  "Old.Cso${nl}disc.BIN${nl}disc.cue${nl}game.iso${nl}other.ISO${nl}small.zso${nl}sub" "$CLI" add ../usb ""
expect "the image after options" "game.iso" "$CLI" add --name "X" ../usb "g"
expect "the games of the folder" "Other Game${nl}Test Game" "$CLI" delete ../usb ""
expect "a game's start" "Test Game" "$CLI" rename ../usb Te
expect "a game in a quoted folder" "Test Game" "$CLI" export "'$work/usb'" "T"
expect "no games of a missing folder" "" "$CLI" delete ../nowhere ""
expect "the output of export is any file" \
  "Old.Cso${nl}disc.BIN${nl}disc.cue${nl}game.iso${nl}notes.txt${nl}other.ISO${nl}small.zso${nl}sub" \
  "$CLI" export ../usb "Test Game" ""
expect "nothing after rename's new name" "" "$CLI" rename ../usb "Test Game" "New" ""

echo "completion: $failed of the cases failed"
[ "$failed" -eq 0 ]
