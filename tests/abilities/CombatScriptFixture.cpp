/*
 * Gives each combat test a fresh Lua state and managers, runs scripts with a chosen object active,
 * and reads back what they recorded. Recording scripts append to the Lua global gxCalls, which
 * Calls turns into C++ values and CodesOf cuts down to first arguments. Effects look combatants up
 * through a plain function, so a file-wide pointer leads it to the running test's own list. SetUp
 * must have run before the other fixture methods, as they work through its Lua state or managers.
 * FamilyMisuse only builds a list of wrong calls; ExpectCalls runs it.
 */
#include "CombatScriptFixture.h"

#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Root/RootObject.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"

#include <lua.hpp>

#include <cctype>

namespace
{
std::vector<std::unique_ptr<AdvCombatEntity>>* gxCombatants = nullptr;

AdvCombatEntity* FindTestCombatant(uint32_t id)
{
    // Id 0 stands for nobody, and without a running test there is no list to search.
    if(!gxCombatants || id == 0) return nullptr;
    for(auto& entity : *gxCombatants)
        if(entity->GetID() == id) return entity.get();
    return nullptr;
}
}

void CombatScriptTest::SetUp()
{
    // The Lua state comes first, since ClearCalls at the end of SetUp already runs a script in it.
    mLua.reset(new quilltest::LuaTestState());
    mManagers.Make(&Global::mMapManager);
    mManagers.Keep(gxCombatants, &mCombatants);
    mManagers.Keep(AdvCombatEffect::xrEntityLookup, &FindTestCombatant);
    ClearCalls();
}

void CombatScriptTest::TearDown()
{
    // Released first, while the combatants and the Lua state that were in use with the managers
    // still exist.
    mManagers.Release();
    mCombatants.clear();
    mLua.reset();
}

std::string CombatScriptTest::WriteScript(const std::string& name, const std::string& body)
{
    mLua->Dir().Write(name, body);
    return mLua->Dir().File(name);
}

std::string CombatScriptTest::RecordingScript(const std::string& name, const std::string& extra)
{
    // Script arguments count from 0 and Lua tables from 1, hence the shift. Arguments are read as
    // numbers, so scripts recorded this way should be given numbers. The entry is stored before
    // extra runs, so a run is noted even if extra fails.
    return WriteScript(name, R"(
local entry = { id = RO_GetID(), type = RO_GetType(), args = {} }
for i = 0, LM_GetNumOfArgs() - 1 do entry.args[i + 1] = LM_GetScriptArgument(i, "N") end
table.insert(gxCalls, entry)
)" + extra);
}

// A failed assertion leaves this method only; the calling test goes on.
void CombatScriptTest::ClearCalls() { ASSERT_TRUE(mLua->Run("gxCalls = {}")); }

