// Starting, ticking, drawing and finishing the battles a text level runs.
#include "Classes/World/TextLevel/TextLevel.h"

#include "Managers/External/LuaManager.h"

#include <cstdio>

void TextLevel::SetPlayerStats(int hp, int maxHP, int attack, int defence, const char* imagePath)
{
    mPlayerHP = hp;
    mPlayerMaxHP = maxHP;
    mPlayerAttack = attack;
    mPlayerDefence = defence;
    if(mPlayerMaxHP < 1) mPlayerMaxHP = 1;
    if(mPlayerHP > mPlayerMaxHP) mPlayerHP = mPlayerMaxHP;
    if(mPlayerHP < 0) mPlayerHP = 0;
    mPlayerImagePath = imagePath ? imagePath : "";
}

void TextLevel::SetCombatScripts(const char* victory, const char* defeat)
{
    mVictoryScript = victory ? victory : "";
    mDefeatScript = defeat ? defeat : "";
}

void TextLevel::ActivateCombat()
{
    mActiveCombatType = mChosenCombatType;
    if(mActiveCombatType == 1)
    {
        if(!mTypingCombat && TextCombatMakers::xTyping) mTypingCombat.reset(TextCombatMakers::xTyping());
        if(!mTypingCombat)
        {
            // A battle that cannot be made is not fought: no victory is
            // reported for a fight that never happened.
            fprintf(stderr, "Warning: Unable to activate combat. The typing battle is not available.\n");
            mActiveCombatType = 0;
            return;
        }
        mTypingCombat->Initialize();
        mTypingCombat->SetPlayerStats(mPlayerHP, mPlayerMaxHP, mPlayerAttack, mPlayerDefence, 7, mPlayerImagePath);
    }
    else if(mActiveCombatType == 2)
    {
        if(!mWordCombat && TextCombatMakers::xWord) mWordCombat.reset(TextCombatMakers::xWord());
        if(!mWordCombat)
        {
            fprintf(stderr, "Warning: Unable to activate combat. The word-card battle is not available.\n");
            mActiveCombatType = 0;
            return;
        }
        for(auto& entry : mMusicTracks)
        {
            entry.second.mSavedVolume = entry.second.mTargetVolume;
            entry.second.mTargetVolume = entry.second.mSavedVolume / 10.0f;
        }
        mWordCombat->Initialize();
        if(mCombatActiveMode)
            mWordCombat->SetActiveCombat();
        else
            mWordCombat->SetTurnCombat();
    }
    else
    {
        fprintf(stderr, "Warning: Unable to activate combat. Use TL_SetProperty(\"Set Combat Type\", iType) to specify "
                        "one on boot.\n");
        mActiveCombatType = 0;
    }
}

void TextLevel::FinalizeCombat()
{
    if(mActiveCombatType == 1 && mTypingCombat)
        mTypingCombat->Finalize();
    else if(mActiveCombatType == 2 && mWordCombat)
        mWordCombat->Finalize();
}

void TextLevel::ReresolveStatsAfterCombat()
{
    if(mChosenCombatType == 1 && mTypingCombat)
        mPlayerHP = mTypingCombat->GetPlayerHP();
    else if(mChosenCombatType == 2 && mWordCombat)
    {
        mPlayerHP = mWordCombat->GetPlayerHP();
        mPotions = mWordCombat->GetPotions();
    }
}

void TextLevel::UpdateCombat()
{
    TextCombat* combat = mActiveCombatType == 1 ? mTypingCombat.get() : (mActiveCombatType == 2 ? mWordCombat.get() : nullptr);
    if(!combat)
    {
        // Nothing to fight: the battle ends without a result.
        mActiveCombatType = 0;
        return;
    }
    combat->Update();
    const int result = combat->GetCombatResolution();
    if(result == 0 || result == 1) return;
    mActiveCombatType = 0;
    const std::string script = result == 2 ? mVictoryScript : mDefeatScript;
    if(!script.empty())
        if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str());
}

void TextLevel::RenderCombat()
{
    if(mActiveCombatType == 1 && mTypingCombat)
        mTypingCombat->Render();
    else if(mActiveCombatType == 2 && mWordCombat)
        mWordCombat->Render();
}
