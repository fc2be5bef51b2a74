// A word-card battle with every font and image of its screen registered as
// blank stand-ins (so the layout and floating texts run), the battle sounds
// recorded, and helpers to make cards and lay sentences.
#pragma once

#include "LuaTestState.h"

#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AmberBitmap;

namespace wordtest
{
// Sounds and music the battle asked for, in order ("music:" before music).
std::vector<std::string>& Sounds();
int CountSound(const char* name);

// A card of a battle as a test writes it: kind letter, severity, elements.
//   'A' attack, 'D' defend, 'E' element, 'O' Of, 'N' And.
struct CardRecipe
{
    char mKind;
    int mSeverity = 1;
    uint8_t mElements = 0;
    const char* mText = nullptr; // null: a text made from the kind
};

class WordCombatTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a card in the deck and answers it.
    WordCard* MakeCard(const CardRecipe& recipe);
    WordCard* MakeCard(char kind, int severity = 1, uint8_t elements = 0);
    // The enemy of most tests: 50 of 50 hit points, one slow attack.
    void AddEnemy(int hitPoints = 50, std::vector<int> weaknesses = {});
    // Lets every card finish its slide.
    void SettleCards();
    // Ticks the battle n times without a mouse click.
    void Ticks(int n);
    AmberBitmap* Image(const char* name);

    quilltest::LuaTestState mLua;
    WordCombat* mCombat = nullptr;
};

// The number of a card's kind letter, as the script gives it.
int CardTypeOf(char kind);
}