std::vector<RecordedCall> CombatScriptTest::Calls()
{
    std::vector<RecordedCall> calls;
    lua_State* L = mLua->L();
    lua_getglobal(L, "gxCalls");
    // If gxCalls is no longer a table, the answer is an empty list.
    int total = lua_istable(L, -1) ? static_cast<int>(lua_rawlen(L, -1)) : 0;
    for(int i = 1; i <= total; i++)
    {
        RecordedCall call;
        // Index -1 is gxCalls here, so every round must leave the Lua stack as it found it.
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "id");
        call.mActiveID = static_cast<uint32_t>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        lua_getfield(L, -1, "type");
        call.mActiveType = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        lua_getfield(L, -1, "args");
        int args = static_cast<int>(lua_rawlen(L, -1));
        for(int a = 1; a <= args; a++)
        {
            lua_rawgeti(L, -1, a);
            call.mArgs.push_back(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        // Takes off the args table and the entry, which puts gxCalls back on top for the next
        // round.
        lua_pop(L, 2);
        calls.push_back(call);
    }
    lua_pop(L, 1);
    return calls;
}

void CombatScriptTest::RunOn(RootObject* object, const std::string& source)
{
    // Pushed even when null, so that the pop below always has its match.
    DataLibrary::Fetch()->PushActiveEntity(object);
    bool ok = mLua->Run(source);
    // Popped before the result is checked, so a failing script does not leave its object active.
    DataLibrary::Fetch()->PopActiveEntity();
    EXPECT_TRUE(ok) << mLua->LastError() << "\n" << source;
}

std::string CombatScriptTest::RunOnPrinting(RootObject* object, const std::string& source)
{
    quilltest::StderrCapture capture;
    RunOn(object, source);
    return capture.Take();
}

void CombatScriptTest::ExpectCalls(const std::vector<ActiveCall>& calls)
{
    for(const ActiveCall& c : calls)
    {
        DataLibrary::Fetch()->PushActiveEntity(c.mActive);
        quilltest::ExpectPropertyCall(*mLua, c.mCall);
        DataLibrary::Fetch()->PopActiveEntity();
    }
}

namespace
{
// A call of the row by the name given, padded with zeros to args arguments.
std::string CallOf(const std::string& function, const std::string& name, int args)
{
    // args counts the name as well: a name with 3 gives function('name', 0, 0).
    std::string call = function + "('" + name + "'";
    for(int i = 1; i < args; i++) call += ", 0";
    return call + ")";
}

std::string Upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the step through unsigned char.
    for(char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}
}

std::vector<ActiveCall> FamilyMisuse(const std::string& family, RootObject* object, RootObject* other,
                                     const FamilyRow& getter, const FamilyRow& setter)
{
    const std::string get = family + "_GetProperty";
    const std::string set = family + "_SetProperty";
    const std::string noGetArgs = get + ": Failed, invalid argument list. No Script.\n";
    const std::string noSetArgs = set + ": Failed, invalid argument list. No Script.\n";
    // The type messages end without a full stop, unlike the others; the texts are compared whole,
    // so the difference matters.
    const std::string getType = get + ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    const std::string setType = set + ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    auto unresolved = [](const std::string& function, const std::string& name, int args) {
        return function + ": Failed, cannot resolve " + name + " with " + std::to_string(args) + " args. No Script.\n";
    };
    const std::string getterName = getter.mName;
    const std::string setterName = setter.mName;
    // The rows fix the order of the checks: a name that is text, then Static Dummy, then the
    // active object, then the property. So Nope without an object gives the type message, and with
    // one the unresolved message. A known name in upper case still answers. The setter is never
    // called correctly, so callers can check afterwards that object is unchanged.
    return {
        {object, {get + "()", noGetArgs, 0}},
        {object, {set + "()", noSetArgs, 0}},
        {object, {get + "(7)", noGetArgs, 0}},
        {object, {set + "(true, 1)", noSetArgs, 0}},
        {nullptr, {get + "('Static Dummy', 1, 2)", "", 1}},
        {other, {set + "('static dummy')", "", 0}},
        {nullptr, {CallOf(get, getterName, getter.mArgs), getType, 0}},
        {other, {CallOf(set, setterName, setter.mArgs), setType, 0}},
        {nullptr, {get + "('Nope')", getType, 0}},
        {object, {get + "('Nope')", unresolved(get, "Nope", 1), 0}},
        {object, {CallOf(get, getterName, getter.mArgs + 1), unresolved(get, getterName, getter.mArgs + 1), 0}},
        {object, {CallOf(set, setterName, setter.mArgs + 1), unresolved(set, setterName, setter.mArgs + 1), 0}},
        {object, {CallOf(get, Upper(getterName), getter.mArgs), "", getter.mResults}},
    };
}

AdvCombatEntity* CombatScriptTest::MakeCombatant()
{
    // Each combatant is allocated on its own, so pointers handed out earlier stay valid when the
    // vector grows. They last until TearDown.
    mCombatants.emplace_back(new AdvCombatEntity());
    return mCombatants.back().get();
}

std::vector<int> CodesOf(const std::vector<RecordedCall>& calls)
{
    std::vector<int> codes;
    // A run without arguments gets -999, since -1 is a code that scripts do receive.
    for(const RecordedCall& call : calls) codes.push_back(call.mArgs.empty() ? -999 : static_cast<int>(call.mArgs[0]));
    return codes;
}
