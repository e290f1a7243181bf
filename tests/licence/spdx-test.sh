#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the tree carries the licence's SPDX line near its top (after a #! line),
# so that a file copied out of zandrel still says under which terms.
#   spdx-test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
line='SPDX-License-Identifier: GPL-3.0-or-later'
missing=0
while IFS= read -r -d '' file; do
  if ! head -n 3 "$file" | grep -qF "$line"; then
    echo "no SPDX line: $file"
    missing=1
  fi
done < <(find app ui store convert cli tests bench fuzz tools scripts cmake po completion man .ci \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.sh' -o -name '*.cmake' \
              -o -name '*.in' -o -name '*.1' -o -name 'CMakeLists.txt' -o -name 'run' \
              -o -path 'completion/*' \) -type f -print0 2>/dev/null)
head -n 3 CMakeLists.txt | grep -qF "$line" || { echo "no SPDX line: CMakeLists.txt"; missing=1; }
[ "$missing" -eq 0 ] && echo "every source file carries the SPDX line"
exit "$missing"
