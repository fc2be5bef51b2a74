/*
 * Builds the lasting parts of the battle once, resets and fills the changing parts for each fight,
 * and answers questions about both. The constructor makes the enemy field and the card lists, lays
 * out the screen and looks up the images, so a later battle only has to empty the lists and
 * replace mBattle. Health, enemies and shields are passed on to the field, while potions and the
 * ace card live in mBattle. Potions and cards must be set after Initialize, which wipes them, and
 * before Finalize, which deals the hand and turns hit points into hearts.
 */
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/AudioManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The order must match the bitmap fields of Resources after its three fonts, because
// ResolveResources pairs them by position: entry 2, Bar_Heart, fills rBarHeart. A name added or
// moved here needs the same change there.
const char* const WordCombat::cxImageNames[WordCombat::cxResourceCount - 3] = {
    "AttackBarFrame",
    "AttackBarFill",
    "Bar_Heart",
    "Bar_Shield",
    "Bar_ShieldOrbit",
    "Btn_Ace",
    "Btn_Act",
    "Btn_Draw",
    "Btn_Shuffle",
    "Btn_Shuffle_Highlight",
    "Btn_Surrender",
    "Btn_Potion",
    "Card_And",
    "Card_Of",
    "Card_AndOfHighlight",
    "Card_Attack",
    "Card_Death",
    "Card_Defend",
    "Card_Earth",
    "Card_Fire",
    "Card_Joker",
    "Card_Highlight",
    "Card_Life",
    "Card_Water",
    "Card_Wind",
    "ExpandableFrameL",
    "ExpandableFrameM",
    "ExpandableFrameR",
    "HealthBarFrame",
    "HealthBarFill",
    "Icon_Attack",
    "Icon_Death",
    "Icon_Defend",
    "Icon_Earth",
    "Icon_Fire",
    "Icon_Life",
    "Icon_Water",
    "Icon_Wind",
    "Static_WordDivider",
};

// Trailing zeros only pad the short rows, so a row may be read only up to its own enemy count: row
// 2 serves three enemies at 683, 409.8 and 956.2.
const float WordCombat::cxEnemyPositions[5][5] = {
    {683.0f, 0.0f, 0.0f, 0.0f, 0.0f},          {478.1f, 887.9f, 0.0f, 0.0f, 0.0f},
    {683.0f, 409.8f, 956.2f, 0.0f, 0.0f},      {546.4f, 819.6f, 273.2f, 1092.8f, 0.0f},
    {683.0f, 409.8f, 956.2f, 136.6f, 1229.4f},
};

WordCombat* (*WordCombat::xScriptTarget)() = nullptr;

namespace
{
// Hand slot positions: the middle first, then alternately right and left,
// spreading by 85 x a with a growing by 1.1 after each pair.
const float kHandSlotX[WordCombat::cxHandSlots] = {683.0f, 768.0f,  598.0f, 861.5f,  504.5f, 955.0f,
                                                   411.0f, 1048.5f, 317.5f, 1142.0f, 224.0f};
// The slots touch except for a gap of 30 before the action slot: slot 4 ends at 648 + 86 = 734 and
// slot 5 starts at 764. The wider slots 1, 3 and 6 are the ones that take connector cards.
const float kSlotLeft[WordCombat::cxSentenceSlots] = {300, 386, 474, 560, 648, 764, 850, 938};
const float kSlotWidth[WordCombat::cxSentenceSlots] = {86, 88, 86, 88, 86, 86, 88, 86};
}

WordCombat::WordCombat()
{
    mIndicatorList = new AmberLinkedList(true);
    mField = new CombatEnemyField();
    mDeck = new AmberLinkedList(true);
    // The hand and the two piles borrow their cards from the deck, so a card can pass between them
    // without being freed.
    mHand = new AmberLinkedList(false);
    mDrawPile = new AmberLinkedList(false);
    mDiscardPile = new AmberLinkedList(false);
    mBreakdownList = new AmberLinkedList(true);

    mColorWhite = QuillmossColor::MapRGBAI(255, 255, 255, 255);
    mElementColors[0] = QuillmossColor::MapRGBAI(231, 140, 0, 255);
    mElementColors[1] = QuillmossColor::MapRGBAI(0, 238, 55, 255);
    mElementColors[2] = QuillmossColor::MapRGBAI(76, 165, 38, 255);
    mElementColors[3] = QuillmossColor::MapRGBAI(211, 70, 0, 255);
    mElementColors[4] = QuillmossColor::MapRGBAI(255, 124, 255, 255);
    mElementColors[5] = QuillmossColor::MapRGBAI(32, 32, 32, 255);

    mActBtn.SetWH(600, 400, 159, 56);
    mDrawBtn.SetWH(1194, 627, 159, 56);
    mShuffleBtn.SetWH(1194, 690, 159, 56);
    mSurrenderBtn.SetWH(1195, 13, 159, 56);
    mPotionBtn.SetWH(185, 674, 42, 75);
    for(int i = 0; i < cxSentenceSlots; i++)
    {
        mSlotRects[i].SetWH(kSlotLeft[i], 458, kSlotWidth[i], 84);
        mSlotCenterX[i] = mSlotRects[i].mXCenter;
    }
    // Has to come after mField is created, since the images are handed on to it.
    ResolveResources();
}

