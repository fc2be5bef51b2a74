// The word-card battle as the text level holds it: the level keeps its
// battles behind its own battle interface, and this adapter answers that
// interface's calls with a WordCombat inside. The level names its interface
// once, where it installs the maker:
//
//   using WordBattle = WordCombatLink<TextCombat>;
//   TextCombatMakers::xWord = []() -> TextCombat* { return new WordBattle(); };
//   WordCombat::xScriptTarget = []() { return WordBattle::Unwrap(level's word battle); };
#pragma once

#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

template <class Interface>
class WordCombatLink : public Interface
{
public:
    void Initialize() override { mCombat.Initialize(); }
    void SetActiveCombat() override { mCombat.SetActiveCombat(); }
    void SetTurnCombat() override { mCombat.SetTurnCombat(); }
    void Finalize() override { mCombat.Finalize(); }
    void Update() override { mCombat.Update(); }
    void Render() override { mCombat.Render(); }
    int GetCombatResolution() override { return mCombat.GetCombatResolution(); }
    int GetPlayerHP() override { return mCombat.GetPlayerHP(); }
    int GetPotions() override { return mCombat.GetPotions(); }

    WordCombat& Combat() { return mCombat; }
    // The word combat inside a battle of the level, or null when the battle
    // is none or of another kind.
    static WordCombat* Unwrap(Interface* battle)
    {
        auto* link = dynamic_cast<WordCombatLink*>(battle);
        return link ? &link->mCombat : nullptr;
    }

private:
    WordCombat mCombat;
};
