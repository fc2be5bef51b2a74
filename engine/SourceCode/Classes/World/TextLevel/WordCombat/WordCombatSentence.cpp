// What a sentence of word cards does: its preview value on the Act button
// and, when spent, the damage to the first enemy or the shields raised, the
// element effects and the breakdown lines that explain the value.
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

void SentencePack::Init() { *this = {}; }

void WordCombat::RegisterSentencePack(const char* format, AmberBitmap* icon, ...)
{
    if(!format) return;
    SetMemoryData(__FILE__, __LINE__);
    auto* pack = reinterpret_cast<SentencePack*>(quilmemoryalloc(sizeof(SentencePack)));
    if(!pack) return;
    pack->Init();
    pack->rIcon = icon;
    va_list args;
    va_start(args, icon);
    vsnprintf(pack->mText, sizeof(pack->mText), format, args);
    va_end(args);
    mBreakdownList->AddElementAsTail("X", pack, &FreeThis);
}

namespace
{
// Element groups, as the enemies' weakness tables index them.
enum
{
    GROUP_NONE = 0,
    GROUP_FIRE = 1,
    GROUP_WATER = 2,
    GROUP_WIND = 3,
    GROUP_EARTH = 4,
    GROUP_LIFE = 5,
    GROUP_DEATH = 6,
    GROUPS = 7,
};

// The order the bonus and weakness lines are written in.
const int kLineOrder[6] = {GROUP_WATER, GROUP_FIRE, GROUP_WIND, GROUP_EARTH, GROUP_LIFE, GROUP_DEATH};
const char* const kGroupNames[GROUPS] = {"", "Fire", "Water", "Wind", "Earth", "Life", "Death"};
}

// Per-call sums over the sentence's cards. Severities come from scripts, so
// sums are kept wide and the values handed on are held to the int range.
struct WordCombatTally
{
    long long mSeverity[GROUPS] = {};
    int mCount[GROUPS] = {};
    long long mWeakness[GROUPS] = {};
    uint8_t mMask = 0;
    int mLength = 0;
    int mFireBonus = 0;
    int mWaterSlowdown = 0;
    int mFreeDraws = 0;
    int mEarthSlowdown = 0;
    int mEarthShields = 0;
    bool mCritical = false;
};