WordCombat::~WordCombat()
{
    // The ace card is not in the deck list, so it needs its own delete. The borrowing lists then
    // go before the deck that owns their cards.
    delete mBattle.mAceCard;
    delete mHand;
    delete mDrawPile;
    delete mDiscardPile;
    delete mDeck;
    delete mIndicatorList;
    delete mField;
    delete mBreakdownList;
}

void WordCombat::ResolveResources()
{
    DataLibrary* library = DataLibrary::Fetch();
    mRes = Resources{};
    if(!library) return;
    mRes.rFontMedium = library->GetFont("Word Combat Medium");
    mRes.rFontHeader = library->GetFont("Word Combat Header");
    mRes.rFontCards = library->GetFont("Word Combat Cards");
    AmberBitmap** images = &mRes.rAttackBarFrame;
    for(int i = 0; i < cxResourceCount - 3; i++)
    {
        char path[128];
        snprintf(path, sizeof(path), "Root/Images/Glasshollow/Combat/%s", cxImageNames[i]);
        images[i] = library->GetBitmap(path);
    }
    mResourcesReady = VerifyStructure(&mRes, sizeof(mRes), sizeof(void*));
    mField->SetImages(mRes.rBarShield, mRes.rBarHeart);
    mField->SetResourcesReady(mResourcesReady);
}

// ---- Set-up ---------------------------------------------------------------------------------------
void WordCombat::Initialize()
{
    // The mode, the costs, the layout and the resources stay; the lists are emptied.
    delete mBattle.mAceCard;
    // The fresh Battle also overwrites the ace pointer and the sentence's borrowed pointers. So
    // the ace must be deleted beforehand, and no slot still points at a card when the deck is
    // emptied below.
    mBattle = Battle{};
    mField->Initialize();
    mIndicatorList->ClearList();
    mHand->ClearList();
    mDrawPile->ClearList();
    mDiscardPile->ClearList();
    mDeck->ClearList();
    mBreakdownList->ClearList();
}

void WordCombat::SetTurnCombat()
{
    mIsTurnMode = true;
    mAutoDraw = false;
}

void WordCombat::SetActiveCombat()
{
    mIsTurnMode = false;
    mAutoDraw = true;
}

void WordCombat::SetPlayerProperties(int hitPoints, int maximum, int potions)
{
    mField->SetHP(hitPoints, maximum);
    mBattle.mPotions = potions;
}

void WordCombat::Finalize()
{
    ShuffleDeck();
    mField->GainHearts(HeartsFor(mField->GetHP()), true);
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlayMusic("Glass|BattleTheme");
}

void WordCombat::RegisterEnemy(int hitPoints, int maximum, const char* imagePath)
{
    mField->RegisterEnemy(hitPoints, maximum, imagePath);
}

void WordCombat::RegisterAttackToLastEnemy(int weight, int damage, int delay, uint8_t flags)
{
    mField->RegisterAttackToLastEnemy(weight, damage, delay, flags);
}

void WordCombat::RegisterWeaknessToLastEnemy(int group, int value)
{
    mField->RegisterWeaknessToLastEnemy(group, value);
}

void WordCombat::GainShield(uint8_t elements) { mField->GainShield(elements); }

void WordCombat::GainHearts(int count, bool instant) { mField->GainHearts(count, instant); }

CombatEnemyPack* WordCombat::FirstEnemy() const { return mField->GetEnemy(0); }

// Halves the hit points and rounds up, so 7 gives 3 + 1 = 4 hearts. Adding the remainder after the
// division avoids the overflow that hitPoints + 1 could cause. Zero or negative input gives 0, and
// from 2001 on the row is held at 1000 with a warning.
int WordCombat::HeartsFor(int hitPoints)
{
    if(hitPoints < 1) return 0;
    const int hearts = hitPoints / 2 + hitPoints % 2;
    if(hearts <= cxMaxHearts) return hearts;
    fprintf(stderr, "WordCombat: Warning, %i hit points are shown as the first %i hearts only.\n", hitPoints,
            cxMaxHearts);
    return cxMaxHearts;
}

// ---- Reading ----------------------------------------------------------------------------------------
int WordCombat::GetPlayerHP() const { return mField->GetHP(); }
int WordCombat::GetPlayerHPMax() const { return mField->GetHPMax(); }
int WordCombat::GetEnemySlowdown() const { return mField->GetEnemySlowdown(); }
AmberLinkedList* WordCombat::GetEnemyList() const { return mField->GetEnemyList(); }

WordCard* WordCombat::GetSentenceCard(int slot) const
{
    if(slot < 0 || slot >= cxSentenceSlots) return nullptr;
    return mBattle.rSentence[slot];
}

// The markers belong to the card last passed to BuildDestinationMarkers, so recomputing the
// highlights of the hand changes them.
bool WordCombat::GetDestinationMarker(int slot) const
{
    if(slot < 0 || slot >= cxSentenceSlots) return false;
    return mBattle.mDestinationMarkers[slot];
}

float WordCombat::GetHandSlotX(int slot)
{
    if(slot < 0 || slot >= cxHandSlots) return kHandSlotX[0];
    return kHandSlotX[slot];
}

TwoDimensionReal WordCombat::GetSlotRect(int slot) const
{
    if(slot < 0 || slot >= cxSentenceSlots) return TwoDimensionReal{};
    return mSlotRects[slot];
}
