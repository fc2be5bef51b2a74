#!/usr/bin/env bash
# Builds and runs the benchmarks under one virtual X server. They report
# figures and never fail the build.
set -euo pipefail
. "$(dirname "$0")/scripts/build.sh"
. "$(dirname "$0")/scripts/xvfb.sh"
quill_setup
quill_start_xvfb
for b in build/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  "$b" 2>/dev/null || echo "($(basename "$b") did not finish)"
done
