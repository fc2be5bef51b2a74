// A Lua state with a map manager (so the one combat exists), scripts written
// in the scratch folder, and helpers that build combatants through the
// scripts' own functions and step the battle.
#pragma once

#include "LuaTestState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class AdvCombat;
class AdvCombatEntity;

class CombatTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AdvCombat* Combat();
    // Writes a script into the scratch folder and answers its path.
    std::string WriteScript(const std::string& name, const std::string& body);
    // Runs Lua; the run must succeed.
    void Lua(const std::string& source);
    // The global log table gxLog as strings.
    std::vector<std::string> Log();
    // Log entries that start with the prefix, the prefix taken off.
    std::vector<std::string> LogOf(const std::string& prefix);
    void ClearLog();

    // A party member (roster and active party) or an enemy, with health,
    // initiative and optional scripts; answers the combatant.
    AdvCombatEntity* AddPartyMember(const std::string& name, int hp, int initiative, const std::string& ai = "",
                                    const std::string& response = "");
    AdvCombatEntity* AddEnemy(const std::string& name, int hp, int initiative, int turns, const std::string& ai = "",
                              const std::string& response = "");
    // Gives the combatant an ability in slot 0 of its list with the script.
    void GiveAbility(AdvCombatEntity* entity, const std::string& name, const std::string& script);

    // Steps the battle until a resolution sequence begins (or the limit).
    int RunUntilResolved(int limit = 2000);

    std::unique_ptr<quilltest::LuaTestState> mLua;
};

// Lua source that makes a script log "<tag>:<code>" on every run.
std::string LoggingBody(const std::string& tag);
