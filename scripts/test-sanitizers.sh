#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole suite under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan), then every
# program whose tests start threads under ThreadSanitizer (build-tsan): the conversion, the
# conversion under faults, zandrel-cli (its add runs a conversion) and the dialog (Process ISO
# runs one under the progress dialog); of the store's tests, those of a list's parts looked up
# side by side. Any report of any instrumented process fails the run.
# Extra arguments go to both cmake configurations.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
JOBS=${JOBS:-$(nproc)}
ROOT=$PWD
ASAN_BUILD=${ASAN_BUILD:-build-asan}
TSAN_BUILD=${TSAN_BUILD:-build-tsan}
XVFB=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
# -O1 and line tables only: half the compile time of -O2 -g, and still every report's stack
# with its files and lines.
SANITIZER_FLAGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

# ASan, LSan and TSan reports go to files rather than stderr: the tests start zandrel and
# zandrel-cli themselves and often look only at their exit status, so a child's report must be
# caught here.
fresh_reports() {
  rm -rf "$1" && mkdir -p "$1"
}
# A report is an error or a warning. A process killed by a test (the kill -9 runs) while the
# leak check stops its threads leaves only a note that a thread was gone, which is shown but is
# not a finding.
no_reports() {
  local found=0 f
  for f in "$1"/*; do
    [ -e "$f" ] || continue
    echo "---- $f" && cat "$f"
    if grep -q -e 'ERROR: ' -e 'WARNING: ' "$f"; then found=$((found + 1)); fi
  done
  [ "$found" -eq 0 ] && return 0
  echo "== $found sanitizer report(s) in $1" >&2
  return 1
}

echo "== ASan + UBSan: every test but the emulated drive's ($ASAN_BUILD)"
cmake -S . -B "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${SANITIZER_FLAGS[@]}" -DZANDREL_SANITIZE=ON "$@" >/dev/null
cmake --build "$ASAN_BUILD" -j"$JOBS"
ASAN_REPORTS=$ROOT/$ASAN_BUILD/sanitizer-reports
fresh_reports "$ASAN_REPORTS"
# Leaks count too; tests/lsan.supp names only toolkit libraries, which keep caches for the life
# of the process on purpose, and relies on the fast unwinder (see there).
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:log_path=$ASAN_REPORTS/asan
export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0
# GCC's UBSan runtime writes to stderr whatever log_path says; its own exit status (99, which no
# test expects of a program) makes any process that hits undefined behaviour fail its test.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=99
status=0
# The emulated slow drive's tests (root only) measure the drive, not the code: the plain build's.
"${XVFB[@]}" ctest --test-dir "$ASAN_BUILD" -LE '^test_drive$' --output-on-failure -j"$JOBS" || status=1
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
no_reports "$ASAN_REPORTS" || status=1
[ "$status" -eq 0 ] || exit 1

echo "== TSan: conversion, conversion under faults, zandrel-cli, dialog ($TSAN_BUILD)"
TSAN_PROGRAMS=(test_convert test_faults test_cli test_ui)
TSAN_STORE_TESTS='ListedTogether'
cmake -S . -B "$TSAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${SANITIZER_FLAGS[@]}" -DZANDREL_TSAN=ON "$@" >/dev/null
cmake --build "$TSAN_BUILD" -j"$JOBS" --target "${TSAN_PROGRAMS[@]}" test_store
TSAN_REPORTS=$ROOT/$TSAN_BUILD/sanitizer-reports
fresh_reports "$TSAN_REPORTS"
# wxWidgets is not instrumented: TSan cannot see its thread-safe static initialisers (the first
# thread to ask wxLog whether it may log builds a lock that wx keeps in a function's static), so
# the lock calls wx makes would be reported against the lock's own construction. ignore_noninstrumented_modules drops only the memory
# accesses of calls made from such libraries; their locks still order zandrel's accesses.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$ROOT/tests/tsan.supp:log_path=$TSAN_REPORTS/tsan"
labels=$(IFS='|'; echo "^(${TSAN_PROGRAMS[*]})\$")
"${XVFB[@]}" ctest --test-dir "$TSAN_BUILD" -L "$labels" --output-on-failure -j"$JOBS" || status=1
ctest --test-dir "$TSAN_BUILD" -L '^test_store$' -R "$TSAN_STORE_TESTS" --output-on-failure -j"$JOBS" || status=1
unset TSAN_OPTIONS
no_reports "$TSAN_REPORTS" || status=1
[ "$status" -eq 0 ] || exit 1
echo "== sanitizers: clean"
