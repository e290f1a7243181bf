#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists the tests that skipped themselves in a ctest run, each with the reason it gave, which
# ctest's own summary leaves out ("(Skipped)" alone).
#   scripts/skipped-tests.sh JUNIT_FILE     (written by ctest --output-junit)
# A GoogleTest skip gives its reason on the line after "...: Skipped"; a script that exits with
# its skip code gives it as the last line it printed.
set -euo pipefail
[ -r "$1" ] || exit 0
awk '
  function unescape(text) {
    gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
    gsub(/&apos;/, "\047", text); gsub(/&amp;/, "\\&", text)
    return text
  }
  function report() {
    if (!skipped) return
    if (reason == "") reason = last
    if (reason == "") reason = "(it gave no reason)"
    lines = lines sprintf("  %s: %s\n", name, reason)
    count++
    skipped = 0
  }
  /<testcase name="/ {
    report()
    name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
    sub(/  # GetParam.*/, "", name); name = unescape(name)
    reason = ""; last = ""; inside = 0; grab = 0
  }
  /<skipped/ { skipped = 1 }
  /<system-out>/ { inside = 1; sub(/.*<system-out>/, "") }
  inside {
    line = $0
    if (line ~ /<\/system-out>/) { sub(/<\/system-out>.*/, "", line); inside = 0 }
    line = unescape(line)
    if (grab) { reason = line; grab = 0 }
    else if (line ~ /: Skipped$/) grab = 1
    else if (line ~ /[^ ]/ && line !~ /^\[/) last = line
  }
  END {
    report()
    if (count) printf "%d tests skipped themselves:\n%s", count, lines
  }
' "$1"
