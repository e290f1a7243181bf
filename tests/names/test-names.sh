#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every test program's list of tests, checked for parameters shown as their raw bytes
# ("24-byte object <9A-3B ...>") or as an address ("0x55d1c0a4e2f0"): such a name says nothing
# and changes with every build. A case type needs a PrintTo, a case list a name generator.
#   test-names.sh PROGRAM...
set -uo pipefail
failed=0
for program in "$@"; do
  if ! listed=$("$program" --gtest_list_tests 2>&1); then
    echo "FAILED: $program could not list its tests"
    failed=1
    continue
  fi
  raw=$(grep -E 'GetParam\(\) = (.*-byte object <|0x[0-9a-fA-F]+$)' <<<"$listed")
  if [ -n "$raw" ]; then
    echo "FAILED: $(basename "$program") names tests by their parameter's bytes:"
    echo "$raw"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "every test name says which case it is"
exit "$failed"
