#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists a folder of 1,000 records with 8 parts each (sparse part files of the right names and
# sizes). Prints the listing as the games grid does it, through the store library
# (bench/list-bench.cpp: LoadGameList, then every game's name, media and size text), beside the
# goal; then the whole `zandrel-cli list` of the same folder, start-up included, by hyperfine;
# then the same two over 10,000 records with 8 parts each, best and median of five, beside the
# goal and, with -B, beside an older zandrel-cli on the same folder; last the peak memory of
# `zandrel-cli list` and `list --json` over 100,000 records with one part each
# (bench/list-memory-bench.cpp).
#
# usage: bench/list-bench.sh [-n RUNS] [-b BUILD_DIR] [-B OLD_CLI] [-c] [PARENT_DIR]
#   default 50 runs, in a fresh folder under /var/tmp (on the disk); -c drops the kernel's caches
#   before every listing of the library figure (root only; slows everything else on the machine).
#   OLD_CLI: a zandrel-cli built from older sources, for the figure to compare with.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=50
BUILD=build-bench
COLD=""
OLD_CLI=""
while getopts "n:b:B:c" opt; do
  case $opt in
    n) RUNS=$OPTARG ;;
    b) BUILD=$OPTARG ;;
    B) OLD_CLI=$OPTARG ;;
    c) COLD=--cold ;;
    *) echo "usage: $0 [-n RUNS] [-b BUILD_DIR] [-B OLD_CLI] [-c] [PARENT_DIR]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
PARENT=${1:-/var/tmp}

./scripts/install-deps.sh --tests

# Always built, so that the figures are those of the sources at hand.
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZANDREL_TESTS=OFF >/dev/null
fi
cmake -S . -B "$BUILD" -DZANDREL_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target list-bench list-memory-bench zandrel-cli >/dev/null
CLI=$BUILD/cli/zandrel-cli

FOLDER=""
BIG=""
trap 'for f in "$FOLDER" "$BIG"; do [ -n "$f" ] && rm -rf "$f"; done' EXIT

# Best and median of five whole runs of the command $1, in milliseconds.
best_and_median() {
  local json
  json=$(mktemp)
  hyperfine -N --style none --warmup 2 --runs 5 --export-json "$json" "$1" >/dev/null 2>&1
  jq -r '.results[0].times | sort | "best \(.[0] * 1000 | .*100 | round / 100) ms  median \(.[2] * 1000 | .*100 | round / 100) ms"' "$json"
  rm -f "$json"
}
OUT=$("$BUILD/bench/list-bench" --runs "$RUNS" $COLD --keep "$PARENT")
FOLDER=$(printf '%s\n' "$OUT" | sed -n 's/^folder: //p')
echo "folder: $FOLDER ($(stat -f -c %T "$FOLDER")); cores: $(nproc)"
printf '%s\n' "$OUT" | grep -v '^folder: '

lines=$("$CLI" list "$FOLDER" | wc -l)
echo
echo "zandrel-cli list (the whole program, $lines lines printed), warm caches:"
hyperfine -N --style basic --warmup 3 --runs "$RUNS" "$CLI list $FOLDER" 2>&1 |
  grep -E 'Time|Range' | sed 's/^ */  /'

echo
echo "10,000 records, 8 parts each:"
OUT=$("$BUILD/bench/list-bench" --runs 5 --games 10000 $COLD --keep "$PARENT")
BIG=$(printf '%s\n' "$OUT" | sed -n 's/^folder: //p')
printf '%s\n' "$OUT" | grep -v '^folder: ' | sed 's/^/  /'
now=$(best_and_median "$CLI list $BIG")
median=$(printf '%s\n' "$now" | sed -n 's/.*median \([0-9.]*\) ms/\1/p')
echo "  zandrel-cli list, five runs: $now"
if [ -n "$OLD_CLI" ]; then
  echo "  the older $OLD_CLI list, five runs: $(best_and_median "$OLD_CLI list $BIG")"
fi
echo "  ls -l of the folder (each file's size, looked up one by one), five runs: $(best_and_median "ls -l $BIG")"
awk -v m="$median" 'BEGIN { printf "  goal zandrel-cli list of 10,000 records <= 100 ms: %s (median %.2f ms)\n", (m <= 100 ? "met" : "MISSED"), m }'

echo
echo "zandrel-cli list over 100,000 records:"
"$BUILD/bench/list-memory-bench" "$CLI" "$PARENT"