namespace
{
// A wide sum held to the int range.
int Narrow(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// Shields one action may raise: past the fifteen held, each new one only
// makes the poorest fall, so more than this changes nothing a player sees.
constexpr int kShieldsPerAction = 64;

// The group of a card's element bits: one bit gives its element, none the
// plain group, several none at all (-1).
int GroupOf(uint8_t bits)
{
    switch(bits)
    {
    case 0: return GROUP_NONE;
    case ELEMENT_FIRE: return GROUP_FIRE;
    case ELEMENT_WATER: return GROUP_WATER;
    case ELEMENT_WIND: return GROUP_WIND;
    case ELEMENT_EARTH: return GROUP_EARTH;
    case ELEMENT_LIFE: return GROUP_LIFE;
    case ELEMENT_DEATH: return GROUP_DEATH;
    default: return -1;
    }
}
}

int WordCombat::ComputeActionPower(bool apply)
{
    CombatEnemyPack* enemy = FirstEnemy();
    WordCard* action = mBattle.rSentence[cxActionSlot];
    if(!enemy || !action) return 0;

    WordCombatTally t = TallySentence(enemy, apply);
    const bool attack = action->GetEffectType() == WORDCARD_EFFECT_ATTACK;
    const bool defend = action->GetEffectType() == WORDCARD_EFFECT_DEFEND;
    if(apply) WriteSentenceBonuses(t, enemy, attack);
    const int lengthBonus = t.mLength >= 2 ? t.mLength - 1 : 0;
    if(attack) return StrikeWithSentence(t, enemy, lengthBonus, apply);
    if(defend) return GuardWithSentence(t, action, lengthBonus, apply);
    return 0;
}

AmberBitmap* WordCombat::GroupIcon(int group) const
{
    AmberBitmap* const icons[GROUPS] = {mRes.rIconAttack, mRes.rIconFire, mRes.rIconWater, mRes.rIconWind,
                                        mRes.rIconEarth,  mRes.rIconLife, mRes.rIconDeath};
    return group >= 0 && group < GROUPS ? icons[group] : nullptr;
}

// The sums over the sentence's cards (the joining words aside); applied, a
// line for each card.
WordCombatTally WordCombat::TallySentence(CombatEnemyPack* enemy, bool apply)
{
    WordCombatTally t;
    for(WordCard* card : mBattle.rSentence)
    {
        if(!card || card->GetCardType() == WORDCARD_OF || card->GetCardType() == WORDCARD_AND) continue;
        if(card->GetCardType() == WORDCARD_ELEMENT) t.mLength++;
        const int group = GroupOf(card->GetElementalFlag());
        const int severity = card->GetEffectSeverity();
        if(apply) RegisterSentencePack("+%i %s", GroupIcon(group), severity, card->GetDisplayString());
        if(group < 0) continue;
        t.mSeverity[group] += severity;
        if(group == GROUP_NONE) continue;
        t.mMask |= card->GetElementalFlag();
        t.mCount[group]++;
        t.mWeakness[group] += enemy->mWeaknesses[group];
        const bool again = t.mCount[group] >= 2;
        switch(group)
        {
        case GROUP_FIRE:
            if(again) t.mFireBonus++;
            break;
        case GROUP_WATER: t.mWaterSlowdown += again ? 25 : 15; break;
        case GROUP_WIND: t.mFreeDraws += again ? 4 : 3; break;
        case GROUP_EARTH:
            t.mEarthSlowdown += again ? 8 : 5;
            if(again) t.mEarthShields++;
            break;
        default: break;
        }
    }
    return t;
}

// The breakdown's bonus lines: each element used twice or more, the fire
// special, each weakness struck (a critical hit), the sentence's length;
// in turn mode the wind's free draws are handed out.
void WordCombat::WriteSentenceBonuses(WordCombatTally& t, CombatEnemyPack* enemy, bool attack)
{
    char line[64];
    for(int group : kLineOrder)
    {
        if(t.mCount[group] < 2) continue;
        snprintf(line, sizeof(line), "+%%i %s Bonus", kGroupNames[group]);
        RegisterSentencePack(line, GroupIcon(group), t.mCount[group] - 1);
    }
    if(mIsTurnMode && t.mFireBonus > 0 && attack)
        RegisterSentencePack("+%i Fire Special Bonus", mRes.rIconFire, t.mFireBonus);
    if(attack)
    {
        for(int group : kLineOrder)
        {
            if(t.mWeakness[group] <= 0 || enemy->mWeaknesses[group] <= 0) continue;
            snprintf(line, sizeof(line), "+%%i %s Weakness", kGroupNames[group]);
            RegisterSentencePack(line, GroupIcon(group), Narrow(t.mWeakness[group]));
            t.mCritical = true;
        }
    }
    if(t.mLength >= 2) RegisterSentencePack("+%i Sentence Length", mRes.rIconAttack, t.mLength - 1);
    if(mIsTurnMode && t.mFreeDraws > 0)
    {
        mBattle.mFreeDraws += t.mFreeDraws;
        CreateWindDrawIndicator(t.mFreeDraws);
    }
}

// An attack: the damage (every term added, death's half again on top);
// applied, life stuns the enemy, the turn mode's element effects land and
// the enemy takes the hit. The preview answers the damage, the hit 0.
int WordCombat::StrikeWithSentence(WordCombatTally& t, CombatEnemyPack* enemy, int lengthBonus, bool apply)
{
    long long total = 0;
    for(int group = 0; group < GROUPS; group++)
    {
        total += t.mSeverity[group];
        if(t.mCount[group] >= 2) total += t.mCount[group] - 1;
        const int weakness = enemy->mWeaknesses[group];
        if(t.mSeverity[group] > 0 && weakness > 0) total += weakness;
    }
    if(mIsTurnMode) total += t.mFireBonus;
    total += lengthBonus;
    if(t.mMask & ELEMENT_DEATH)
    {
        total = total * 3 / 2;
        if(apply) RegisterSentencePack("Death Element: +50%% Damage", mRes.rIconDeath);
    }
    if((t.mMask & ELEMENT_LIFE) && apply)
    {
        enemy->mStunTimer = 540;
        RegisterSentencePack("Life Element: Enemy Stunned", mRes.rIconLife);
    }
    if(mIsTurnMode && apply) LandTurnElementEffects(t);
    // Every card's severity is at least 1 and every other term adds, so
    // the total is a hit; it is handed on as it stands, held to the int range.
    const int damage = Narrow(total);
    if(!apply) return damage;

    enemy->mBarTimer = 0;
    enemy->mStartFraction = enemy->mShownFraction;
    enemy->mHP = Narrow(static_cast<long long>(enemy->mHP) - damage);
    enemy->mHitTimer = 30;
    if(enemy->mHPMax > 0) enemy->mTargetFraction = std::max(enemy->mHP, 0) / static_cast<float>(enemy->mHPMax);
    RegisterSentencePack("Total Damage: %i", mRes.rIconAttack, damage);
    if(enemy->mHP < 1)
    {
        enemy->mHP = 0;
        mField->MarkTargetDying();
        PlaySound("Combat|MonsterDie");
    }
    PlaySound(t.mCritical ? "Combat|Impact_Pierce_Crit" : "Combat|Impact_Pierce");
    return 0;
}

// An attack's element effects in turn mode: fire's extra damage shown,
// earth's and water's slowdowns of the enemies, earth's shields.
void WordCombat::LandTurnElementEffects(const WordCombatTally& t)
{
    if(t.mFireBonus > 0) CreateFireDamageIndicator(t.mFireBonus);
    if(t.mEarthSlowdown > 0)
    {
        mField->AddEnemySlowdown(t.mEarthSlowdown);
        CreateEnemyProgressIndicator(-t.mEarthSlowdown);
        CreateEarthSlowdownIndicator(t.mEarthSlowdown);
    }
    if(t.mEarthShields > 0)
    {
        for(int i = 0; i < t.mEarthShields; i++) GainShield(ELEMENT_EARTH);
        CreateEarthShieldIndicator(t.mEarthShields);
    }
    if(t.mWaterSlowdown > 0)
    {
        mField->AddEnemySlowdown(t.mWaterSlowdown);
        CreateEnemyProgressIndicator(-t.mWaterSlowdown);
        CreateWaterSlowdownIndicator(t.mWaterSlowdown);
    }
}

// A guard: the action's severity and the length bonus in shields (the
// first of the sentence's elements, the rest without life), one more of an
// element for each repeat, earth's shields in turn mode. The preview
// answers the guard (with earth's shields in turn mode), the guard itself 0.
int WordCombat::GuardWithSentence(const WordCombatTally& t, WordCard* action, int lengthBonus, bool apply)
{
    const int guard = Narrow(static_cast<long long>(action->GetEffectSeverity()) + lengthBonus);
    if(!apply) return Narrow(mIsTurnMode ? static_cast<long long>(guard) + t.mEarthShields : guard);
    for(int i = 0; i < std::min(guard, kShieldsPerAction); i++)
        GainShield(i == 0 ? t.mMask : static_cast<uint8_t>(t.mMask & ~ELEMENT_LIFE));
    RegisterSentencePack("Total Guard: %i", mRes.rIconAttack, guard);
    for(int group = GROUP_FIRE; group <= GROUP_DEATH; group++)
    {
        for(int i = 1; i < t.mCount[group]; i++) GainShield(static_cast<uint8_t>(1u << (group - 1)));
    }
    PlaySound("Combat|Impact_Buff");
    if(mIsTurnMode && t.mEarthShields > 0)
    {
        for(int i = 0; i < t.mEarthShields; i++) GainShield(ELEMENT_EARTH);
        CreateEarthShieldIndicator(t.mEarthShields);
    }
    return 0;
}
