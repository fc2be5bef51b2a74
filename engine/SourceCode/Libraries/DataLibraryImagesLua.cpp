// The data library's image and palette functions: images and palettes read
// from the open lump archive and registered at data-library paths.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Palette/AmberPalette.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaArgs.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"

#include <lua.hpp>

#include <cstdio>

namespace
{
const char* const kDummyPath = "Root/Images/System/System/DummyPixel";

using luaargs::ToText;

// Like the other functions here, it returns 0 because it leaves no results for Lua.
int Hook_DL_LoadBitmap(lua_State* L)
{
    if(!luabind::HasArgs(L, "DL_LoadBitmap", luabind::Exactly(2))) return 0;
    DataLibrary* library = DataLibrary::Fetch();
    const char* path = ToText(L, 2);
    if(!library || !path) return 0;
    // A file that is not there leaves an empty image; the line says which
    // file the script asked for, and where.
    const char* file = ToText(L, 1);
    // The file is opened only to see whether it is there and closed at once; the image constructor
    // does the loading. A missing name skips fopen, which must not be given null. After the
    // message the work goes on, so the path still receives an image.
    if(FILE* opened = file ? fopen(file, "rb") : nullptr) fclose(opened);
    else
        DebugManager::ForcePrint("DL_LoadBitmap:  Failed, no image file %s for %s.%s\n", file ? file : "nil", path,
                                 LuaCallerLocation().c_str());
    // A path the library refuses leaves the image with us.
    auto* bitmap = new AmberBitmap(file);
    // If the path is already taken this answers true and destroys the new image, so the resident
    // stays and no message appears. Only a false answer leaves the image to be deleted here.
    if(!library->RegisterPointer(path, bitmap, &AmberBitmap::DeleteThis))
    {
        DebugManager::ForcePrint("DL_LoadBitmap:  Failed, no library folder can hold %s.\n", path);
        delete bitmap;
    }
    return 0;
}

int Hook_DL_ExtractBitmap(lua_State* L)
{
    if(!luabind::HasArgs(L, "DL_ExtractBitmap", luabind::AtLeast(2))) return 0;
    // Only the number of arguments counts: a third argument of nil or false still asks for the
    // padded image.
    const int args = lua_gettop(L);
    DataLibrary* library = DataLibrary::Fetch();
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    const char* name = ToText(L, 1);
    const char* path = ToText(L, 2);
    if(!library || !path || !name) return 0;
    void* resident = library->GetEntry(path);
    bool holdsDummy = resident && resident == library->GetEntry(kDummyPath);
    // A real image ends the call quietly before the archive is searched, so repeating an
    // extraction is cheap.
    if(resident && !holdsDummy) return 0;

    AmberBitmap* bitmap = nullptr;
    if(lumps) bitmap = args >= 3 ? lumps->GetPaddedTileImage(name) : lumps->GetImage(name);
    if(!bitmap)
    {
        DebugManager::ForcePrint("DL_ExtractBitmap:  Failed, no Bitmap named %s found.%s\n", name,
                                 LuaCallerLocation().c_str());
        return 0;
    }
    if(holdsDummy) library->RemovePointer(path);
    if(!library->RegisterPointer(path, bitmap, &AmberBitmap::DeleteThis))
    {
        DebugManager::ForcePrint("DL_ExtractBitmap:  Failed, no library folder can hold %s.\n", path);
        delete bitmap;
    }
    return 0;
}

int Hook_DL_ExtractDummyBitmap(lua_State* L)
{
    if(!luabind::HasArgs(L, "DL_ExtractDummyBitmap", luabind::AtLeast(1))) return 0;
    DataLibrary* library = DataLibrary::Fetch();
    const char* path = ToText(L, 1);
    if(!library || !path || library->GetEntry(path)) return 0;
    void* dummy = library->GetEntry(kDummyPath);
    if(dummy && !library->RegisterPointer(path, dummy, &DontDeleteThis))
        DebugManager::ForcePrint("DL_ExtractDummyBitmap:  Failed, no library folder can hold %s.%s\n", path,
                                 LuaCallerLocation().c_str());
    return 0;
}

int Hook_DL_ReportBitmap(lua_State* L)
{
    if(!luabind::HasArgs(L, "DL_ReportBitmap", luabind::AtLeast(1))) return 0;
    DataLibrary* library = DataLibrary::Fetch();
    const char* path = ToText(L, 1);
    // No library, no path and no entry all come out as null and are reported as "does not exist",
    // as is an entry of another kind such as a palette.
    void* entry = library && path ? library->GetEntry(path) : nullptr;
    // Only an entry that is an image is reported as one.
    if(entry && KindOfObject(entry) == ObjectKind::Bitmap)
    {
        auto* bitmap = static_cast<AmberBitmap*>(entry);
        DebugManager::ForcePrint("Bitmap %s exists, %i x %i\n", path, bitmap->GetWidth(), bitmap->GetHeight());
    }
    else
    {
        DebugManager::ForcePrint("Bitmap %s does not exist.\n", path ? path : "nil");
    }
    return 0;
}

int Hook_DL_ExtractPalette(lua_State* L)
{
    if(!luabind::HasArgs(L, "DL_ExtractPalette", luabind::Exactly(2))) return 0;
    DataLibrary* library = DataLibrary::Fetch();
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    const char* name = ToText(L, 1);
    const char* path = ToText(L, 2);
    if(!library || !path || !name) return 0;
    // Unlike DL_ExtractBitmap, this does not look at the path beforehand. On a taken path the
    // palette is still fetched, then destroyed by RegisterPointer, and the resident stays.
    AmberPalette* palette = lumps ? lumps->GetPalette(name) : nullptr;
    if(!palette)
    {
        DebugManager::ForcePrint("DL_ExtractPalette:  Failed, no Palette named %s found.\n", name);
        return 0;
    }
    if(!library->RegisterPointer(path, palette, &AmberPalette::DeleteThis))
    {
        DebugManager::ForcePrint("DL_ExtractPalette:  Failed, no library folder can hold %s.%s\n", path,
                                 LuaCallerLocation().c_str());
        // A refused palette is still ours, so it goes through the same deleter the library would
        // have used.
        AmberPalette::DeleteThis(palette);
    }
    return 0;
}

// Each row gives the script name, the function, its argument summary and its help text. A new
// function needs a row here to reach scripts, and its name should match the one it passes to
// HasArgs.
const LuaHook kImageHooks[] = {
    {"DL_LoadBitmap", &Hook_DL_LoadBitmap, "file: text, path: text -> nothing",
     "Loads the image file and stores it at that library path (an empty image, with an error line, when the file is "
     "missing)."},
    {"DL_ExtractBitmap", &Hook_DL_ExtractBitmap, "lump: text, path: text [, padded: any] -> nothing",
     "Stores the image lump of that name from the open archive at the library path, padded as a tile when a third "
     "argument is given; a path that already holds an image (other than the stand-in) is left as it is."},
    {"DL_ExtractDummyBitmap", &Hook_DL_ExtractDummyBitmap, "path: text -> nothing",
     "Makes the library path show the shared stand-in image, unless the path already holds something."},
    {"DL_ReportBitmap", &Hook_DL_ReportBitmap, "path: text -> nothing",
     "Prints whether an image is at that library path, and its size."},
    {"DL_ExtractPalette", &Hook_DL_ExtractPalette, "lump: text, path: text -> nothing",
     "Stores the palette lump of that name from the open archive at the library path."},
};
}

// Needs no library to exist yet, since each function fetches it when called.
void DataLibrary::HookImagesToLuaState(lua_State* L) { RegisterHookTable(L, kImageHooks); }
