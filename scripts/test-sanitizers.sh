#!/usr/bin/env bash
# The whole suite under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan), then the
# conversion tests, where the threads are, under ThreadSanitizer (build-tsan). Any report of
# either fails the run. Extra arguments go to both cmake configurations.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
JOBS=${JOBS:-$(nproc)}
ROOT=$PWD

ASAN_BUILD=${ASAN_BUILD:-build-asan}
TSAN_BUILD=${TSAN_BUILD:-build-tsan}
echo "== ASan + UBSan: every test ($ASAN_BUILD)"
cmake -S . -B "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_SANITIZE=ON "$@" >/dev/null
cmake --build "$ASAN_BUILD" -j"$JOBS"
# Leaks count too; tests/lsan.supp names the toolkit's own libraries (GTK, GLib, fontconfig),
# which keep caches for the life of the process on purpose.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$ASAN_BUILD" --output-on-failure -j"$JOBS"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "== TSan: the conversion tests ($TSAN_BUILD)"
cmake -S . -B "$TSAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_TSAN=ON "$@" >/dev/null
TSAN_TARGETS=(test_convert)
cmake --build "$TSAN_BUILD" -j"$JOBS" --target "${TSAN_TARGETS[@]}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tests/tsan.supp"
for program in "${TSAN_TARGETS[@]}"; do
  "./$TSAN_BUILD/tests/$program" --gtest_brief=1
done
echo "== sanitizers: clean"
