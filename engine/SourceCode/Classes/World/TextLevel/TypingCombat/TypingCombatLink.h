// The typing battle as the text level holds it: the level keeps its battles
// behind its own battle interface, and this adapter answers that interface's
// calls with a TypingCombat inside. The level names its interface once,
// where it installs the maker:
//
//   using TypingBattle = TypingCombatLink<TextCombat>;
//   TextCombatMakers::xTyping = []() -> TextCombat* { return new TypingBattle(); };
//
// and dispatches its script rows on the battle inside:
//
//   TypingCombat* LevelTypingBattle()
//   {
//       TextLevel* level = TextLevel::Fetch();
//       return level ? TypingBattle::Unwrap(level->GetTypingCombatHandler()) : nullptr;
//   }
//   const luabind::Family<TypingCombat> kTypeCombat("TL_SetTypeCombatProperty", kTypingCombatScriptRows,
//                                                   luabind::Fetched(&LevelTypingBattle));
#pragma once

#include "Classes/World/TextLevel/TypingCombat/TypingCombat.h"

#include <string>

template <class Interface>
class TypingCombatLink : public Interface
{
public:
    void Initialize() override { mCombat.Initialize(); }
    void SetPlayerStats(int hp, int maxHP, int attack, int defence, int fifth, const std::string& image) override
    {
        mCombat.SetPlayerStats(hp, maxHP, attack, defence, fifth, image.empty() ? nullptr : image.c_str());
    }
    // Every typing battle opens with the player's attack.
    void Finalize() override { mCombat.BeginPlayerAttackTurn(); }
    void Update() override { mCombat.Update(); }
    void Render() override { mCombat.Render(); }
    int GetCombatResolution() override { return mCombat.GetCombatResolution(); }
    int GetPlayerHP() override { return mCombat.GetPlayerHP(); }

    TypingCombat& Combat() { return mCombat; }
    // The typing combat inside a battle of the level, or null when the
    // battle is none or of another kind.
    static TypingCombat* Unwrap(Interface* battle)
    {
        auto* link = dynamic_cast<TypingCombatLink*>(battle);
        return link ? &link->mCombat : nullptr;
    }

private:
    TypingCombat mCombat;
};
