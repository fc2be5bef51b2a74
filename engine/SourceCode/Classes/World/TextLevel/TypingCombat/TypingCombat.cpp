/*
 * Runs a battle fought by typing words, in turns that alternate between attack and defence. Update
 * takes it on by one tick through a chain of tests, and the first that holds uses up the tick:
 * lead-in, end of battle, a dying enemy, the results, the turn's own lead-in, then the typing.
 * Typed letters complete offered words, completed words make the score, and Impact turns the score
 * into damage while the results are shown. Render draws from the same timers. Words must be
 * registered before a turn begins, since BeginTurn picks them.
 */
#include "Classes/World/TextLevel/TypingCombat/TypingCombat.h"
#include "Global/NumberFit.h"

#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "Classes/World/TextLevel/TextLevelFrame.h"
#include "Classes/World/TextLevel/TextLevelMasks.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Radians in one degree, rounded; a full 360 gives 6.28308.
constexpr float cxDegree = 0.017453f;
constexpr int cxLeadInTicks = 90;
constexpr int cxTurnLeadInTicks = 89; // input opens once the lead-in is above this
// The victory fade and the end letters' fade start after tick 65 and take 45 ticks, which adds up
// to this length.
constexpr int cxEndTicks = 110;
// Counted down to 0: RenderEnemies whitens the enemy above 30, fades it out in black above 20 and
// leaves its place empty for the rest.
constexpr int cxDeathTicks = 40;
// RenderRisingDamage eases over the same 30 ticks, so the two must change together.
constexpr int cxHitTicks = 30;
constexpr int cxMaxOffered = 5;
constexpr int cxMinPool = 5;
constexpr int cxFlyTicks = 30;
constexpr float cxPi = 3.14159265358979f;
// The timer bar's band across the canvas.
constexpr float cxTimerBarTop = 576.0f;
constexpr float cxTimerBarBottom = 608.0f;

// Borrowing lists only need a non-null data pointer; the names are the words.
int gxWordMarker = 0;

AmberBitmap* LookupImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && path ? library->GetBitmap(path) : nullptr;
}

AmberFont* LookupFont(const char* alias)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library ? library->GetFont(alias) : nullptr;
}

float TextWidth(AmberFont* font, const char* text)
{
    return font && text ? static_cast<float>(font->GetTextWidth(text)) : 0.0f;
}

float TextHeight(AmberFont* font) { return font ? static_cast<float>(font->GetTextHeight()) : 0.0f; }

// For a word's last letter b is the closing null, so callers may pass word[i + 1] without a length
// test.
float Advance(AmberFont* font, char a, char b)
{
    return font ? font->GetKerningBetween(static_cast<unsigned char>(a), static_cast<unsigned char>(b)) : 0.0f;
}

void SetText(char*& text, const char* value) { ResetString(text, value); }
}

// AddFlyingLetter makes the pack from raw memory, where no constructor runs, so this gives the
// fields their first values.
void FlyingLetterPack::Initialize() { *this = {}; }

// ---------------------------------------------------------------- construction

TypingCombat::TypingCombat()
    : mTextEntry(new StringEntry()), mEnemyList(new AmberLinkedList(true)), mAttackPool(new AmberLinkedList(false)),
      mDefendPool(new AmberLinkedList(false)), mOfferedWords(new AmberLinkedList(false)),
      mCompletedWords(new AmberLinkedList(false)), mFlyingLetters(new AmberLinkedList(true))
{
    mTextEntry->SetIgnoreMouse(true);
    SetText(mBonusText, "None");
    SetText(mTotalText, "None");

    bool debug = DebugManager::GetDebugFlag("TypingCombat");
    mRes.rHeaderFont = LookupFont("Typing Combat Header");
    mRes.rMediumFont = LookupFont("Typing Combat Medium");
    mRes.rCommandFont = LookupFont("Typing Combat Command");
    mRes.rWordBorderCard = LookupImage("Root/Images/TxtAdv/UI/CombatWordBorderCard");
    mRes.rBorderCard = LookupImage("Root/Images/AdventureUI/Dialogue/BorderCard");
    mRes.rMapParts = LookupImage("Root/Images/AdventureUI/Dialogue/TextAdventureMapParts");
    mRes.rScrollbar = LookupImage("Root/Images/AdventureUI/Dialogue/TextAdventureScrollbar");
    mRes.rPopupBorderCard = LookupImage("Root/Images/AdventureUI/Dialogue/PopupBorderCard");
    mRes.rTextInput = LookupImage("Root/Images/AdventureUI/Dialogue/TextInput");
    // RenderWordBorderCard draws nothing unless this is set. The text drawing doesn't ask for it
    // and tests its own font instead.
    mResourcesReady = VerifyStructure(&mRes, sizeof(mRes), sizeof(void*), debug);
}

TypingCombat::~TypingCombat()
{
    delete mTextEntry;
    delete mEnemyList;
    delete mAttackPool;
    delete mDefendPool;
    delete mOfferedWords;
    delete mCompletedWords;
    delete mFlyingLetters;
    free(mBonusText);
    free(mTotalText);
}

// Empties the word pools and the enemy list, so words and enemies have to be registered after this
// call. The player's stats and the difficulty lie outside mBattle and stay as they are.
void TypingCombat::Initialize()
{
    mBattle = Battle{};
    mEnemyList->ClearList();
    mAttackPool->ClearList();
    mDefendPool->ClearList();
    mOfferedWords->ClearList();
    mCompletedWords->ClearList();
    mTextEntry->SetString(nullptr);
}

