// Starting, ticking, drawing and finishing the battles a text level runs.
#include "Classes/World/TextLevel/TextLevel.h"

#include "Managers/External/LuaManager.h"

#include <cstdio>

// Stores the player's figures for the portrait window and for the typing battle, which receives
// them only in ActivateCombat, so a script has to set them before the fight starts. Attack and
// defence are kept as given, and a null image path becomes an empty one.
void TextLevel::SetPlayerStats(int hp, int maxHP, int attack, int defence, const char* imagePath)
{
    mCombat.mPlayerHP = hp;
    mCombat.mPlayerMaxHP = maxHP;
    mCombat.mPlayerAttack = attack;
    mCombat.mPlayerDefence = defence;
    // The maximum is corrected before the hit points are held to it. With hp 50 and maxHP 0, the
    // maximum becomes 1 and the hit points then drop to 1.
    if(mCombat.mPlayerMaxHP < 1) mCombat.mPlayerMaxHP = 1;
    if(mCombat.mPlayerHP > mCombat.mPlayerMaxHP) mCombat.mPlayerHP = mCombat.mPlayerMaxHP;
    if(mCombat.mPlayerHP < 0) mCombat.mPlayerHP = 0;
    mCombat.mPlayerImagePath = imagePath ? imagePath : "";
}

void TextLevel::SetCombatScripts(const char* victory, const char* defeat)
{
    mCombat.mVictoryScript = victory ? victory : "";
    mCombat.mDefeatScript = defeat ? defeat : "";
}

// Copies the chosen kind into the active kind, which also serves as the mark of a running battle:
// 0 means none. Each path that cannot start a fight puts it back to 0.
void TextLevel::ActivateCombat()
{
    mCombat.mActiveCombatType = mCombat.mChosenCombatType;
    if(mCombat.mActiveCombatType == 1)
    {
        // The maker is called once per kind. The battle it makes is kept for later fights, which
        // is why Initialize runs on every activation.
        if(!mCombat.mTypingCombat && TextCombatMakers::xTyping)
            mCombat.mTypingCombat.reset(TextCombatMakers::xTyping());
        if(!mCombat.mTypingCombat)
        {
            // A battle that cannot be made is not fought: no victory is
            // reported for a fight that never happened.
            fprintf(stderr, "Warning: Unable to activate combat. The typing battle is not available.\n");
            mCombat.mActiveCombatType = 0;
            return;
        }
        mCombat.mTypingCombat->Initialize();
        mCombat.mTypingCombat->SetPlayerStats(mCombat.mPlayerHP, mCombat.mPlayerMaxHP, mCombat.mPlayerAttack,
                                              mCombat.mPlayerDefence, 7, mCombat.mPlayerImagePath);
    }
    else if(mCombat.mActiveCombatType == 2)
    {
        if(!mCombat.mWordCombat && TextCombatMakers::xWord) mCombat.mWordCombat.reset(TextCombatMakers::xWord());
        if(!mCombat.mWordCombat)
        {
            fprintf(stderr, "Warning: Unable to activate combat. The word-card battle is not available.\n");
            mCombat.mActiveCombatType = 0;
            return;
        }
        // Ambient tracks drop to a tenth for the word-card battle, with the old target kept for
        // bringing them back: 0.5 is saved and the new target is 0.05.
        for(auto& entry : mMusic.mTracks)
        {
            entry.second.mSavedVolume = entry.second.mTargetVolume;
            entry.second.mTargetVolume = entry.second.mSavedVolume / 10.0f;
        }
        mCombat.mWordCombat->Initialize();
        if(mCombat.mCombatActiveMode) mCombat.mWordCombat->SetActiveCombat();
        else mCombat.mWordCombat->SetTurnCombat();
    }
    else
    {
        fprintf(stderr, "Warning: Unable to activate combat. Use TL_SetProperty(\"Set Combat Type\", iType) to specify "
                        "one on boot.\n");
        mCombat.mActiveCombatType = 0;
    }
}

void TextLevel::FinalizeCombat()
{
    if(mCombat.mActiveCombatType == 1 && mCombat.mTypingCombat) mCombat.mTypingCombat->Finalize();
    else if(mCombat.mActiveCombatType == 2 && mCombat.mWordCombat) mCombat.mWordCombat->Finalize();
}

void TextLevel::ReresolveStatsAfterCombat()
{
    // Goes by the chosen kind, because UpdateCombat has already set the active kind to 0 when the
    // result script runs. The typing battle leaves the potions as they were.
    if(mCombat.mChosenCombatType == 1 && mCombat.mTypingCombat)
        mCombat.mPlayerHP = mCombat.mTypingCombat->GetPlayerHP();
    else if(mCombat.mChosenCombatType == 2 && mCombat.mWordCombat)
    {
        mCombat.mPlayerHP = mCombat.mWordCombat->GetPlayerHP();
        mCombat.mPotions = mCombat.mWordCombat->GetPotions();
    }
}

void TextLevel::UpdateCombat()
{
    TextCombat* combat = mCombat.mActiveCombatType == 1
                             ? mCombat.mTypingCombat.get()
                             : (mCombat.mActiveCombatType == 2 ? mCombat.mWordCombat.get() : nullptr);
    if(!combat)
    {
        // Nothing to fight: the battle ends without a result.
        mCombat.mActiveCombatType = 0;
        return;
    }
    combat->Update();
    const int result = combat->GetCombatResolution();
    if(result == 0 || result == 1) return;
    // Cleared before the script runs, so a script that activates another battle does not have its
    // new active kind wiped afterwards.
    mCombat.mActiveCombatType = 0;
    // A copy, since the running script may call SetCombatScripts and replace the stored path.
    const std::string script = result == 2 ? mCombat.mVictoryScript : mCombat.mDefeatScript;
    if(!script.empty())
        if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str());
}

void TextLevel::RenderCombat()
{
    if(mCombat.mActiveCombatType == 1 && mCombat.mTypingCombat) mCombat.mTypingCombat->Render();
    else if(mCombat.mActiveCombatType == 2 && mCombat.mWordCombat) mCombat.mWordCombat->Render();
}
