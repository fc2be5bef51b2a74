/*
 * Builds bitmaps and fonts in memory and registers them in the data library, so that code which
 * looks resources up by path or name finds them without asset files. The flat-image pair shares
 * one builder: the unregistered image belongs to the caller, the registered one to the library.
 * The font helper writes a Lua script of glyph sizes and runs it on a new font.
 */
#include "TestWidgets.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace quilltest
{
AmberBitmap* RegisterBlankImage(const char* path, int width, int height)
{
    auto* image = new AmberBitmap();
    image->SetSizes(width, height);
    image->SetTrueSizes(width, height);
    // An image the library does not take is nobody's to free.
    if(!DataLibrary::Fetch()->RegisterPointer(path, image, &AmberBitmap::DeleteThis))
        ADD_FAILURE() << "the data library did not take a blank image at \"" << (path ? path : "(null)")
                      << "\": it needs five parts, Root/Section/Catalogue/Heading/Entry, under an added path";
    return image;
}

AmberBitmap* MakeFlatImage(int width, int height, uint8_t red, uint8_t green, uint8_t blue, bool flipped)
{
    // The cast comes first so that the product is worked out in size_t. A 2 by 2 image takes 16
    // bytes, four for each pixel.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for(size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
        pixels[i + 3] = 255;
    }
    auto* image = new AmberBitmap(pixels.data(), width, height);
    if(flipped) image->SetInternalFlip(true);
    return image;
}

AmberBitmap* RegisterFlatImage(const char* path, int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    AmberBitmap* image = MakeFlatImage(width, height, red, green, blue);
    DataLibrary* library = DataLibrary::Fetch();
    // The old entry goes first, so a test can register the same path twice.
    library->RemovePointer(path);
    library->AddPath(path);
    library->RegisterPointer(path, image, &AmberBitmap::DeleteThis);
    return image;
}

AmberFont* RegisterFixedWidthFont(const ScratchDir& folder, AmberBitmap* sheet, const std::string& name, int width,
                                  const std::vector<const char*>& aliases)
{
    // Fonts of equal width share this file, which holds the same text for each of them.
    const std::string file = "Widths" + std::to_string(width) + ".lua";
    std::string widths;
    for(int code = 33; code < 127; code++)
        widths +=
            "AmberFont_SetBitmapCharacter(" + std::to_string(code) + ", 0, 0, 8, 12, " + std::to_string(width) + ")\n";
    // Integer division: a width of 9 gives a space of 4.
    widths += "AmberFont_SetBitmapCharacter(32, 0, 0, 4, 12, " + std::to_string(width / 2) + ")\n";
    folder.Write(file, widths);
    auto* font = new AmberFont();
    font->SetInternalBitmap(sheet);
    font->RunVariableWidthScript(folder.File(file).c_str());
    DataLibrary* library = DataLibrary::Fetch();
    // A refused font returns before its aliases are tried.
    if(!library->RegisterFont(name.c_str(), font, "Null")) return nullptr;
    for(const char* alias : aliases) library->RegisterFontAlias(name.c_str(), alias);
    return font;
}
}