void TypingCombat::SetDifficulty(int difficulty) { mDifficulty = difficulty < 0 ? 0 : difficulty > 2 ? 2 : difficulty; }

// An empty word could never be typed; it is not added.
void TypingCombat::RegisterAttackWord(const char* word)
{
    if(word && word[0]) mAttackPool->AddElementAsTail(word, &gxWordMarker);
}

void TypingCombat::RegisterDefendWord(const char* word)
{
    if(word && word[0]) mDefendPool->AddElementAsTail(word, &gxWordMarker);
}

// The current HP is stored as given, unlike the other numbers: zero or less brings the defeat on
// the first tick of the battle phase.
void TypingCombat::SetPlayerStats(int hp, int hpMax, int attack, int defence, int fifth, const char* portraitPath)
{
    mPlayerHP = hp;
    mPlayerHPMax = CombatAtLeastOne(hpMax);
    mPlayerAttack = CombatAtLeastOne(attack);
    mPlayerDefence = CombatAtLeastOne(defence);
    mPlayerFifth = CombatAtLeastOne(fifth);
    rPortrait = LookupImage(portraitPath);
}

// Refuses an enemy without HP or without an image path. An enemy whose image comes back null is
// still added: it can be struck and its attack counts in Impact, but RenderEnemies skips it. The
// list deletes the pack through DeleteThis.
void TypingCombat::RegisterEnemy(int hp, int attack, int defence, const char* imagePath)
{
    if(hp < 1 || !imagePath) return;
    CombatEnemyPack* enemy = CombatEnemyPack::Create();
    if(!enemy) return;
    enemy->mHP = hp;
    enemy->mHPMax = hp;
    enemy->mAttack = attack;
    enemy->mDefence = defence;
    enemy->rImage = LookupImage(imagePath);
    mEnemyList->AddElementAsTail("X", enemy, &CombatEnemyPack::DeleteThis);
}

// Slot 0 is the front enemy, the one Impact strikes and the one removed when its death has played
// out.
CombatEnemyPack* TypingCombat::GetEnemy(int slot)
{
    return static_cast<CombatEnemyPack*>(mEnemyList->GetElementBySlot(slot));
}

// ---------------------------------------------------------------- turns

void TypingCombat::BeginPlayerAttackTurn() { BeginTurn(true); }
void TypingCombat::BeginPlayerDefendTurn() { BeginTurn(false); }

void TypingCombat::BeginTurn(bool attack)
{
    mIsAttackTurn = attack;
    mBattle.mSelectedWord = -1;
    mBattle.mLettersTyped = 0;
    mBattle.mElapsedTicks = 0;
    mBattle.mInputTicks = 0;
    mBattle.mTurnLeadIn = 0;
    // Limits in ticks of the running clock, not of the turn: at difficulty 0 and 1 the clock waits
    // for the first matching letter, at 2 it runs as soon as input opens.
    mBattle.mTimeLimit = mDifficulty == 0 ? 330 : 210;
    mBattle.mIsTimerRunning = mDifficulty == 2;
    // A random whole degree from 0 to 359 turns the ring of words, so their places differ from
    // turn to turn.
    mCircleRotation = static_cast<float>(rand() % 360) * cxDegree;
    if(!SelectCombatWordsFromList(attack ? mAttackPool : mDefendPool))
    {
        // Too few words to offer: the turn offers none and its clock runs
        // from the start, so it still ends and is tallied with no words.
        mOfferedWords->ClearList();
        mCompletedWords->ClearList();
        mBattle.mIsTimerRunning = true;
    }
    ResolveCircleCentre();
}

// Fills the offered list with up to five random words. With a pool below the minimum it returns
// false before touching the lists, and BeginTurn clears them itself. The tries are capped at 100
// because a pool may not hold five different first letters: cat, cow, cup, car and dog can give
// two words at best, and the loop would not end without the cap.
bool TypingCombat::SelectCombatWordsFromList(AmberLinkedList* pool)
{
    if(!pool || pool->GetListSize() < cxMinPool) return false;
    mOfferedWords->ClearList();
    mCompletedWords->ClearList();
    int size = pool->GetListSize();
    for(int tries = 0; tries < 100 && mOfferedWords->GetListSize() < cxMaxOffered; tries++)
    {
        const char* word = pool->GetNameOfElementBySlot(rand() % size);
        if(!word) continue;
        bool taken = false;
        // HandleTypedCharacter picks a word by its first letter alone, so two offered words must
        // not share one. The test also keeps out the same word drawn twice.
        for(int i = 0; i < mOfferedWords->GetListSize() && !taken; i++)
            taken = mOfferedWords->GetNameOfElementBySlot(i)[0] == word[0];
        if(!taken) mOfferedWords->AddElementAsTail(word, &gxWordMarker);
    }
    return true;
}

// The place comes from the slot, not from a count of drawn enemies, and so matches RenderEnemies:
// if slot 0 has no image, slot 1 still stands one spacing to the side.
bool TypingCombat::FirstDrawnEnemyX(float& x)
{
    for(int k = 0; k < mEnemyList->GetListSize(); k++)
    {
        if(!GetEnemy(k)->rImage) continue;
        x = cxEnemyX + k * cxEnemySpacing;
        return true;
    }
    return false;
}

