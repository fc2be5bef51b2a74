/*
 * Drives a real text level from test code: SetUp installs the fake controls, then a map manager,
 * then the blank skin and fonts, and MakeLevel builds the level on top of these by running a
 * script. The input helpers change the fake controls and then call Tick, which lets the active
 * level see that state for one update. Log and Newest copy the resulting texts out for comparison.
 */
#include "TextLevelFixture.h"

#include "TestWidgets.h"

#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace quilltest
{
namespace
{
// Letters run from 4 and digits from 30, with '0' after '9': 'c' gives 4 + 2 = 6, '9' gives 38 and
// '0' gives 39. Any other character, capitals included, comes out as the space key.
int Scancode(char c)
{
    if(c >= 'a' && c <= 'z') return 4 + (c - 'a');
    if(c >= '1' && c <= '9') return 30 + (c - '1');
    if(c == '0') return 39;
    return 44; // space
}
}

void TextLevelFixture::SetUp()
{
    memset(gxFakeKeyboard, 0, sizeof(gxFakeKeyboard));
    mControls = InstallFakeControls(mLua.Installed());
    mLua.Installed().Make(&Global::mMapManager);
    RegisterSkin();
}

void TextLevelFixture::TearDown()
{
    // Runs while mLua still exists, since members are destroyed only after TearDown.
    if(MapManager* maps = MapManager::Fetch()) maps->ReceiveLevel(nullptr);
}

void TextLevelFixture::RegisterSkin()
{
    DataLibrary* library = DataLibrary::Fetch();
    for(const char* folder :
        {"Root/Images/AdventureUI/Dialogue/", "Root/Images/Glasshollow/Combat/", "Root/Images/Glasshollow/Overlays/",
         "Root/Images/TxtAdv/Navigation/", "Root/Images/Test/Fonts/"})
        library->AddPath(folder);
    // Two prefixes by nine names make 18 images, such as
    // "Root/Images/AdventureUI/Dialogue/SW|TextInput".
    for(const char* prefix : {"SW|", "LG|"})
        for(const char* name :
            {"TextAdventureMapParts", "TextAdventureScrollbar", "PopupBorderCard", "TextInput", "TextInputDark",
             "Mask_WorldRender", "Mask_TextRender", "Mask_CharacterRender", "Mask_LocalityRender"})
            RegisterBlankImage((std::string("Root/Images/AdventureUI/Dialogue/") + prefix + name).c_str(), 8, 8);
    for(const char* name : {"Combat/Bar_Heart", "Combat/Bar_Half", "Combat/Bar_Empty", "Overlays/Move",
                            "Overlays/DoorH", "Overlays/DoorV"})
        RegisterBlankImage((std::string("Root/Images/Glasshollow/") + name).c_str(), 8, 8);
    for(const char* name :
        {"Look", "North", "Up", "West", "Wait", "East", "Think", "South", "Down", "ZoomBar", "ZoomTick"})
        RegisterBlankImage((std::string("Root/Images/TxtAdv/Navigation/") + name).c_str(), 48, 48);
    // Filed under a full path, so the library frees it with the rest.
    AmberBitmap* sheet = RegisterBlankImage("Root/Images/Test/Fonts/Sheet", 8, 12);
    RegisterFixedWidthFont(mLua.Dir(), sheet, "Test Log Font", 8, {"Text Level Medium", "Text Level Large"});
}

TextLevel* TextLevelFixture::MakeLevel(const std::string& handler)
{
    std::string source = "TL_Create() TL_SetProperty(\"Construct Loomgrave\")";
    if(!handler.empty())
    {
        mLua.Dir().Write("Handler.lua", handler);
        source += " TL_SetProperty(\"String Handler Path\", \"" + mLua.Dir().File("Handler.lua") + "\")";
    }
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value; the null check below is needed for the same reason.
    EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
    TextLevel* level = Level();
    EXPECT_NE(level, nullptr);
    if(level) EXPECT_TRUE(level->IsConstructed());
    return level;
}

void TextLevelFixture::Tick(int n)
{
    // The level updates between the controls' Update and PostUpdate. Without a map manager or an
    // active level the controls still advance.
    for(int i = 0; i < n; i++)
    {
        mControls->Update(1, 0);
        if(MapManager* maps = MapManager::Fetch())
            if(RootLevel* level = maps->GetActiveLevel()) level->Update();
        mControls->PostUpdate();
    }
}

// Takes two ticks, so the same letter twice in a row, as in "look", arrives as two presses.
void TextLevelFixture::TapKey(int scancode)
{
    mControls->InformOfPress(scancode, cxNotFromDevice, cxNotFromDevice);
    Tick();
    mControls->InformOfRelease(scancode, cxNotFromDevice, cxNotFromDevice);
    Tick();
}

void TextLevelFixture::TypeLine(const std::string& text)
{
    for(char c : text) TapKey(Scancode(c));
    TapKey(keys::kKeyEnter);
}

void TextLevelFixture::Click(float x, float y)
{
    // The position is set before the press, so the tick that sees the button down sees the new
    // point. Fractions are cut off: 10.9 becomes 10.
    mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), cxKeepMouseZ);
    mControls->InformOfPress(cxNotFromDevice, keys::kMouseLeft, cxNotFromDevice);
    Tick();
    mControls->InformOfRelease(cxNotFromDevice, keys::kMouseLeft, cxNotFromDevice);
    Tick();
}

std::vector<std::string> TextLevelFixture::Log()
{
    std::vector<std::string> out;
    if(TextLevel* level = Level())
        for(const TextLogLine& line : level->GetLog()) out.push_back(line.mText);
    return out;
}

std::vector<std::string> TextLevelFixture::Newest(size_t count)
{
    std::vector<std::string> all = Log();
    // Log is newest first, so cutting the tail drops the oldest lines: {c, b, a} with count 2
    // becomes {b, c}. A count above the log's size returns all of it.
    if(all.size() > count) all.resize(count);
    std::reverse(all.begin(), all.end());
    return all;
}
}
