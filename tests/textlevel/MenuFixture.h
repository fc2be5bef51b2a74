// The text adventure's menus without a display: a scratch game folder with a
// Lua state, the options manager, a map manager and controls over the fake
// input platform; blank images and fixed-width fonts (10 pixels a letter)
// at every path the title, the options screen and the deck editor look up;
// every sound they play is recorded. A recording script keeps each argument
// it is run with in the Lua table gxArgs.
#pragma once

#include "ControlFixture.h"
#include "SaveFixture.h"
#include "TestWidgets.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace menutest
{
inline std::vector<std::string> gSounds;
inline void RecordSound(int, const char* name) { gSounds.push_back(name); }
inline std::string LastSound() { return gSounds.empty() ? std::string() : gSounds.back(); }

inline const char* const kFontAliases[] = {
    "Loomgrave Title Large", "Loomgrave Title Medium", "Text Lev Options Header", "Text Lev Options Main",
    "Deck Editor Header",    "Deck Editor Main",       "Deck Editor Small",       "Deck Editor Button",
};

inline std::vector<std::string> ImagePaths()
{
    std::vector<std::string> paths;
    for(int i = 0; i < 7; i++) paths.push_back("Root/Images/Glasshollow/Title/Layer" + std::to_string(i));
    for(const char* name : {"Backing", "BtnBack", "BtnCancel", "BtnSave", "BtnEndings", "Confirm"})
        paths.push_back(std::string("Root/Images/Glasshollow/TxtOptions/") + name);
    for(const char* name : {"Backing", "HelpInlay", "ButtonCancel", "ButtonReset", "ButtonSave", "ButtonSmallAdd",
                            "ButtonSmallSub", "ButtonQuestion"})
        paths.push_back(std::string("Root/Images/AdventureUI/DeckEd/") + name);
    for(const char* name : {"Water", "Fire", "Wind", "Earth", "Life", "Death", "Attack", "Defend", "And", "Of"})
        paths.push_back(std::string("Root/Images/Glasshollow/Combat/Card_") + name);
    return paths;
}

class MenuFixture : public ::testing::Test
{
protected:
    static constexpr int cxLetter = 10;

    void SetUp() override
    {
        memset(quilltest::gxFakeKeyboard, 0, sizeof(quilltest::gxFakeKeyboard));
        gSounds.clear();
        CombatAudio::SetSinkForTests(&RecordSound);
        fx.emplace(quilltest::SaveFixture::Input::Fake);
        quilltest::Managers& m = fx->Installed();
        m.Preserve(AudioManager::xMusicVolume);
        m.Preserve(AudioManager::xSoundVolume);
        m.Preserve(MapManager::xOnlyOneGame);
        m.Set(&Global::mQuit, static_cast<uint8_t>(0));
        if(withResources) RegisterResources();
        fx->lua.Dir().Write("Record.lua", "gxArgs = gxArgs or {}\n"
                                          "gxArgs[#gxArgs + 1] = tostring(LM_GetScriptArgument(0))\n");
    }
    void TearDown() override
    {
        if(fx) fx->maps->ReceiveLevel(nullptr);
        fx.reset();
        CombatAudio::SetSinkForTests(nullptr);
    }
    void RegisterResources()
    {
        DataLibrary* library = DataLibrary::Fetch();
        for(const std::string& path : ImagePaths())
        {
            library->AddPath(path.c_str());
            quilltest::RegisterBlankImage(path.c_str(), 32, 32);
        }
        library->AddPath("Root/Images/TxtAdv/Test/Sheet");
        AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/TxtAdv/Test/Sheet", 256, 64);
        std::vector<const char*> aliases(std::begin(kFontAliases), std::end(kFontAliases));
        ASSERT_NE(quilltest::RegisterFixedWidthFont(fx->lua.Dir(), sheet, "Menu Test Font", cxLetter, aliases),
                  nullptr);
    }

    ControlManager* Controls() { return fx->controls; }
    std::string Script(const char* name) { return fx->Root() + "/" + name; }

    // What the recording script was run with, in order.
    std::vector<std::string> Args()
    {
        std::vector<std::string> out;
        lua_State* L = LuaManager::Fetch()->GetLuaState();
        lua_getglobal(L, "gxArgs");
        if(lua_istable(L, -1))
            for(int i = 1;; i++)
            {
                lua_rawgeti(L, -1, i);
                if(lua_isnil(L, -1))
                {
                    lua_pop(L, 1);
                    break;
                }
                out.push_back(lua_tostring(L, -1));
                lua_pop(L, 1);
            }
        lua_pop(L, 1);
        return out;
    }

    // One logic tick of the controls, the map manager and the extra work.
    template <class F>
    void Tick(int n, F&& extra)
    {
        for(int i = 0; i < n; i++)
        {
            Controls()->Update(1, 0);
            fx->maps->Update();
            extra();
            Controls()->PostUpdate();
        }
    }
    void Tick(int n = 1)
    {
        Tick(n, [] {});
    }
    void MoveMouse(float x, float y)
    {
        Controls()->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), 0);
    }
    // A press of a mouse button at the point, then its release, one tick each.
    template <class F>
    void Click(float x, float y, F&& extra, bool right = false)
    {
        const int button = right ? quilltest::keys::kMouseRight : quilltest::keys::kMouseLeft;
        MoveMouse(x, y);
        Controls()->InformOfPress(cxNotFromDevice, button, cxNotFromDevice);
        Tick(1, extra);
        Controls()->InformOfRelease(cxNotFromDevice, button, cxNotFromDevice);
        Tick(1, extra);
    }
    void Click(float x, float y, bool right = false)
    {
        Click(
            x, y, [] {}, right);
    }

    bool withResources = true;
    std::optional<quilltest::SaveFixture> fx;
};
}