// The offered words ring this point and typed letters fly to it: the player when defending, the
// first enemy with an image when attacking. With no such enemy both coordinates become -1.
void TypingCombat::ResolveCircleCentre()
{
    float x = 0.0f;
    if(!mIsAttackTurn)
    {
        mCircleX = cxPlayerX;
        mCircleY = cxSideY;
    }
    else if(FirstDrawnEnemyX(x))
    {
        mCircleX = x;
        mCircleY = cxSideY;
    }
    else
    {
        mCircleX = -1.0f;
        mCircleY = -1.0f;
    }
}

// ---------------------------------------------------------------- one tick

void TypingCombat::Update()
{
    if(mBattle.mPhase == TYPING_PHASE_LEADIN)
    {
        mBattle.mPhaseTimer++;
        if(mBattle.mPhaseTimer >= cxLeadInTicks) mBattle.mPhase = TYPING_PHASE_BATTLE;
        return;
    }
    if(mBattle.mPhase == TYPING_PHASE_VICTORY || mBattle.mPhase == TYPING_PHASE_DEFEAT)
    {
        // A flag of -1 means that the end music hasn't started. The first tick starts it and sets
        // the timer back, so the full end length follows the music's start.
        if(mBattle.mEndMusicFlag == -1)
        {
            mBattle.mEndMusicFlag = 0;
            mBattle.mPhaseTimer = 0;
            CombatAudio::PlayMusicNoFade(mBattle.mPhase == TYPING_PHASE_VICTORY ? "CombatVictory" : "DesolateShort");
            return;
        }
        mBattle.mPhaseTimer++;
        // The resolution takes the end phase's own value, and not before the end letters have
        // faded.
        if(mBattle.mPhaseTimer >= cxEndTicks) mBattle.mResolution = mBattle.mPhase;
        return;
    }
    if(mBattle.mPhase != TYPING_PHASE_BATTLE) return;

    // Tested before the empty enemy list, so defeat wins if both hold. It also cuts the results
    // short: a fatal Impact ends the battle on the next tick.
    if(mPlayerHP <= 0)
    {
        mBattle.mPhaseTimer = 0;
        mBattle.mPhase = TYPING_PHASE_DEFEAT;
        return;
    }
    if(mEnemyList->GetListSize() == 0)
    {
        mBattle.mPhaseTimer = 0;
        mBattle.mPhase = TYPING_PHASE_VICTORY;
        return;
    }

    // The index moves on only when nothing was removed, since a removal brings the next letter
    // into slot i. Letters age ahead of the holds below, so the last ones still land while a death
    // or the results are playing.
    for(int i = 0; i < mFlyingLetters->GetListSize();)
    {
        FlyingLetterPack* letter = static_cast<FlyingLetterPack*>(mFlyingLetters->GetElementBySlot(i));
        letter->mTimer++;
        if(letter->mTimer >= letter->mDuration) mFlyingLetters->RemoveElementI(i);
        else i++;
    }

    if(mPlayerHurtTimer > 0) mPlayerHurtTimer--;
    // Stays true on the tick that brings a hit timer to 0, so the death countdown starts one tick
    // after the last flash.
    bool anyHit = false;
    for(int k = 0; k < mEnemyList->GetListSize(); k++)
    {
        CombatEnemyPack* enemy = GetEnemy(k);
        if(enemy->mHitTimer > 0)
        {
            enemy->mHitTimer--;
            anyHit = true;
        }
    }

    // A death holds the battle until the dying enemy has gone.
    if(mEnemyDeathTimer > 0)
    {
        // The hit flash plays out before the death. After a killing blow the next 30 ticks run the
        // hit timer down, the following 40 the death timer, and the enemy leaves the list on the
        // 70th. DeleteHead fits because Impact strikes slot 0 alone.
        if(!anyHit)
        {
            if(mEnemyDeathTimer == 38) CombatAudio::PlaySound("Combat|MonsterDie");
            mEnemyDeathTimer--;
            if(mEnemyDeathTimer == 0) mEnemyList->DeleteHead();
        }
        return;
    }

    // Outside the results the timer equals the length, so this block is passed over. The timer is
    // raised before it is compared, so each value is met once and the equality test for Impact
    // below fires a single time.
    if(mBattle.mResultsTimer < mBattle.mResultsLength)
    {
        mBattle.mResultsTimer++;
        int t = mBattle.mResultsTimer;
        int n = mCompletedWords->GetListSize();
        if(t > 14)
        {
            // With 2 completed words the clicks come at ticks 39 and 64, one tick before
            // RenderResults shows each word. From 65 on the clicks stop, Impact follows at 100,
            // and the results end at 190.
            if(t >= 25 * n + 15)
            {
                if(t == 25 * n + 50) Impact();
            }
            else if((t - 15) % 25 == 24)
            {
                CombatAudio::PlaySound("World|ButtonClick");
            }
        }
        // The new turn leaves the results timer at its full length, which is what lets the next
        // tick get past this block.
        if(t >= mBattle.mResultsLength)
        {
            if(mIsAttackTurn) BeginPlayerDefendTurn();
            else BeginPlayerAttackTurn();
        }
        return;
    }

    if(mBattle.mTurnLeadIn <= cxTurnLeadInTicks)
    {
        mBattle.mTurnLeadIn++;
        return;
    }
    ResolveCircleCentre();
    // Two clocks: the elapsed ticks stand still until the timer runs and decide when time is up,
    // while the input ticks count from the opening of input and drive the spreading of the words
    // in RenderWords.
    if(mBattle.mIsTimerRunning) mBattle.mElapsedTicks++;
    mBattle.mInputTicks++;

    // Only the clock ends the typing. Completing the last offered word leaves the remaining time
    // running, and a clock that hasn't started keeps the turn open until a first letter matches.
    if(mBattle.mElapsedTicks < mBattle.mTimeLimit)
    {
        // Every character typed since the last tick counts, in order.
        mTextEntry->Update();
        for(const char* c = mTextEntry->GetString(); *c; c++) HandleTypedCharacter(*c);
        // Emptied after reading, or the same characters would be handled again on the next tick.
        mTextEntry->SetString(nullptr);
        return;
    }
    mBattle.mResultsTimer = 0;
    // 25 ticks for each completed word and 140 more: Impact falls 90 ticks before the end, which
    // leaves time to read the totals.
    mBattle.mResultsLength = 25 * mCompletedWords->GetListSize() + 140;
}

