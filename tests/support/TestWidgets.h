// Stand-in resources for widget tests without a display: blank bitmaps and
// bitmap fonts of known, fixed character widths, registered in the data
// library as the widgets look them up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AmberBitmap;
class AmberFont;

namespace quilltest
{
class ScratchDir;

// A bitmap of that size with no pixels, registered at path (whose folder
// must already be a data-library path; the test fails where the library
// does not take it).
AmberBitmap* RegisterBlankImage(const char* path, int width, int height);

// An image of that size filled with one opaque colour, stored flipped when
// asked (display tests: it is uploaded, so it needs the harness's window). The
// caller owns it.
AmberBitmap* MakeFlatImage(int width, int height, uint8_t red, uint8_t green, uint8_t blue, bool flipped = false);

// The same image (not flipped) registered at path, in place
// of what the path held, its folder made first; the library owns it.
AmberBitmap* RegisterFlatImage(const char* path, int width, int height, uint8_t red, uint8_t green, uint8_t blue);

// A bitmap font over sheet whose printable characters are width wide, the
// space half that, and whose lines are 12 high; registered under name and
// each alias. Its width script is written into folder. Needs the Lua
// manager (a LuaTestState). Null when registration failed.
// The line height of a font RegisterFixedWidthFont makes.
constexpr float kFixedFontLineHeight = 12.0f;
AmberFont* RegisterFixedWidthFont(const ScratchDir& folder, AmberBitmap* sheet, const std::string& name, int width,
                                  const std::vector<const char*>& aliases);
}
