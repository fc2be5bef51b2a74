#!/usr/bin/env bash
# Builds and runs the benchmarks under one virtual X server. They report
# figures and never fail the build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
. scripts/build.sh
. scripts/xvfb.sh
quill_build
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
quill_start_xvfb
for b in build/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  "$b" 2>/dev/null || echo "($(basename "$b") did not finish)"
done