// The first matching letter locks a word until it is completed, and letters that don't fit are
// ignored without a penalty. For "cat", c selects it with one letter typed, x changes nothing, a
// makes two, and t makes three, where the closing null shows that the word is done. The comparison
// is exact, so upper and lower case differ.
void TypingCombat::HandleTypedCharacter(char c)
{
    if(mBattle.mSelectedWord < 0)
    {
        for(int i = 0; i < mOfferedWords->GetListSize(); i++)
        {
            if(mOfferedWords->GetNameOfElementBySlot(i)[0] != c) continue;
            mBattle.mSelectedWord = i;
            mBattle.mLettersTyped = 1;
            mBattle.mIsTimerRunning = true;
            CombatAudio::PlaySound("World|ButtonClick");
            AddFlyingLetter(i, 0, c);
            break;
        }
    }
    else
    {
        const char* word = mOfferedWords->GetNameOfElementBySlot(mBattle.mSelectedWord);
        if(!word || word[mBattle.mLettersTyped] != c) return;
        mBattle.mLettersTyped++;
        // Added while the word still has its slot, because the letter's start is worked out from
        // the offered list.
        AddFlyingLetter(mBattle.mSelectedWord, mBattle.mLettersTyped - 1, c);
        if(word[mBattle.mLettersTyped] != '\0')
        {
            CombatAudio::PlaySound("World|ButtonClick");
            return;
        }
    }
    if(mBattle.mSelectedWord < 0) return;

    // A word is done when every letter is typed (a one-letter word at once).
    const char* word = mOfferedWords->GetNameOfElementBySlot(mBattle.mSelectedWord);
    if(!word || word[mBattle.mLettersTyped] != '\0') return;
    // Handed over before the removal below, since the pointer belongs to the offered element.
    mCompletedWords->AddElementAsTail(word, &gxWordMarker);
    // The words behind it move down a slot and LayoutWord spreads the rest anew: from five words
    // at 72 degrees to four at 90. The selection is a slot number, so it has to be dropped with
    // the word.
    mOfferedWords->RemoveElementI(mBattle.mSelectedWord);
    mBattle.mSelectedWord = -1;
    mBattle.mLettersTyped = 0;
    CombatAudio::PlaySound("Combat|Impact_Strike");
}

// Creates the copy of a typed letter that flies from its word to the circle's centre. The end
// point is fixed here, so a later change of centre doesn't bend its path. The list frees the pack
// through FreeThis, and without memory the letter just isn't shown.
void TypingCombat::AddFlyingLetter(int slot, int letter, char c)
{
    SetMemoryData(__FILE__, __LINE__);
    FlyingLetterPack* pack = reinterpret_cast<FlyingLetterPack*>(quilmemoryalloc(sizeof(FlyingLetterPack)));
    if(!pack) return;
    pack->Initialize();
    pack->mStartX = ComputeLetterX(slot, letter);
    pack->mStartY = ComputeLetterY(slot, letter);
    pack->mEndX = mCircleX;
    pack->mEndY = mCircleY;
    pack->mDuration = cxFlyTicks;
    pack->mLetter = c;
    mFlyingLetters->AddElementAsTail("X", pack, &FreeThis);
}

// A word scores its length plus 3: "cat" gives 6 and "horse" 8, together 14. RenderResults spells
// out the same sum per word, at 10% a point for attack and 5% for defence, so the two must be kept
// in step.
int TypingCombat::WordScore()
{
    int score = 0;
    for(int i = 0; i < mCompletedWords->GetListSize(); i++)
        score += static_cast<int>(strlen(mCompletedWords->GetNameOfElementBySlot(i))) + 3;
    return score;
}

