#!/usr/bin/env bash
# The OpenGL call check over a small tree of its own: each call and each
# OpenGL header included outside the layer's places is reported with its file
# and line; calls and includes inside them, the layer's own calls, names that
# only end in gl... or GL.h and comments are not.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_gl_calls.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# put <file> <line>: a file holding one line of code.
put() {
  mkdir -p "$(dirname "$tree/engine/SourceCode/$1")"
  printf '%s\n' "$2" >"$tree/engine/SourceCode/$1"
}
run() { "$check" "$tree" 2>&1 | grep 'outside the drawing layer' | sed "s|^engine/SourceCode/||" | sort || true; }

put Managers/System/Draw2D.cpp 'void FillRect() { glBegin(GL_QUADS); }'
put Managers/System/DisplayManager.h 'inline void Flip() { aglUseProgram(0); }'
put Classes/World/WADFile/WADFileRender.cpp '    glVertex3f(x, y, z);'
put Classes/World/TextLevel/TextLevelRender.cpp '    gfx::Begin(gfx::Primitive::Quads); // not glBegin(GL_QUADS)'
put CoreClasses/Colors/Colour.h '// glColor4f(r, g, b, a) in the layer'
put Classes/GUI/Menu/Menu.cpp '    ToglFlag(mOpen); paglet(1);'
put Managers/System/GLEntryPoints.h '#include <GL/gl.h>'
put Classes/World/WADFile/WADFileSight.cpp '#include "Managers/System/GLEntryPoints.h"'
put CoreClasses/Fonts/GlyphText.cpp '#include "CoreClasses/Fonts/GlyphGL.h" // not <GL/gl.h>'
put CoreClasses/Fonts/GlyphText.h '// #include <GL/glext.h> is for the layer'
if ! out=$("$check" "$tree" 2>&1); then
  printf 'a tree without calls outside the layer failed:\n%s\n' "$out"
  exit 1
fi

# Each kind of call the check reports: file, its line, the report.
want=""
while IFS='|' read -r file line report; do
  [ -n "$file" ] || continue
  put "$file" "$line"
  want=$(printf '%s\n%s' "$want" "$report")
done <<'TABLE'
Classes/World/AdventureLevel/Water.cpp|    glBindTexture(GL_TEXTURE_2D, t);|Classes/World/AdventureLevel/Water.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
CoreClasses/Bitmap/Upload.cpp|    if(ok) aglGenerateMipmap (GL_TEXTURE_2D);|CoreClasses/Bitmap/Upload.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Classes/World/VisualLevel/Radar.h|inline void Lock() { glStencilMask(0); }|Classes/World/VisualLevel/Radar.h:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Managers/Game/MapManager.cpp|x=1;glColor4f(1, 1, 1, 1);|Managers/Game/MapManager.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Classes/World/TextLevel/TextLevelDraw.inc|    glDisable(GL_BLEND);|Classes/World/TextLevel/TextLevelDraw.inc:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Fade.cpp|    void (*clear)(unsigned) = &glClear; clear(0);|Classes/GUI/Menu/Fade.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Blend.cpp|    auto blend = aglBlendEquation;|Classes/GUI/Menu/Blend.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Mip.cpp|    PFNGLGENERATEMIPMAPPROC mip = nullptr;|Classes/GUI/Menu/Mip.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Fetch.cpp|    void* p = SDL_GL_GetProcAddress(name);|Classes/GUI/Menu/Fetch.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
ZBoot/Boot.cpp|    if(awglSwapIntervalEXT) awglSwapIntervalEXT(1);|ZBoot/Boot.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Menu.h|#include <GL/gl.h>|Classes/GUI/Menu/Menu.h:1: OpenGL header included outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Entry.cpp|#include "Managers/System/GLEntryPoints.h"|Classes/GUI/Menu/Entry.cpp:1: OpenGL header included outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Guard.cpp|  #  include "GLGuard.h"|Classes/GUI/Menu/Guard.cpp:1: OpenGL header included outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Sdl.cpp|#include <SDL2/SDL_opengl.h>|Classes/GUI/Menu/Sdl.cpp:1: OpenGL header included outside the drawing layer (Managers/System/Draw2D.h)
Classes/GUI/Menu/Ext.inc|#include "GL/glext.h"|Classes/GUI/Menu/Ext.inc:1: OpenGL header included outside the drawing layer (Managers/System/Draw2D.h)
Managers/System/OptionsManager.cpp|    glGetIntegerv(GL_RED_BITS, &red);|Managers/System/OptionsManager.cpp:1: OpenGL called outside the drawing layer (Managers/System/Draw2D.h)
Managers/System/LoadInterrupt.cpp|#include "Managers/System/GLEntryPoints.h"|Managers/System/LoadInterrupt.cpp:1: OpenGL header included outside the drawing layer (Managers/System/Draw2D.h)
TABLE
want=$(printf '%s\n' "$want" | sed '/^$/d' | sort)
got=$(run)
if [ "$got" != "$want" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$want" "$got"
  exit 1
fi
if "$check" "$tree" >/dev/null 2>&1; then
  echo "the check passed a tree with calls outside the layer"
  exit 1
fi
echo "gl call check: each call and OpenGL header outside the layer reported"
