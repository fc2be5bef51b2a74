/*
 * Starts and ends a word-card battle around each test and gives the tests short ways to make
 * cards, add enemies and pass time. SetUp fixes the random seed, routes the battle's sounds into
 * one shared list and registers blank images and a font before it creates the battle, because it
 * checks the battle's resources straight after. MakeCard and AddEnemy then fill that battle.
 * SettleCards moves just the cards, while Ticks runs the whole battle.
 */
#include "WordCombatFixture.h"

#include "TestWidgets.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"

#include <cstdlib>
#include <string>

namespace wordtest
{
std::vector<std::string>& Sounds()
{
    // One list serves the whole test program and outlives each test, so SetUp has to empty it.
    static std::vector<std::string> sounds;
    return sounds;
}

int CountSound(const char* name)
{
    int count = 0;
    for(const std::string& s : Sounds())
        if(s == name) count++;
    return count;
}

namespace
{
// Music is stored with its prefix and CountSound compares whole names, so a music track is counted
// only when asked for as "music:" plus its name.
void RecordSound(int kind, const char* name) { Sounds().push_back(std::string(kind ? "music:" : "") + name); }
}

int CardTypeOf(char kind)
{
    // Attack and defend share one card type; MakeCard tells them apart by the effect. An unlisted
    // letter, like 'N', gives And.
    switch(kind)
    {
    case 'A':
    case 'D': return WORDCARD_ACTION;
    case 'E': return WORDCARD_ELEMENT;
    case 'O': return WORDCARD_OF;
    default: return WORDCARD_AND;
    }
}

void WordCombatTest::SetUp()
{
    srand(1234);
    Sounds().clear();
    CombatAudio::SetSinkForTests(&RecordSound);
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath("Root/Images/Glasshollow/Combat/X");
    // Blank stand-ins with distinct sizes.
    for(int i = 0; i < WordCombat::cxResourceCount - 3; i++)
    {
        const std::string path = std::string("Root/Images/Glasshollow/Combat/") + WordCombat::cxImageNames[i];
        quilltest::RegisterBlankImage(path.c_str(), 40 + i, 20 + i);
    }
    library->AddPath("Root/Images/TxtAdv/Enemies/X");
    quilltest::RegisterBlankImage("Root/Images/TxtAdv/Enemies/Slime", 64, 64);
    AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/Glasshollow/Combat/TestSheet", 256, 64);
    ASSERT_NE(quilltest::RegisterFixedWidthFont(mLua.Dir(), sheet, "Word Test Font", 10,
                                                {"Word Combat Medium", "Word Combat Header", "Word Combat Cards"}),
              nullptr);
    mCombat = new WordCombat();
    ASSERT_TRUE(mCombat->AreResourcesReady());
    mCombat->Initialize();
    mCombat->SetTurnCombat();
}

void WordCombatTest::TearDown()
{
    delete mCombat;
    CombatAudio::SetSinkForTests(nullptr);
}

WordCard* WordCombatTest::MakeCard(const CardRecipe& recipe)
{
    int effect = recipe.mKind == 'D' ? WORDCARD_EFFECT_DEFEND : WORDCARD_EFFECT_ATTACK;
    // The default text takes the deck size before the card is added, so the first attack card
    // reads "A0".
    std::string text =
        recipe.mText ? recipe.mText : std::string(1, recipe.mKind) + std::to_string(mCombat->GetDeck()->GetListSize());
    mCombat->RegisterNewCard(CardTypeOf(recipe.mKind), effect, recipe.mSeverity, text.c_str(), recipe.mElements, false);
    return static_cast<WordCard*>(mCombat->GetDeck()->GetTail());
}

WordCard* WordCombatTest::MakeCard(char kind, int severity, uint8_t elements)
{
    CardRecipe recipe;
    recipe.mKind = kind;
    recipe.mSeverity = severity;
    recipe.mElements = elements;
    return MakeCard(recipe);
}

void WordCombatTest::AddEnemy(int hitPoints, std::vector<int> weaknesses)
{
    // The attack and the weaknesses go to the last enemy registered, so the enemy must come first.
    // The index in the vector is the element group.
    mCombat->RegisterEnemy(hitPoints, hitPoints, "Root/Images/TxtAdv/Enemies/Slime");
    mCombat->RegisterAttackToLastEnemy(1, 2, 600, 0);
    for(size_t group = 0; group < weaknesses.size(); group++)
        mCombat->RegisterWeaknessToLastEnemy(static_cast<int>(group), weaknesses[group]);
}

void WordCombatTest::SettleCards()
{
    // Updates the cards directly, so no battle time passes while they slide.
    for(int tick = 0; tick < 200; tick++)
    {
        for(int i = 0; i < mCombat->GetDeck()->GetListSize(); i++)
            static_cast<WordCard*>(mCombat->GetDeck()->GetElementBySlot(i))->Update();
        if(mCombat->GetAceCard()) mCombat->GetAceCard()->Update();
    }
}

void WordCombatTest::Ticks(int n)
{
    for(int i = 0; i < n; i++) mCombat->Update();
}

AmberBitmap* WordCombatTest::Image(const char* name)
{
    const std::string path = std::string("Root/Images/Glasshollow/Combat/") + name;
    return static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry(path.c_str()));
}
}