void TypingCombat::Impact()
{
    CombatAudio::PlaySound("Combat|Impact_Pierce");
    int score = WordScore();
    char buffer[96];
    if(mIsAttackTurn)
    {
        // An attack strikes the front enemy alone, while in the defend turn the whole list strikes
        // back.
        CombatEnemyPack* enemy = GetEnemy(0);
        int damage = 0, defended = 0;
        if(enemy)
        {
            // The score is the whole multiplier, not an addition to the attack: 10 points mean
            // 100%, so attack 20 against defence 8 deals 12. With no words the product is 0, and
            // the floor below still deals 1.
            float multiplier = static_cast<float>(score * 0.1);
            // Worked out wide: the attack and the defence are a script's numbers.
            damage = numberfit::ClampToInt(static_cast<float>(mPlayerAttack) * multiplier -
                                           static_cast<double>(enemy->mDefence));
            if(damage < 1) damage = 1;
            defended = enemy->mDefence;
            enemy->mHP = numberfit::ClampToInt(static_cast<double>(enemy->mHP) - damage);
            enemy->mHitTimer = cxHitTicks;
            mBattle.mLastDamage = damage;
            // The enemy stays in the list for now; Update removes it when this countdown ends, so
            // the results wait until then.
            if(enemy->mHP < 1) mEnemyDeathTimer = cxDeathTicks;
        }
        snprintf(buffer, sizeof(buffer), "Attack Bonus: %i%%", score * 10);
        SetText(mBonusText, buffer);
        snprintf(buffer, sizeof(buffer), "Total: %i (%i Defended)", damage, defended);
        SetText(mTotalText, buffer);
        return;
    }

    // Summed wide: each attack is a script's number.
    double incoming = 0.0;
    for(int k = 0; k < mEnemyList->GetListSize(); k++) incoming += GetEnemy(k)->mAttack;
    // Each point takes off 5%, up to 75% at 15 points. An incoming 40 is halved to 20 by 10
    // points, and 20 points leave 10, so words alone can't stop a whole attack.
    float reduction = score * 0.05f;
    if(reduction > 0.75f) reduction = 0.75f;
    int damage = numberfit::ClampToInt(static_cast<float>(incoming) * (1.0f - reduction));
    if(damage < 1) damage = 1;
    mPlayerHP = numberfit::ClampToInt(static_cast<double>(mPlayerHP) - damage);
    mBattle.mLastDamage = damage;
    mPlayerHurtTimer = cxHitTicks;
    snprintf(buffer, sizeof(buffer), "Defense Bonus: %i%%", score * 5);
    SetText(mBonusText, buffer);
    snprintf(buffer, sizeof(buffer), "Taken: %i (Defended %i)", damage, numberfit::ClampToInt(incoming - damage));
    SetText(mTotalText, buffer);
}

// ---------------------------------------------------------------- letter layout

void TypingCombat::LayoutWord(int slot, int ticks, float& left, float& centreY, float& scale)
{
    int n = mOfferedWords->GetListSize();
    // The words share the circle evenly, four of them at 90 degrees. The other value is there to
    // avoid dividing by zero when no words are offered.
    float step = n > 0 ? 360.0f / n * cxDegree : 100.0f;
    float angle = mCircleRotation + slot * step;
    // Over the first 15 ticks the ring opens from the centre to a radius of 150 and the words grow
    // from half to full size. The tick count runs on after that, so radius and scale are clamped
    // below.
    float ease = EasingFunction::QuadraticInOut(static_cast<float>(ticks), 15.0f);
    float radius = ease * 150.0f;
    if(radius > 150.0f) radius = 150.0f;
    scale = ease * 0.5f + 0.5f;
    if(scale < 0.5f) scale = 0.5f;
    if(scale > 1.0f) scale = 1.0f;
    const char* word = mOfferedWords->GetNameOfElementBySlot(slot);
    centreY = mCircleY + std::sin(angle) * radius;
    // The ring's point is the middle of the word; half of its scaled width is taken off to give
    // the left edge.
    left = mCircleX + std::cos(angle) * radius - TextWidth(mRes.rHeaderFont, word) * 0.5f * scale;
}

float TypingCombat::ComputeLetterX(int slot, int letter)
{
    const char* word = mOfferedWords->GetNameOfElementBySlot(slot);
    if(!word) return 0.0f;
    float left = 0.0f, y = 0.0f, scale = 1.0f;
    LayoutWord(slot, mBattle.mElapsedTicks, left, y, scale);
    int length = static_cast<int>(strlen(word));
    // Adds up the advances of the letters ahead of the wanted one; letter 0 starts at the word's
    // left edge.
    for(int i = 0; i < letter && i < length; i++) left += Advance(mRes.rHeaderFont, word[i], word[i + 1]);
    return left;
}

// The letters of a word share one height, so the letter's index has no part in it.
float TypingCombat::ComputeLetterY(int slot, int letter)
{
    (void)letter;
    if(!mOfferedWords->GetNameOfElementBySlot(slot)) return 0.0f;
    float left = 0.0f, y = 0.0f, scale = 1.0f;
    LayoutWord(slot, mBattle.mElapsedTicks, left, y, scale);
    return y;
}

// ---------------------------------------------------------------- drawing

void TypingCombat::RenderWordBorderCard(float left, float top, float right, float bottom)
{
    if(!mResourcesReady) return;
    DrawNinePartFrame(mRes.rWordBorderCard, left, top, right, bottom, 8.0f, 8.0f / 45.0f, 37.0f / 45.0f);
}

