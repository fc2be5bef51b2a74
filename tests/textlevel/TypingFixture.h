// A typing battle over a real Lua state (for the stand-in fonts), a data
// library holding blank stand-ins for the battle's images, and a control
// manager over a fake keyboard that the test types on, one key a tick.
#pragma once

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "TestWidgets.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombat.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace typingtest
{
inline const char* const kImagePaths[] = {
    "Root/Images/TxtAdv/UI/CombatWordBorderCard",
    "Root/Images/AdventureUI/Dialogue/BorderCard",
    "Root/Images/AdventureUI/Dialogue/TextAdventureMapParts",
    "Root/Images/AdventureUI/Dialogue/TextAdventureScrollbar",
    "Root/Images/AdventureUI/Dialogue/PopupBorderCard",
    "Root/Images/AdventureUI/Dialogue/TextInput",
};
inline const char* const kFontAliases[] = {"Typing Combat Header", "Typing Combat Medium", "Typing Combat Command"};
constexpr int kLetterWidth = 10;
constexpr const char* kEnemyImage = "Root/Images/TxtAdv/Enemies/Slime";
constexpr const char* kPortrait = "Root/Images/TxtAdv/Portraits/Hero";

inline std::vector<std::string> gSounds;
inline void RecordSound(int kind, const char* name) { gSounds.push_back(std::string(kind ? "music:" : "") + name); }
inline int CountSound(const std::string& name)
{
    int count = 0;
    for(const std::string& s : gSounds)
        if(s == name) count++;
    return count;
}

class TypingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        srand(99);
        gSounds.clear();
        CombatAudio::SetSinkForTests(&RecordSound);
        mControls = quilltest::InstallFakeControls(mLua.Installed());
        DataLibrary* library = DataLibrary::Fetch();
        for(const char* path : kImagePaths)
        {
            library->AddPath(path);
            quilltest::RegisterBlankImage(path, 45, 45);
        }
        library->AddPath(kEnemyImage);
        quilltest::RegisterBlankImage(kEnemyImage, 100, 120);
        library->AddPath(kPortrait);
        quilltest::RegisterBlankImage(kPortrait, 90, 140);
        library->AddPath("Root/Images/TxtAdv/UI/FontSheet");
        AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/TxtAdv/UI/FontSheet", 256, 64);
        std::vector<const char*> aliases(std::begin(kFontAliases), std::end(kFontAliases));
        if(mWithFonts)
            ASSERT_NE(quilltest::RegisterFixedWidthFont(mLua.Dir(), sheet, "Typing Test Font", kLetterWidth, aliases),
                      nullptr);
        mCombat.reset(new TypingCombat());
    }
    void TearDown() override
    {
        mCombat.reset();
        CombatAudio::SetSinkForTests(nullptr);
    }

    // A battle as the level starts it: stats, words, enemies, difficulty,
    // then the first attack turn.
    void StartBattle(int difficulty, std::vector<const char*> attackWords, std::vector<const char*> defendWords,
                     int playerHP = 20, int playerAttack = 5)
    {
        mCombat->Initialize();
        mCombat->SetPlayerStats(playerHP, 20, playerAttack, 3, 7, kPortrait);
        for(const char* w : attackWords) mCombat->RegisterAttackWord(w);
        for(const char* w : defendWords) mCombat->RegisterDefendWord(w);
        mCombat->SetDifficulty(difficulty);
    }

    // One logic tick; key (a letter, or 0 for none) is pressed this tick and
    // released before the next.
    void Tick(char key = 0)
    {
        int code = key ? 4 + (key - 'a') : -1; // the fake keyboard names 4..29 "A".."Z"
        if(code >= 0) mControls->InformOfPress(code, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mCombat->Update();
        mControls->PostUpdate();
        if(code >= 0) mControls->InformOfRelease(code, cxNotFromDevice, cxNotFromDevice);
    }
    void Ticks(int n)
    {
        for(int i = 0; i < n; i++) Tick();
    }
    void Type(const std::string& text)
    {
        for(char c : text) Tick(c);
    }
    // Runs the battle's and the turn's lead-ins, so the next tick takes input.
    void RunToInput()
    {
        int guard = 0;
        while((mCombat->GetPhase() == TYPING_PHASE_LEADIN || mCombat->GetTurnLeadIn() <= 89) && guard++ < 400) Tick();
        ASSERT_EQ(mCombat->GetPhase(), TYPING_PHASE_BATTLE);
    }
    // Ticks until the turn's clock has run out and its results are tallied.
    void RunToResults()
    {
        int guard = 0;
        while(!mCombat->IsInResults() && guard++ < 1000) Tick();
        ASSERT_TRUE(mCombat->IsInResults());
    }
    std::vector<std::string> Offered()
    {
        std::vector<std::string> words;
        AmberLinkedList* list = mCombat->GetOfferedWords();
        for(int i = 0; i < list->GetListSize(); i++) words.push_back(list->GetNameOfElementBySlot(i));
        return words;
    }
    std::vector<std::string> Completed()
    {
        std::vector<std::string> words;
        AmberLinkedList* list = mCombat->GetCompletedWords();
        for(int i = 0; i < list->GetListSize(); i++) words.push_back(list->GetNameOfElementBySlot(i));
        return words;
    }

    bool mWithFonts = true;
    quilltest::LuaTestState mLua;
    ControlManager* mControls = nullptr;
    std::unique_ptr<TypingCombat> mCombat;
};
}
