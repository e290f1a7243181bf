#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/screenshot.png: the real dialog, started on a private Xvfb, with a drive folder of
# three games (two split, one image file) chosen through the folder dialog and the grid's popup menu open on the first row,
# captured with ImageMagick's import. Needs a built program and zandrel-cli
# (./scripts/run.sh or ./scripts/test.sh), and genisoimage for the example images.
# OUTPUT names another file; the dialog speaks the language of LANGUAGE (or LC_ALL, LANG), so
#   LANGUAGE=de OUTPUT=/tmp/de.png docs/make-screenshot.sh
# shows whether the German labels fit.
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM=$(realpath "${PROGRAM:-build/app/zandrel}")
CLI=$(realpath "${CLI:-build/cli/zandrel-cli}")
OUTPUT=$(realpath -m "${OUTPUT:-docs/screenshot.png}")
shot=$OUTPUT

if [ -z "${ZANDREL_SHOT_INNER:-}" ]; then
  ZANDREL_SHOT_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Two example games on a drive folder, added as zandrel-cli adds them.
mkdir -p "$work/USB" "$work/home/.config/glib-2.0/settings"
add_game() {  # boot id, name, size in MB, media, layout
  mkdir -p "$work/src-$1"
  printf 'BOOT2 = cdrom0:\\%s;1\r\nVER = 1.00\r\nVMODE = NTSC\r\n' "$1" >"$work/src-$1/SYSTEM.CNF"
  genisoimage -quiet -o "$work/$1.iso" "$work/src-$1"
  truncate -s "$3M" "$work/$1.iso"
  "$CLI" add "$work/USB" "$work/$1.iso" --name "$2" --media "$4" --layout "$5" >/dev/null
}
add_game SLUS_209.46 "Example Racing" 90 DVD split
add_game SCES_500.51 "Example Platformer" 40 CD split
add_game SLES_521.03 "Example Puzzle" 30 DVD iso

# The file choosers start in the working folder, where Ctrl+L and a name choose a folder.
printf "[org/gtk/settings/file-chooser]\nstartup-mode='cwd'\n" \
  >"$work/home/.config/glib-2.0/settings/keyfile"
cd "$work"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 \
  "$PROGRAM" 2>/dev/null &  # GTK's chooser talks to stderr
pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$pid" --name '^ZANDREL ' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the dialog did not appear" >&2; exit 1; }
sleep 1  # let it paint

# The folder's "Browse ...", the drive folder typed into the chooser, then a right click on
# the first game. The offsets are the dialog's own layout, from its top left corner.
xdotool mousemove --window "$window" 754 113 click 1
sleep 1.5
xdotool key ctrl+l
sleep 0.3
xdotool type --delay 50 "USB/"
xdotool key Return
sleep 1.5
xdotool mousemove --window "$window" 192 354 click 3
sleep 1

# The dialog with the popup, which is a window of its own beside it.
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
echo "wrote $OUTPUT"