void TypingCombat::Render()
{
    if(mBattle.mPhase == TYPING_PHASE_NONE) return;
    if(mBattle.mPhase == TYPING_PHASE_LEADIN)
    {
        RenderSwirl(mBattle.mPhaseTimer);
        QuillmossColor::ClearMixer();
        return;
    }

    // From tick 65 of the victory the scene fades: 1 at 65, 0 at 110, the tick on which Update
    // sets the resolution. A defeat keeps the scene at full strength.
    float fade = 1.0f;
    if(mBattle.mPhase == TYPING_PHASE_VICTORY && mBattle.mPhaseTimer > 65)
        fade = 1.0f - (mBattle.mPhaseTimer - 65) / 45.0f;
    if(fade < 0.0f) fade = 0.0f;
    bool inResults = IsInResults();
    const bool inputPhase =
        mBattle.mTurnLeadIn > cxTurnLeadInTicks && !inResults && mBattle.mPhase != TYPING_PHASE_VICTORY;
    // The timer bar of the input phase is opaque (the fade is 1 outside the
    // victory) and drawn over everything under it: the dim leaves its band.
    if(inputPhase && fade >= 1.0f && !TextLevelMasks::xDrawWholeLayers)
    {
        const QuillmossColor dim = QuillmossColor::MapRGBAF(0.0f, 0.0f, 0.0f, 0.75f);
        AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxTimerBarTop, dim);
        AmberBitmap::DrawRectFill(0.0f, cxTimerBarBottom, cxCanvasWidthF, cxCanvasHeightF, dim);
    }
    else AmberBitmap::DrawFullBlack(0.75f * fade);
    gfx::SetTexturing(true);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, fade);

    RenderPlayerSide();
    // Set again between the parts because they leave a mixer of their own behind, such as the
    // opaque white at the end of RenderPlayerSide.
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, fade);
    RenderEnemies();
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, fade);

    if(inputPhase)
    {
        RenderInputPhase(fade);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, fade);
        RenderWords();
    }
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, fade);
    RenderFlyingLetters();

    if(!inResults && mBattle.mPhase != TYPING_PHASE_VICTORY && mBattle.mTurnLeadIn <= cxTurnLeadInTicks)
        RenderPhaseBanner();
    if(inResults)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, fade);
        RenderResults();
    }
    if(mBattle.mPhase == TYPING_PHASE_VICTORY || mBattle.mPhase == TYPING_PHASE_DEFEAT) RenderEndLetters();
    // Cleared so that the last tint doesn't colour what is drawn afterwards.
    QuillmossColor::ClearMixer();
}

void TypingCombat::RenderSwirl(int t)
{
    // A tenth of a full turn, so ten blades close the circle.
    const float unit = 0.628308f;
    float radius = EasingFunction::QuadraticIn(static_cast<float>(t), 90.0f) * 2253.9f + 15.0f;
    // One turn in 135 ticks, and from tick 30 another one every 4.5 ticks: by tick 90 that is two
    // thirds of a turn plus 13 and a third, 14 in all.
    float spin = t / 135.0f * cxPi * 2.0f;
    if(t > 30) spin += (t - 30) / 4.5f * cxPi * 2.0f;
    gfx::SetTexturing(false);
    // The same black at 0.75 that Render lays over the scene once the battle begins, so the
    // dimming carries on when the swirl has covered the canvas.
    QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 0.75f);
    gfx::Begin(gfx::Primitive::Triangles);
    for(int i = 0; i < 10; i++)
    {
        float a = i * unit + spin;
        // Slightly wider than a tenth, so neighbouring blades overlap and no seam shows between
        // them.
        float b = a + 1.001f * unit;
        gfx::Vertex(683.0f, 384.0f);
        gfx::Vertex(683.0f + std::cos(a) * radius, 384.0f + std::sin(a) * radius);
        gfx::Vertex(683.0f + std::cos(b) * radius * 0.5f, 384.0f + std::sin(b) * radius * 0.5f);
    }
    gfx::End();
    gfx::SetTexturing(true);
}

void TypingCombat::RenderRisingDamage(float x, int timer)
{
    AmberFont* font = mRes.rMediumFont;
    if(!font) return;
    // The timer counts down, so the number rises: y is 230.4 at 30 ticks, 172.8 at 15 and close to
    // 115.2 at the end. The mixer is left red, and the callers set it back before they draw the
    // HP.
    float y = 230.4f - (1.0f - EasingFunction::QuadraticInOut(static_cast<float>(timer), 30.0f)) * 115.2f;
    QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
    font->DrawTextArgs(x, y, AMFONT_CENTER_X, 3.0f, "%i", mBattle.mLastDamage);
}

void TypingCombat::RenderPlayerSide()
{
    AmberBitmap* portrait = rPortrait;
    if(!portrait) return;
    float w = static_cast<float>(portrait->GetTrueWidth());
    float h = static_cast<float>(portrait->GetTrueHeight());
    float top = cxSideY - h / 2.0f;
    // Blinks while hurt, three ticks shown and three hidden: 26 to 24 draw the portrait, 29 to 27
    // don't. At rest the timer is 0, which passes the test.
    if(mPlayerHurtTimer % 6 <= 2) portrait->Draw(cxPlayerX - w / 2.0f, top);
    if(mPlayerHurtTimer > 0) RenderRisingDamage(cxPlayerX, mPlayerHurtTimer);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    if(mRes.rMediumFont)
        mRes.rMediumFont->DrawTextArgs(cxPlayerX, top - 25.0f, AMFONT_CENTER_X, 1.0f, "HP: %i / %i", mPlayerHP,
                                       mPlayerHPMax);
}

