// A Lua state with a map manager (so the combat exists), script files
// written in the scratch folder, and a recording script that notes every
// run: the active object's id and type and the numeric arguments.
#pragma once

#include "Managers.h"
#include "LuaTestState.h"
#include "PropertyCallCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RootObject;
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/Fonts/QuillmossString.h"

// The whole text of a drawable string, its segments joined ("" for none).
inline std::string TextOf(QuillmossString* string)
{
    std::string text;
    if(!string) return text;
    for(int i = 0; i < string->GetBreakpointsTotal(); i++)
    {
        QuillmossStringBreakpoint* chunk = string->GetBreakpoint(i);
        if(chunk && chunk->mText) text += chunk->mText;
    }
    return text;
}

// A property call made with an object active (null: none).
struct ActiveCall
{
    RootObject* mActive;
    quilltest::PropertyCall mCall;
};

// A row of a family: its name, total argument count and values answered.
struct FamilyRow
{
    const char* mName;
    int mArgs;
    int mResults;
};

// The misuse every family of the active object answers alike: no arguments,
// a name that is not text, "Static Dummy" with any count and no object, an
// object missing or of another type, an unknown name and a known one with
// the wrong count. object is of the family's type, other is not.
std::vector<ActiveCall> FamilyMisuse(const std::string& family, RootObject* object, RootObject* other,
                                     const FamilyRow& getter, const FamilyRow& setter);

struct RecordedCall
{
    uint32_t mActiveID = 0;
    int mActiveType = 0;
    std::vector<double> mArgs;
};

class CombatScriptTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a script into the scratch folder and answers its path.
    std::string WriteScript(const std::string& name, const std::string& body);
    // A script that appends one RecordedCall per run (then runs extra).
    std::string RecordingScript(const std::string& name, const std::string& extra = "");
    // What the recording scripts noted since the last ClearCalls.
    std::vector<RecordedCall> Calls();
    void ClearCalls();

    // Runs the source with the object active; the run must succeed.
    void RunOn(RootObject* object, const std::string& source);
    // The same, answering what was printed to the error stream.
    std::string RunOnPrinting(RootObject* object, const std::string& source);

    // Runs each call with its object active.
    void ExpectCalls(const std::vector<ActiveCall>& calls);

    // Combatants the effects find by id (the combat keeps none yet).
    AdvCombatEntity* MakeCombatant();

    std::unique_ptr<quilltest::LuaTestState> mLua;
    std::vector<std::unique_ptr<AdvCombatEntity>> mCombatants;
    quilltest::Managers mManagers;
};

// The codes of every recorded call (argument 1 of each).
std::vector<int> CodesOf(const std::vector<RecordedCall>& calls);
