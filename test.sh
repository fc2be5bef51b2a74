#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit, script,
# engine and end-to-end tests under one virtual X server, then the unit tests
# again in an AddressSanitizer/UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
./scripts/deps.sh
. scripts/build.sh
. scripts/xvfb.sh

quill_build

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
quill_start_xvfb

status=0
(cd build && ctest --output-on-failure -j "$(nproc)") || status=1

echo "== Sanitizer build (unit tests) =="
cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_UNIT_ONLY=ON \
  -DQUILL_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-asan" -j "$(nproc)"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" -L unit) || status=1

exit $status
