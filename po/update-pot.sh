#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Extracts every translatable text of the sources into po/zandrel.pot and merges it into each
# language's po/<lang>.po (the languages are listed in po/LINGUAS). Run it after adding or
# changing a text, then translate what it leaves new or fuzzy.
#
#   po/update-pot.sh              update po/zandrel.pot and every po/<lang>.po
#   po/update-pot.sh --pot FILE   only write the template, to FILE (the catalog test does)
#   po/update-pot.sh --never FILE only the texts marked never translated, to FILE
#
# A text given to _() that must never be translated (a file name, a format of figures alone)
# carries the comment "Never translated: <why>" on the line before it; such
# texts are kept out of the template.
set -euo pipefail
PO=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$PO")

pot_only=""
never=""
case "${1:-}" in
  --pot) pot_only=${2:?"--pot needs a file"} ;;
  --never) never=${2:?"--never needs a file"} ;;  # the texts marked never translated
esac

# make_pot OUT [SELECT]: the template; SELECT "--invert-match" (the default) leaves out the
# texts marked never translated, "" keeps only them.
make_pot() {
  local out=$1 select=${2---invert-match} raw
  raw=$(mktemp)
  (cd "$ROOT" && find app ui store convert cli -name '*.cpp' -o -name '*.h' | LC_ALL=C sort) |
    (cd "$ROOT" && xgettext --files-from=- --directory="$ROOT" --output="$raw" \
      --language=C++ --from-code=UTF-8 --package-name=zandrel \
      --keyword=_ --keyword=wxTRANSLATE --keyword=wxPLURAL:1,2 \
      --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --keyword=wxTRANSLATE_IN_CONTEXT:1c,2 \
      --add-comments="Never translated" --add-location=file --no-wrap)
  sed -i 's/charset=CHARSET/charset=UTF-8/' "$raw"
  msggrep $select --extracted-comment -e "Never translated" --no-wrap -o "$out" "$raw"
  rm -f "$raw"
}

if [ -n "$pot_only" ]; then
  make_pot "$pot_only"
  exit 0
fi
if [ -n "$never" ]; then
  make_pot "$never" ""
  exit 0
fi

fresh=$(mktemp)
make_pot "$fresh"
# Only the creation date changed: keep the file as it is.
if [ -f "$PO/zandrel.pot" ] &&
   diff -q <(grep -v '^"POT-Creation-Date:' "$PO/zandrel.pot") \
           <(grep -v '^"POT-Creation-Date:' "$fresh") >/dev/null; then
  rm -f "$fresh"
else
  mv "$fresh" "$PO/zandrel.pot"
fi
while read -r lang; do
  [ -n "$lang" ] || continue
  msgmerge --quiet --update --backup=none --add-location=file --no-wrap \
    "$PO/$lang.po" "$PO/zandrel.pot"
done < "$PO/LINGUAS"
