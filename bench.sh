#!/usr/bin/env bash
# Builds and runs the benchmarks under one virtual X server. They report
# figures and never fail the build.
set -euo pipefail
. "$(dirname "$0")/scripts/build.sh"
. "$(dirname "$0")/scripts/xvfb.sh"
quill_setup
quill_headless_env
quill_start_xvfb

# The WAD geometry benchmark's file and peer: Debian's freedoom package
# unpacked into the build folder (never installed) and the zdbsp node builder.
quill_fetch_freedoom || echo "(freedoom could not be fetched: bench_wadgeo skips)"
if ! command -v zdbsp >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq zdbsp >/dev/null 2>&1 ||
    echo "(zdbsp could not be installed: bench_wadgeo prints no ratio)"
fi
for b in build/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  "$b" 2>/dev/null || echo "($(basename "$b") did not finish)"
done

# Instruction counts of a short frame benchmark: only DrawBitmapFrame (three
# frames of 2,000 bitmaps) is counted, not the boot before it.
echo "== callgrind: bench_scene BM_ShortBitmapFrame =="
if ! command -v valgrind >/dev/null 2>&1 || ! command -v callgrind_annotate >/dev/null 2>&1; then
  echo "(valgrind is not installed: skipping the callgrind run)"
elif [ ! -x build/bench/scene/bench_scene ]; then
  echo "(bench_scene was not built: skipping the callgrind run)"
else
  out=$(mktemp -d)
  if valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --collect-atstart=no \
       --toggle-collect='*DrawBitmapFrame*' \
       build/bench/scene/bench_scene --benchmark_filter='^BM_ShortBitmapFrame' >"$out/log" 2>&1; then
    total=$(callgrind_annotate "$out/callgrind.out" 2>/dev/null | awk '/PROGRAM TOTALS/ && !done { gsub(",", "", $1); print $1; done = 1 }')
    echo "instructions for 3 frames of 2,000 bitmaps: ${total:-unknown}"
  else
    echo "(the callgrind run did not finish; see $out/log)"
  fi
fi
