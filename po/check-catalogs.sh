#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The catalog checks the test run makes, against the sources as they are now (the template is
# extracted afresh into WORK, so a text added without its translations fails here):
#
#   po/check-catalogs.sh WORK template   po/zandrel.pot is what po/update-pot.sh makes today,
#                                        and holds no text that must never be translated
#   po/check-catalogs.sh WORK LANG       po/LANG.po translates every text of the template, has
#                                        no fuzzy entry, passes msgfmt --check, and translates
#                                        no text marked never translated
set -euo pipefail
PO=$(cd "$(dirname "$0")" && pwd)
WORK=$1
WHAT=$2
mkdir -p "$WORK"
fresh=$WORK/zandrel-$WHAT.pot
"$PO/update-pot.sh" --pot "$fresh"
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

# The texts of a catalog, one per line (newlines shown as \n).
msgids() {
  msgexec --input="$1" sh -c '[ -z "$MSGEXEC_MSGID" ] || printf "%s\n" "$MSGEXEC_MSGID" | sed ":a;N;\$!ba;s/\n/\\\\n/g"' 
}

check_template() {
  if ! diff -u <(grep -v '^"POT-Creation-Date:' "$PO/zandrel.pot") \
               <(grep -v '^"POT-Creation-Date:' "$fresh") >&2; then
    fail "po/zandrel.pot is not what the sources give: run po/update-pot.sh and translate"
  fi
  # What a marker forgot: a file name, or a format of figures and signs alone.
  local id bare
  while IFS= read -r id; do
    if [[ $id =~ ^[[:alnum:]_-]+(\.[[:alnum:]_-]+)+$ ]]; then
      fail "the file name \"$id\" is in the template: mark it \"Never translated\""
    fi
    bare=$(printf '%s' "$id" | sed -E 's/%[-+ #0]*[0-9*]*(\.[0-9*]+)?(hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcsp%]//g')
    if ! [[ $bare =~ [[:alpha:]] ]]; then
      fail "the text \"$id\" has no word to translate: mark it \"Never translated\""
    fi
  done < <(msgids "$fresh")
}

check_language() {
  local po=$PO/$WHAT.po never=$WORK/never-$WHAT.pot translated=$WORK/translated-$WHAT.po common
  [ -f "$po" ] || { fail "po/$WHAT.po is missing"; return; }
  msgfmt --check --output-file=/dev/null "$po" || fail "msgfmt --check rejects po/$WHAT.po"
  # Every text of the template, translated and not fuzzy.
  msgcmp "$po" "$fresh" || fail "po/$WHAT.po lacks translations of the template (above)"
  if [ -n "$(msgattrib --only-fuzzy --no-obsolete "$po")" ]; then
    fail "po/$WHAT.po has fuzzy entries:"
    msgattrib --only-fuzzy --no-obsolete "$po" | grep '^msgid "..*"' >&2
  fi
  # No translation of a text that must never be translated.
  "$PO/update-pot.sh" --never "$never"
  msgattrib --translated --no-obsolete --no-fuzzy "$po" >"$translated"
  common=""
  if [ -s "$translated" ]; then
    common=$(msgcomm --more-than=1 --no-location "$translated" "$never" | grep '^msgid "..*"' || true)
  fi
  if [ -n "$common" ]; then
    fail "po/$WHAT.po translates texts that are never translated:"
    echo "$common" >&2
  fi
}

if [ "$WHAT" = template ]; then
  check_template
else
  check_language
fi
[ "$failed" -eq 0 ] && echo "catalog $WHAT: ok"
exit "$failed"
