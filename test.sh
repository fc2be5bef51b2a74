#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit, script,
# engine and end-to-end tests under one virtual X server, then the unit tests
# again in an AddressSanitizer/UndefinedBehaviorSanitizer build, then short
# libFuzzer runs of the outside-file readers in a clang build.
set -euo pipefail
. "$(dirname "$0")/scripts/build.sh"
. "$(dirname "$0")/scripts/xvfb.sh"
quill_setup
quill_start_xvfb

status=0
(cd build && ctest --output-on-failure -j "$(nproc)") || status=1

echo "== Sanitizer build (unit tests) =="
cmake -S "$QUILL_ROOT" -B "$QUILL_ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_UNIT_ONLY=ON \
  -DQUILL_BUILD_BENCH=OFF >/dev/null
cmake --build "$QUILL_ROOT/build-asan" -j "$(nproc)"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$QUILL_ROOT/tests/lsan.supp" ctest --output-on-failure -j "$(nproc)" -L unit) || status=1

echo "== Fuzzing build (short libFuzzer runs over corpora our writers make) =="
CC=clang CXX=clang++ cmake -S "$QUILL_ROOT" -B "$QUILL_ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILL_UNIT_ONLY=ON -DQUILL_BUILD_BENCH=OFF >/dev/null
cmake --build "$QUILL_ROOT/build-fuzz" -j "$(nproc)" --target quill_fuzzers
(cd build-fuzz && ctest --output-on-failure -j "$(nproc)" -L fuzz) || status=1

exit $status
