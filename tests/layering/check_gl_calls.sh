#!/usr/bin/env bash
# Fails with one line per OpenGL call (gl... or a fetched agl... or awgl...
# entry point named in code, called or taken as a function pointer; a GL
# pointer type or an entry point fetched by its name) and one per OpenGL
# header included (GL/..., the platform's GL headers, GLGuard.h,
# GLGuardCalls.h, GLEntryPoints.h) in an engine file (.cpp, .h or .inc)
# outside the places that may call OpenGL: the drawing layer (Draw2D,
# QuadBatch, GLGuard.h, GLEntryPoints), the display manager (Display*) and
# the WAD renderer.
# Only those files see GLGuard.h, which draws the quad batch's pending quads
# before each call; a call anywhere else would reach the context ahead of
# quads queued before it.
#
#   check_gl_calls.sh <root>     (<root> holds engine/SourceCode)
set -euo pipefail
root=${1:?usage: check_gl_calls.sh <root>}
cd "$root"
[ -d engine/SourceCode ] || { echo "check_gl_calls: no engine/SourceCode under $root" >&2; exit 2; }

# Comments name the calls they stand for; only code before a // counts.
found=$(find engine/SourceCode -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) \
          -not -path 'engine/SourceCode/Managers/System/Draw2D.*' \
          -not -path 'engine/SourceCode/Managers/System/QuadBatch.*' \
          -not -path 'engine/SourceCode/Managers/System/GLGuard.h' \
          -not -path 'engine/SourceCode/Managers/System/GLEntryPoints.*' \
          -not -path 'engine/SourceCode/Managers/System/Display*' \
          -not -path 'engine/SourceCode/Classes/World/WADFile/*' -print0 |
        sort -z | xargs -0 -r awk '{
          code = $0
          sub(/\/\/.*/, "", code)
          if (code ~ /^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*\/)?(GL\/[^">]*|SDL_opengl[^">]*|GLGuard\.h|GLGuardCalls\.h|GLEntryPoints\.h)[">]/)
            print FILENAME ":" FNR ": OpenGL header included outside the drawing layer (Managers/System/Draw2D.h)"
          else if (code ~ /(^|[^A-Za-z0-9_])a?w?gl[A-Z][A-Za-z0-9]*([^A-Za-z0-9_]|$)/ ||
              code ~ /(^|[^A-Za-z0-9_])PFNGL[A-Z0-9_]*PROC/ || code ~ /GetProcAddress[[:space:]]*\(/)
            print FILENAME ":" FNR ": OpenGL called outside the drawing layer (Managers/System/Draw2D.h)"
        }')
if [ -n "$found" ]; then
  printf '%s\n' "$found"
  exit 1
fi
echo "gl calls and headers: none outside the drawing layer, the display manager and Classes/World/WADFile"
