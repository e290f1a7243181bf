#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing (the test tools too), builds zandrel and runs every test; GUI tests
# run on their own Xvfb.
# Extra arguments go to the cmake configuration (CI passes -DZANDREL_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_TESTS=ON "$@"
cmake --build "$BUILD" -j"$(nproc)"
# ctest's summary says only "(Skipped)": the reasons are listed after it, from its JUnit file.
junit="$PWD/$BUILD/Testing/results.xml"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --output-junit "$junit" || status=$?
./scripts/skipped-tests.sh "$junit"
exit "$status"
