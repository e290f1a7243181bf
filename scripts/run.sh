#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running need, builds zandrel and starts it. A first build here
# leaves the tests out; ./scripts/test.sh turns them on in the same build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
tests=()
[ -f build/CMakeCache.txt ] || tests=(-DZANDREL_TESTS=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target zandrel
exec ./build/app/zandrel
