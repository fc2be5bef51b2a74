#!/usr/bin/env bash
# Builds and runs the benchmarks under one virtual X server. They report
# figures and never fail the build.
set -euo pipefail
. "$(dirname "$0")/scripts/build.sh"
. "$(dirname "$0")/scripts/xvfb.sh"
# Only the benchmark programs (with what they depend on), not every test
# program: each folder under bench/ names its own.
mapfile -t bench_targets < <(sed -n 's/^add_executable(\(bench_[A-Za-z0-9_]*\).*/\1/p' "$(dirname "$0")"/bench/*/CMakeLists.txt)
quill_setup "${bench_targets[@]}"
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
# The peer of the frame and boot benchmarks: Debian's love package, running
# the peer's games from the shared measurement folder beside the repository
# (or QUILL_PEER_GAMES).
if ! command -v love >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq love >/dev/null 2>&1 ||
    echo "(the peer could not be installed: no frame or boot ratios to it)"
fi
# The peer of the first-person frames: Debian's dsda-doom (its games go to
# /usr/games), drawing the same freedoom map; bench_fpframe skips its ratio
# when it is missing.
if ! command -v dsda-doom >/dev/null 2>&1 && [ ! -x /usr/games/dsda-doom ] && command -v apt-get >/dev/null 2>&1; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends dsda-doom >/dev/null 2>&1 ||
    echo "(dsda-doom could not be installed: bench_fpframe prints no ratio to the source port)"
fi
export QUILL_PEER_GAMES="${QUILL_PEER_GAMES:-$(cd "$(dirname "$0")/.." && pwd)/shared/perf/love}"
export QUILL_PEER_COMMAND="${QUILL_PEER_COMMAND:-love}"
[ -d "$QUILL_PEER_GAMES/sprites" ] || echo "(no peer games at $QUILL_PEER_GAMES: no ratios to the peer)"

for b in build/bench/*/bench_*; do
  [ -x "$b" ] || continue
  [ "$(basename "$b")" = bench_frame ] && continue
  echo "== $(basename "$b") =="
  "$b" 2>/dev/null || echo "($(basename "$b") did not finish)"
done

# One frame of 2,000 sprites and 200 text lines ending in a swap, ours beside
# the peer's same frame: wall time per frame (the median of three runs each)
# and callgrind instructions per frame, (Ir of 31 frames - Ir of 1) / 30 for
# the whole process, as the peer's figure is counted.
echo "== bench_frame beside the peer =="
median() { sort -g | awk '{v[NR]=$1} END {if (NR) print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }
if [ -x build/bench/frame/bench_frame ]; then
  ours_runs=""
  for _ in 1 2 3; do
    line=$(build/bench/frame/bench_frame 2>/dev/null | grep '^frame-batched' || true)
    echo "$line"
    ours_runs="$ours_runs $(echo "$line" | field wall_ms)"
  done
  ours=$(echo $ours_runs | tr ' ' '\n' | median)
  peer=""
  if command -v love >/dev/null 2>&1 && [ -d "$QUILL_PEER_GAMES/sprites" ]; then
    peer_runs=""
    for _ in 1 2 3; do
      line=$(PEER_FRAMES=300 love "$QUILL_PEER_GAMES/sprites" 2>/dev/null | grep '^love-sprites' || true)
      echo "peer: $line"
      peer_runs="$peer_runs $(echo "$line" | field wall_ms)"
    done
    peer=$(echo $peer_runs | tr ' ' '\n' | median)
  fi
  if [ -n "$ours" ] && [ -n "$peer" ]; then
    awk -v o="$ours" -v p="$peer" 'BEGIN { printf "frame wall ratio to the peer: %.2f (ours %.2f ms, the peer %.2f ms per frame, which includes its loop'"'"'s 1 ms sleep; target 1.00)\n", o / p, o, p }'
  else
    echo "(no frame wall ratio: ours=${ours:-none} peer=${peer:-none})"
  fi

  if command -v valgrind >/dev/null 2>&1; then
    out=$(mktemp -d)
    pids=""
    for f in 1 31; do
      MESA_SHADER_CACHE_DISABLE=true QUILL_FRAME_WARMUP=5 QUILL_FRAMES=$f QUILL_FRAME_ONLY=1 \
        valgrind --tool=callgrind --callgrind-out-file="$out/ours.$f.%p" build/bench/frame/bench_frame >"$out/ours.$f.log" 2>&1 &
      pids="$pids $!"
      if command -v love >/dev/null 2>&1 && [ -d "$QUILL_PEER_GAMES/sprites" ]; then
        MESA_SHADER_CACHE_DISABLE=true PEER_WARMUP=5 PEER_FRAMES=$f \
          valgrind --tool=callgrind --callgrind-out-file="$out/peer.$f.%p" love "$QUILL_PEER_GAMES/sprites" >"$out/peer.$f.log" 2>&1 &
        pids="$pids $!"
      fi
    done
    for p in $pids; do wait "$p" || true; done
    ir() { sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$1" 2>/dev/null | awk '{s+=$1} END{printf "%.0f\n", s}'; }
    oa=$(ir "$out/ours.1.log"); ob=$(ir "$out/ours.31.log"); pa=$(ir "$out/peer.1.log"); pb=$(ir "$out/peer.31.log")
    if [ "${ob:-0}" -gt "${oa:-0}" ] && [ "${pb:-0}" -gt "${pa:-0}" ]; then
      awk -v oa="$oa" -v ob="$ob" -v pa="$pa" -v pb="$pb" 'BEGIN { o = (ob - oa) / 30; p = (pb - pa) / 30;
        printf "frame instruction ratio to the peer: %.2f (ours %.0f, the peer %.0f instructions per frame under callgrind; target 1.00)\n", o / p, o, p }'
    else
      echo "(no frame instruction ratio: ours $oa/$ob, the peer $pa/$pb; logs in $out)"
    fi
  else
    echo "(valgrind is not installed: no frame instruction ratio)"
  fi
fi

# Instruction counts of a short frame benchmark: only DrawBitmapFrame (three
# frames of 2,000 bitmaps) is counted, not the boot before it nor the frame
# drawn first, in which the software GL compiles its drawing code once.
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
