/*
 * Composes Lua source from C++ arguments and runs it in a fresh state for each test, so combatants
 * are built by the property calls that scripts make. SetUp has to come first, because the other
 * members reach Lua through mLua and the combat through the map manager it installs. Scripts
 * append strings to the Lua table gxLog, which Log copies out and LogOf filters. RunUntilResolved
 * then steps the battle itself.
 */
#include "CombatFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"

#include <lua.hpp>

#include <cstdlib>

std::string LoggingBody(const std::string& tag)
{
    return "local code = LM_GetScriptArgument(0, \"N\")\n"
           "table.insert(gxLog, \"" +
           tag + ":\" .. math.floor(code))\n";
}

void CombatTest::SetUp()
{
    // A fixed seed makes rand() give the same sequence in each test.
    srand(7);
    // Tests that loop over cases call TearDown before calling this again, since reset would
    // otherwise build the new state while the old one still exists.
    mLua.reset(new quilltest::LuaTestState());
    mLua->Installed().Make(&Global::mMapManager);
    ClearLog();
}

void CombatTest::TearDown() { mLua.reset(); }

AdvCombat* CombatTest::Combat() { return AdvCombat::Fetch(); }

std::string CombatTest::WriteScript(const std::string& name, const std::string& body)
{
    mLua->Dir().Write(name, body);
    return mLua->Dir().File(name);
}

void CombatTest::Lua(const std::string& source) { ASSERT_TRUE(mLua->Run(source)) << mLua->LastError(); }

void CombatTest::ClearLog() { Lua("gxLog = {}"); }

std::vector<std::string> CombatTest::Log()
{
    std::vector<std::string> log;
    lua_State* L = mLua->L();
    lua_getglobal(L, "gxLog");
    int total = lua_istable(L, -1) ? static_cast<int>(lua_rawlen(L, -1)) : 0;
    for(int i = 1; i <= total; i++)
    {
        lua_rawgeti(L, -1, i);
        const char* text = lua_tostring(L, -1);
        // An entry that has no text form becomes an empty string, so later entries keep their
        // positions.
        log.push_back(text ? text : "");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return log;
}

std::vector<std::string> CombatTest::LogOf(const std::string& prefix)
{
    std::vector<std::string> out;
    // With the prefix "R:Hero:", the entry "R:Hero:2" comes out as "2".
    for(const std::string& entry : Log())
        if(entry.compare(0, prefix.size(), prefix) == 0) out.push_back(entry.substr(prefix.size()));
    return out;
}

namespace
{
// Works on the active object left by the preceding register call and ends by popping it, so it
// must directly follow that call.
std::string StatsSource(int hp, int initiative, const std::string& ai, const std::string& response)
{
    std::string s = "AdvCombatEntity_SetProperty(\"Statistic\", 0, 0, " + std::to_string(hp) +
                    ")\n"
                    "AdvCombatEntity_SetProperty(\"Statistic\", 0, 7, " +
                    std::to_string(initiative) +
                    ")\n"
                    "AdvCombatEntity_SetProperty(\"Recompute Stats\")\n"
                    "AdvCombatEntity_SetProperty(\"Health\", " +
                    std::to_string(hp) + ")\n";
    if(!ai.empty()) s += "AdvCombatEntity_SetProperty(\"AI Script\", \"" + ai + "\")\n";
    if(!response.empty())
    {
        s += "AdvCombatEntity_SetProperty(\"Response Script\", \"" + response + "\")\n";
        s += "for c = 0, 8 do AdvCombatEntity_SetProperty(\"Response Code\", c, true) end\n";
    }
    return s + "DL_PopActiveObject()\n";
}
}

AdvCombatEntity* CombatTest::AddPartyMember(const std::string& name, int hp, int initiative, const std::string& ai,
                                            const std::string& response)
{
    // Read before the new member is slotted, the count is the next free slot: 0 for the first
    // member, 1 for the second.
    int slot = Combat()->GetActivePartyCount();
    Lua("AdvCombat_SetProperty(\"Register Party Member\", \"" + name + "\")\n" +
        StatsSource(hp, initiative, ai, response) + "AdvCombat_SetProperty(\"Party Slot\", " + std::to_string(slot) +
        ", \"" + name + "\")\n");
    return Combat()->GetRosterMemberS(name.c_str());
}

AdvCombatEntity* CombatTest::AddEnemy(const std::string& name, int hp, int initiative, int turns, const std::string& ai,
                                      const std::string& response)
{
    Lua("AdvCombat_SetProperty(\"Register Enemy\", \"" + name + "\", " + std::to_string(turns) + ")\n" +
        StatsSource(hp, initiative, ai, response));
    return static_cast<AdvCombatEntity*>(Combat()->GetEnemyRegistry()->GetElementByName(name.c_str()));
}

void CombatTest::GiveAbility(AdvCombatEntity* entity, const std::string& name, const std::string& script)
{
    // Two pushes need two pops: the script's pop removes the new ability, and PopActiveEntity
    // below removes the combatant.
    DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(entity));
    Lua("AdvCombatEntity_SetProperty(\"Create Ability\", \"" + name +
        "\")\n"
        "AdvCombatAbility_SetProperty(\"Script Path\", \"" +
        script +
        "\")\n"
        "for c = 0, 16 do AdvCombatAbility_SetProperty(\"Script Response\", c, true) end\n"
        "DL_PopActiveObject()\n");
    DataLibrary::Fetch()->PopActiveEntity();
}

int CombatTest::RunUntilResolved(int limit)
{
    // The answer is a zero-based tick, so 0 means the first update resolved the battle and -1
    // means the limit ran out.
    for(int tick = 0; tick < limit; tick++)
    {
        Combat()->Update();
        if(Combat()->GetResolutionSequence() != ADVCOMBAT_RESOLUTION_NONE) return tick;
    }
    return -1;
}
