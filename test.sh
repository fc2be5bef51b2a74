#!/usr/bin/env bash
# Checks the C++ layout, installs what is missing, builds, and runs every
# test: the unit, script, engine and end-to-end tests under one virtual X
# server, then the unit tests again in a clang AddressSanitizer/
# UndefinedBehaviorSanitizer build with one end-to-end run of the program
# built the same way and short libFuzzer runs of the outside-file readers.
set -euo pipefail
. "$(dirname "$0")/scripts/build.sh"
. "$(dirname "$0")/scripts/xvfb.sh"
# The layout check comes first: it needs only clang-format and takes seconds.
"$(dirname "$0")/scripts/deps.sh"
echo "== Checking the C++ layout (scripts/format.sh --check) =="
if ! "$(dirname "$0")/scripts/format.sh" --check; then
  echo "test.sh: the files above are not in the layout of .clang-format; scripts/format.sh rewrites them" >&2
  exit 1
fi
quill_setup
quill_fetch_freedoom || echo "(freedoom could not be fetched: the tests on its maps skip)"
quill_headless_env
quill_start_xvfb

status=0
PASSED=0
FAILED=0
# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() {
  local dir=$1 log
  shift
  log=$(mktemp)
  (cd "$dir" && "$@" ctest --output-on-failure -j "$(nproc)" "${CTEST_ARGS[@]}") 2>&1 | tee "$log" || status=1
  local line total failed
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
    total=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
    PASSED=$((PASSED + total - failed))
    FAILED=$((FAILED + failed))
  else
    status=1
  fi
  rm -f "$log"
  [ -z "${COUNT_CASES:-}" ] || count_cases "$dir"
}

# With QUILL_TESTS_BY_PROGRAM (the default) each unit test program runs as one
# CTest test over all its cases, and the program leaves its cases' results in
# test-results/<program>.xml: the totals then count those cases, not the
# program (a program that failed counts at least one failure).
count_cases() {
  local dir=$1 xml name cases failures failed_log=$1/Testing/Temporary/LastTestsFailed.log
  [ -d "$dir/test-results" ] || return 0
  for xml in "$dir"/test-results/*.xml; do
    [ -e "$xml" ] || continue
    name=$(basename "$xml" .xml)
    read -r cases failures < <(sed -nE 's/^<testsuites tests="([0-9]+)" failures="([0-9]+)".*/\1 \2/p' "$xml" | head -n 1) || true
    [ -n "${cases:-}" ] || continue
    if [ -f "$failed_log" ] && grep -qE "^[0-9]+:${name}\$" "$failed_log"; then
      [ "$failures" -gt 0 ] || failures=1
      FAILED=$((FAILED + failures - 1))
      PASSED=$((PASSED + cases - failures))
    else
      PASSED=$((PASSED + cases - 1))
    fi
  done
}

CTEST_ARGS=()
rm -rf "$QUILL_ROOT/build/test-results"
COUNT_CASES=1 run_ctest build env

echo "== Sanitizer build (unit tests, fuzz targets and the program, with clang) =="
# One clang tree with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage in every object: the unit tests, then one end-to-end
# run of the program (it plays the sample game the regular build staged),
# and short libFuzzer runs of the readers over corpora our writers make,
# each fuzz target linking the whole engine instrumented.
# -O1 with line tables only (-g1): the sanitizers' reports still name each
# frame's function, file and line, clang compiles it about as fast as GCC
# compiles the tree unoptimised, and the fuzz runs execute several times as
# many inputs a second as at -O0.
# Each unit test program runs all its cases in one process, as in build/ (a
# sanitized process costs about a third of a second to start and end).
CC=clang CXX=clang++ cmake -S "$QUILL_ROOT" -B "$QUILL_ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUILL_SANITIZE=ON -DQUILL_UNIT_ONLY=ON -DQUILL_BUILD_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DQUILL_TESTS_BY_PROGRAM=ON -DQUILL_E2E_GAME="$QUILL_ROOT/build/sample-pristine" >/dev/null
rm -rf "$QUILL_ROOT/build-asan/test-results"
cmake --build "$QUILL_ROOT/build-asan" -j "$(nproc)" --target all QuillmossEngineSDL
CTEST_ARGS=(-L 'unit|sanitized|fuzz')
COUNT_CASES=1 run_ctest build-asan env ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$QUILL_ROOT/tests/lsan.supp"

echo "$PASSED passed, $FAILED failed"
exit $status
