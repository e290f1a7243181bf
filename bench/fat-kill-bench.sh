#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zandrel-cli killed with SIGKILL at random moments of renames, re-adds and deletes on a FAT32
# drive (an image mounted through fusefat), each run followed by `list`: the fault test
# KilledOnFat32 with many runs. Prints its figures: runs, killed, killed between a change's first
# step and its last, and afterwards the runs whose every game was whole, short of a part, mixed
# (parts under two names or of two images) or shown "Corrupted". Needs fusefat, mkfs.fat,
# fsck.fat and mtools, and a build with the tests. Not part of CI.
#
# usage: bench/fat-kill-bench.sh [-n RUNS] [-s SEED] [-b BUILD_DIR]   (default 150 runs, seed 2024)
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=150
SEED=2024
BUILD=build
while getopts "n:s:b:" opt; do
  case $opt in
    n) RUNS=$OPTARG ;;
    s) SEED=$OPTARG ;;
    b) BUILD=$OPTARG ;;
    *) echo "usage: $0 [-n RUNS] [-s SEED] [-b BUILD_DIR]" >&2; exit 2 ;;
  esac
done
[ -x "$BUILD/tests/test_faults" ] || { echo "needs $BUILD/tests/test_faults (a build with the tests)" >&2; exit 1; }
cmake --build "$BUILD" --target test_faults zandrel-cli >/dev/null

ZANDREL_FAT_KILL_RUNS=$RUNS ZANDREL_KILL_SEED=$SEED "$BUILD/tests/test_faults" \
  --gtest_filter='KilledOnFat32.*' | grep -E '^\[ +(figures|PASSED|FAILED)|Failure' || true