void TypingCombat::RenderEnemies()
{
    for(int k = 0; k < mEnemyList->GetListSize(); k++)
    {
        CombatEnemyPack* enemy = GetEnemy(k);
        AmberBitmap* image = enemy->rImage;
        if(!image) continue;
        float x = cxEnemyX + k * cxEnemySpacing;
        float w = static_cast<float>(image->GetTrueWidth());
        float h = static_cast<float>(image->GetTrueHeight());
        float left = x - w / 2.0f;
        float top = cxSideY - h / 2.0f;
        int d = mEnemyDeathTimer;
        if(k == 0 && d > 0)
        {
            // Skips the HP text too, so nothing of the enemy is left for the last 20 ticks before
            // Update removes it.
            if(d <= 20) continue;
            // The dying enemy's shape goes into the stencil, then flashes
            // white and fades out in black.
            bool visible = d > 30;
            gfx::BeginMask(5, visible);
            // Drops the image's fully transparent pixels, so the mask takes the shape of the
            // figure instead of its whole rectangle.
            gfx::SetAlphaTest(true);
            gfx::SetAlphaCut(0.0f);
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
            image->Draw(left, top);
            gfx::SetAlphaTest(false);
            gfx::UseMask(5);
            gfx::SetTexturing(false);
            // White builds up from nothing at 40 to about 0.8 at 31. Then black starts at full
            // strength at 30 and thins out to almost nothing at 21. Drawn without texture, the
            // image is a flat rectangle that the mask cuts to shape.
            if(visible)
                QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f,
                                         1.0f - EasingFunction::QuadraticOut(static_cast<float>(d - 30), 10.0f));
            else
                QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f,
                                         EasingFunction::QuadraticInOut(static_cast<float>(d - 20), 10.0f));
            image->Draw(left, top);
            gfx::SetTexturing(true);
            gfx::EndMask();
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
        }
        else if(enemy->mHitTimer % 6 <= 2)
        {
            image->Draw(left, top);
        }
        if(enemy->mHitTimer > 0) RenderRisingDamage(x, enemy->mHitTimer);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
        if(mRes.rMediumFont)
            mRes.rMediumFont->DrawTextArgs(x, top - 25.0f, AMFONT_CENTER_X, 1.0f, "HP: %i / %i", enemy->mHP,
                                           enemy->mHPMax);
    }
}

void TypingCombat::RenderInputPhase(float alpha)
{
    ResolveCircleCentre();
    if(mRes.rHeaderFont)
        mRes.rHeaderFont->DrawText(683.0f, 10.0f, AMFONT_CENTER_X, 1.0f,
                                   mIsAttackTurn ? "Type the words to attack!" : "Type the words to defend!");
    float left = 1.0f;
    // The share of time left: 105 of 210 ticks gives 0.5 and puts the red's right edge at 680.
    if(mBattle.mTimeLimit > 0) left = 1.0f - static_cast<float>(mBattle.mElapsedTicks) / mBattle.mTimeLimit;
    if(left < 0.0f) left = 0.0f;
    const QuillmossColor yellow = QuillmossColor::MapRGBAF(1.0f, 1.0f, 0.0f, alpha);
    const float red = left * 1360.0f;
    // The red begins at x = 3, where the left yellow strip ends, so the frame of four strips fits
    // only while the red reaches beyond that.
    if(alpha >= 1.0f && red > 3.0f && !TextLevelMasks::xDrawWholeLayers)
    {
        // The opaque red hides the yellow under it: the yellow frames it.
        AmberBitmap::DrawRectFill(0.0f, cxTimerBarTop, cxCanvasWidthF, 579.0f, yellow);
        AmberBitmap::DrawRectFill(0.0f, 605.0f, cxCanvasWidthF, cxTimerBarBottom, yellow);
        AmberBitmap::DrawRectFill(0.0f, 579.0f, 3.0f, 605.0f, yellow);
        AmberBitmap::DrawRectFill(red, 579.0f, cxCanvasWidthF, 605.0f, yellow);
    }
    else AmberBitmap::DrawRectFill(0.0f, cxTimerBarTop, cxCanvasWidthF, cxTimerBarBottom, yellow);
    AmberBitmap::DrawRectFill(3.0f, 579.0f, red, 605.0f, QuillmossColor::MapRGBAF(1.0f, 0.0f, 0.0f, alpha));
    gfx::SetTexturing(true);
}

void TypingCombat::RenderWords()
{
    AmberFont* font = mRes.rHeaderFont;
    for(int k = 0; k < mOfferedWords->GetListSize(); k++)
    {
        const char* word = mOfferedWords->GetNameOfElementBySlot(k);
        float left = 0.0f, y = 0.0f, scale = 1.0f;
        LayoutWord(k, mBattle.mInputTicks, left, y, scale);
        float width = TextWidth(font, word);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
        RenderWordBorderCard(left - 27.0f, y - 20.0f, left + 27.0f + width * scale, y + 27.0f);
        if(!font) continue;
        // Only the selected word is drawn letter by letter. Typed letters leave a gap, the next
        // one to type is blue and the rest are white: for "cat" with one letter typed, a gap, a
        // blue a and a white t.
        if(k != mBattle.mSelectedWord)
        {
            font->DrawText(left, y, AMFONT_CENTER_Y, scale, word);
            continue;
        }
        int length = static_cast<int>(strlen(word));
        float x = left;
        for(int i = 0; i < length; i++)
        {
            float advance = Advance(font, word[i], word[i + 1]);
            if(i < mBattle.mLettersTyped)
            {
                x += advance;
                continue;
            }
            if(i == mBattle.mLettersTyped) QuillmossColor::SetMixer(0.3f, 0.5f, 1.0f, 1.0f);
            else QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
            font->DrawLetter(x, y, AMFONT_CENTER_Y, scale, static_cast<unsigned char>(word[i]));
            x += advance * scale;
        }
    }
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
}

void TypingCombat::RenderFlyingLetters()
{
    AmberFont* font = mRes.rHeaderFont;
    if(!font) return;
    for(int i = 0; i < mFlyingLetters->GetListSize(); i++)
    {
        FlyingLetterPack* letter = static_cast<FlyingLetterPack*>(mFlyingLetters->GetElementBySlot(i));
        // The share of the way covered, so that halfway through its duration the letter is midway
        // between its word and the centre.
        float e =
            EasingFunction::QuadraticInOut(static_cast<float>(letter->mTimer), static_cast<float>(letter->mDuration));
        float x = letter->mStartX + (letter->mEndX - letter->mStartX) * e;
        float y = letter->mStartY + (letter->mEndY - letter->mStartY) * e;
        font->DrawLetter(x, y, AMFONT_CENTER_X | AMFONT_CENTER_Y, 1.0f, static_cast<unsigned char>(letter->mLetter));
    }
}

