// A tile-map level opened from lumps as the map loader opens one, for the
// display tests that draw a small map: the lumps are written into the
// harness's folder, opened in an archive and parsed by a new adventure level
// that the map manager then owns.
#pragma once

#include "MapLumps.h"
#include "TestWidgets.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace maplumps
{
// Writes the lumps to dir/MapData.alf, opens it in archive and sets level to
// a new adventure level parsed from it and handed to the map manager.
inline ::testing::AssertionResult OpenLevel(const std::string& dir, const std::vector<quilltest::LumpSpec>& lumps,
                                            AmberLumpManager& archive, AdventureLevel*& level)
{
    const std::string path = dir + "/MapData.alf";
    if(!Write(path, lumps)) return ::testing::AssertionFailure() << "the map lumps were not written to " << path;
    if(!archive.Open(path.c_str())) return ::testing::AssertionFailure() << "the archive " << path << " did not open";
    level = new AdventureLevel();
    MapManager::Fetch()->ReceiveLevel(level);
    level->ParseFile(&archive);
    return ::testing::AssertionSuccess();
}

// What the level's own interface draws with: the system white pixel and a
// fixed-width font registered as fontName and as the level's interface font.
inline ::testing::AssertionResult RegisterLevelInterface(const quilltest::ScratchDir& folder,
                                                         const std::string& fontName)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return ::testing::AssertionFailure() << "no data library";
    library->AddPath("Root/Images/System/System/");
    AmberBitmap* white = quilltest::RegisterBlankImage("Root/Images/System/System/WhitePixel", 1, 1);
    if(!white) return ::testing::AssertionFailure() << "the white pixel was not registered";
    if(!quilltest::RegisterFixedWidthFont(folder, white, fontName, 8, {"Adventure Level UI"}))
        return ::testing::AssertionFailure() << "the font " << fontName << " was not registered";
    return ::testing::AssertionSuccess();
}
}
