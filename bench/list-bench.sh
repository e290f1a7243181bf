#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists a folder of 1,000 records with 8 parts each (sparse part files of the right names and
# sizes). Prints the listing as the games grid does it, through the store library
# (bench/list-bench.cpp: LoadGameList, then every game's name, media and size text), beside the
# goal; then the whole `zandrel-cli list` of the same folder, start-up included, by hyperfine;
# last the peak memory of `zandrel-cli list` and `list --json` over 100,000 records with one part
# each (bench/list-memory-bench.cpp).
#
# usage: bench/list-bench.sh [-n RUNS] [-b BUILD_DIR] [-c] [PARENT_DIR]
#   default 50 runs, in a fresh folder under /var/tmp (on the disk); -c drops the kernel's caches
#   before every listing of the library figure (root only; slows everything else on the machine).
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=50
BUILD=build-bench
COLD=""
while getopts "n:b:c" opt; do
  case $opt in
    n) RUNS=$OPTARG ;;
    b) BUILD=$OPTARG ;;
    c) COLD=--cold ;;
    *) echo "usage: $0 [-n RUNS] [-b BUILD_DIR] [-c] [PARENT_DIR]" >&2; exit 2 ;;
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
trap '[ -n "$FOLDER" ] && rm -rf "$FOLDER"' EXIT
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
echo "zandrel-cli list over 100,000 records:"
"$BUILD/bench/list-memory-bench" "$CLI" "$PARENT"
