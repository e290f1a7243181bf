#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang under ASan + UBSan into build-fuzz and runs each of them for
# SECONDS (default 300), all at the same time, then prints per target the executions, exec/s,
# coverage (edges reached) and corpus size.
#   fuzz/run.sh [SECONDS] [TARGET ...]
# The growing corpora stay in build-fuzz/corpus/<target>; anything found (crash, leak, timeout,
# out of memory) lands in build-fuzz/artifacts/<target>/ and is listed at the end; the exit
# status is 1 when this run found anything. Keep each one as a regression case in
# fuzz/regressions/<target>/ (replayed by test_convert and test_store). FUZZ_BUILD=DIR builds
# elsewhere than build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-300}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(fuzz_list_file fuzz_boot_id fuzz_image_checks fuzz_cue_sheet fuzz_disc_image fuzz_lz4_block_end fuzz_fat_volume)
BUILD=${FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_FUZZ=ON -DZANDREL_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${TARGETS[@]}" >/dev/null

# The list target writes and renames files for every input: a RAM-backed folder keeps it fast.
# Findings of earlier runs stay in the artifacts folders; only newer ones count for this run.
STARTED=$(mktemp)
SCRATCH=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/zandrel-fuzz.XXXXXX")
trap 'rm -rf "$SCRATCH" "$STARTED"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

for t in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/corpus/$t" "$BUILD/artifacts/$t" "$SCRATCH/$t" "fuzz/regressions/$t"
  # -fork=1 runs the inputs in a child and carries on after a finding, so that one finding
  # does not hide the next; every finding is still written as an artifact.
  ( cd "$BUILD/artifacts/$t" &&
    TMPDIR="$SCRATCH/$t" "$OLDPWD/$BUILD/fuzz/$t" -fork=1 -ignore_crashes=1 -ignore_ooms=1 \
      -ignore_timeouts=1 -timeout=10 -rss_limit_mb=2048 -max_total_time="$SECONDS_EACH" \
      "$OLDPWD/$BUILD/corpus/$t" "$OLDPWD/fuzz/seeds/$t" "$OLDPWD/fuzz/regressions/$t" \
      >"$OLDPWD/$BUILD/artifacts/$t.log" 2>&1 ) &
done
wait

status=0
printf '\n%-20s %8s %12s %10s %8s %8s  %s\n' target seconds executions "exec/s" coverage corpus findings
for t in "${TARGETS[@]}"; do
  # The fork mode's last status line: "#RUNS: cov: C ft: F corp: N exec/s E oom/timeout/crash: ..."
  last=$(grep -E '^#[0-9]+: cov:' "$BUILD/artifacts/$t.log" | tail -1 || true)
  runs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$last")
  rate=$(sed -nE 's/.*exec\/s ([0-9]+).*/\1/p' <<<"$last")
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.*corp: ([0-9]+).*/\1/p' <<<"$last")
  secs=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")
  found=$(find "$BUILD/artifacts/$t" -type f -newer "$STARTED" | wc -l)
  printf '%-20s %8s %12s %10s %8s %8s  %s\n' "$t" "${secs:-?}" "${runs:-?}" "${rate:-?}" "${cov:-?}" \
    "${corp:-?}" "$found"
  [ "$found" -eq 0 ] || status=1
done
for t in "${TARGETS[@]}"; do
  find "$BUILD/artifacts/$t" -type f -newer "$STARTED" -printf "found: %p (%s bytes)\n"
done
echo "logs: $BUILD/artifacts/<target>.log"
exit $status