void TypingCombat::RenderPhaseBanner()
{
    float lead = static_cast<float>(mBattle.mTurnLeadIn);
    float alpha = 0.65f;
    // The dim rises to 0.65 over the first quarter of the 90 ticks, holds, and falls back to 0
    // over the last.
    if(lead < 22.5f) alpha = 0.65f * lead / 22.5f;
    else if(lead > 67.5f) alpha = 0.65f - (lead - 67.5f) / 22.5f * 0.65f;
    if(alpha < 0.0f) alpha = 0.0f;
    AmberBitmap::DrawFullBlack(alpha);
    gfx::SetTexturing(true);
    if(lead < 13.5f || lead > 76.5f || !mRes.rHeaderFont) return;
    float x = 0.0f;
    // The title rushes in from the right for 9 ticks, drifts slowly for 45 and rushes out to the
    // left for 9. The pieces meet at 710.32 and 655.68, so it doesn't jump, and at tick 45 it
    // stands at 683. A change to one end point needs the same change in the piece beside it.
    if(lead < 22.5f) x = 1775.8f + (710.32f - 1775.8f) * EasingFunction::QuadraticIn(lead - 13.5f, 9.0f);
    else if(lead <= 67.5f) x = 710.32f + (655.68f - 710.32f) * EasingFunction::Linear(lead - 22.5f, 45.0f);
    else x = 655.68f + (-1775.8f - 655.68f) * EasingFunction::QuadraticOut(lead - 67.5f, 9.0f);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    mRes.rHeaderFont->DrawText(x, 384.0f, AMFONT_CENTER_X | AMFONT_CENTER_Y, 3.0f,
                               mIsAttackTurn ? "Attack Phase" : "Defend Phase");
}

void TypingCombat::RenderResults()
{
    AmberFont* header = mRes.rHeaderFont;
    AmberFont* command = mRes.rCommandFont;
    if(!header || !command) return;
    int n = mCompletedWords->GetListSize();
    int t = mBattle.mResultsTimer;
    // The results stand on the acting side's half, away from the target: by the player after an
    // attack, by the enemies after a defence.
    float centre = mIsAttackTurn ? cxPlayerX : cxEnemyX;
    float width = TextWidth(header, "Results:");
    float headerH = TextHeight(header);
    float commandH = TextHeight(command);
    // The heading is drawn at twice its size, so its plain width is half of what it takes up and
    // this centres it.
    float left = centre - width;
    // Room for the heading and n + 3 rows: the words, an empty row and the two totals, with a
    // margin of 27 around them.
    WorldDialogue::RenderDialogueBorderCard(mRes.rBorderCard, left - 27.0f, 165.0f, left + 27.0f + 2.0f * width,
                                            219.0f + 2.0f * headerH + commandH * (n + 3));
    float top = 192.0f;
    header->DrawText(left, top, 0, 2.0f, "Results:");
    float y = top + 2.0f * headerH;
    // The first word appears at tick 40 and another every 25 ticks. The count would run on past
    // the list, so it is held at n.
    int shown = t > 14 ? (t - 15) / 25 : 0;
    if(shown > n) shown = n;
    for(int i = 0; i < shown; i++)
    {
        const char* word = mCompletedWords->GetNameOfElementBySlot(i);
        int letters = static_cast<int>(strlen(word));
        if(mIsAttackTurn) command->DrawTextArgs(left, y, 0, 1.0f, "%s: +30%% + %i%%", word, letters * 10);
        else command->DrawTextArgs(left, y, 0, 1.0f, "%s: +15%% + %i%%", word, letters * 5);
        y += commandH;
    }
    // The tick on which Impact writes the two texts; before it they still hold those of an earlier
    // turn.
    if(t < 25 * n + 50) return;
    y = top + 2.0f * headerH + commandH * (n + 1);
    command->DrawText(left, y, 0, 1.0f, mBonusText);
    command->DrawText(left, y + commandH, 0, 1.0f, mTotalText);
}

void TypingCombat::RenderEndLetters()
{
    AmberFont* font = mRes.rHeaderFont;
    if(!font) return;
    bool victory = mBattle.mPhase == TYPING_PHASE_VICTORY;
    const char* text = victory ? "VICTORY!" : "DEFEAT!";
    float x = victory ? 180.0f : 190.0f;
    float alpha = 1.0f;
    if(mBattle.mPhaseTimer > 65) alpha = 1.0f - (mBattle.mPhaseTimer - 65) / 45.0f;
    if(alpha < 0.0f) alpha = 0.0f;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    float progress = mBattle.mPhaseTimer / 35.0f;
    int length = static_cast<int>(strlen(text));
    for(int i = 0; i < length; i++)
    {
        // The letters appear one after another, the first at tick 11 and the last of "VICTORY!" at
        // tick 31. Later letters have higher thresholds, so the loop can stop at the first one not
        // yet due.
        if(progress <= 0.30f + 0.08f * i) break;
        font->DrawLetter(x, 250.0f, 0, 4.0f, static_cast<unsigned char>(text[i]));
        x += Advance(font, text[i], text[i + 1]) * 4.0f;
    }
}
