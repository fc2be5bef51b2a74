// A hook called with a wrong number of arguments prints its one line,
// "NAME: Failed, invalid argument list.", changes nothing and answers what
// it always has (nothing, or its failure value), whatever checks the count.
#include "LuaTestState.h"
#include "Classes/GUI/VirtualConsole/VirtualConsole.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Matches do not overlap, because each search resumes just past the previous hit: "aa" is found
// twice in "aaaa". The part must not be empty, or the position would never advance and the loop
// would not end.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for(size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) count++;
    return count;
}

TEST(HookCountLines, WrongCountsPrintTheLineOnceAndAnswerAsBefore)
{
    quilltest::LuaTestState lua;
    // The console's hooks are registered by the console itself.
    VirtualConsole::HookToLuaState(lua.L());
    struct Case
    {
        const char* mName;
        const char* mCall;
        // Tells a hook that gives back nothing (0) from one that gives back an explicit nil (1).
        // The first value reads as nil in both cases, so only this count separates them.
        int mResults;       // how many values the call gives back
        // Pasted unchanged into the Lua check, so a string carries its own quotes, as in "'Null'".
        const char* mFirst; // the first of them, as Lua source
    };
    // VC_SetLine, FS_Open and EM_Exists each have two rows, one without arguments and one with
    // three, to cover counts off in either direction. Lua compares strings by case, so 'Null' and
    // 'NULL' are different answers and must stay as written.
    const Case cases[] = {
        {"BP_Exists", "BP_Exists()", 1, "false"},
        {"Effect_Create", "Effect_Create('room')", 1, "nil"},
        {"TA_ChangeCollisionFlag", "TA_ChangeCollisionFlag('name')", 0, "nil"},
        {"TA_Create", "TA_Create()", 0, "nil"},
        {"TA_CreateUsingPosition", "TA_CreateUsingPosition('name')", 0, "nil"},
        {"AM_SetMapInfo", "AM_SetMapInfo('a', 'b')", 0, "nil"},
        {"DialogueActor_Create", "DialogueActor_Create()", 0, "nil"},
        {"DialogueActor_Exists", "DialogueActor_Exists()", 1, "false"},
        {"DialogueActor_Push", "DialogueActor_Push()", 0, "nil"},
        {"Dia_CreateCharacter", "Dia_CreateCharacter()", 0, "nil"},
        {"VC_SetLine", "VC_SetLine()", 0, "nil"},
        {"VC_SetLine", "VC_SetLine(1, 'a', 'b')", 0, "nil"},
        {"AdInv_PushItem", "AdInv_PushItem()", 0, "nil"},
        {"PathAlias_GetString", "PathAlias_GetString()", 1, "'Null'"},
        {"TL_GetSaveFileList", "TL_GetSaveFileList()", 1, "0"},
        {"FS_Open", "FS_Open()", 0, "nil"},
        {"FS_Open", "FS_Open('.', true, 3)", 0, "nil"},
        {"DL_ExtractBitmap", "DL_ExtractBitmap('name')", 0, "nil"},
        {"DL_Exists", "DL_Exists('a', 'b')", 1, "false"},
        {"VM_Exists", "VM_Exists()", 1, "nil"},
        {"VM_SetSaveFlag", "VM_SetSaveFlag('x')", 1, "nil"},
        {"LM_Call", "LM_Call()", 0, "nil"},
        {"LM_ExecuteScript", "LM_ExecuteScript()", 0, "nil"},
        {"LM_GetRandomNumber", "LM_GetRandomNumber(1)", 1, "0"},
        {"LM_GetScriptArgument", "LM_GetScriptArgument()", 1, "'NULL'"},
        {"EM_Exists", "EM_Exists()", 0, "nil"},
        {"EM_Exists", "EM_Exists('a', 1, 2)", 0, "nil"},
        {"EM_PushEntity", "EM_PushEntity()", 0, "nil"},
        {"AudioManager_Register", "AudioManager_Register('a', 'b', 'c')", 0, "nil"},
        {"Debug_GetFlag", "Debug_GetFlag()", 1, "false"},
        {"DM_GetEnumeration", "DM_GetEnumeration('a', 'b')", 1, "0"},
        {"CM_RegisterSummonPack", "CM_RegisterSummonPack('a', 1)", 0, "nil"},
        {"BR_PushEntity", "BR_PushEntity()", 1, "nil"},
        {"Magic_CreateSpell", "Magic_CreateSpell()", 0, "nil"},
        {"Cutscene_CreateEvent", "Cutscene_CreateEvent()", 0, "nil"},
    };
    for(const Case& c : cases)
    {
        // The BP_Exists row becomes "local t = table.pack(BP_Exists())" and then "assert(t.n == 1
        // and t[1] == false)". table.pack stores the number of results in n, trailing nils
        // included, which the # operator would not count reliably. A wrong answer fails the
        // assert, so it shows up as a failed run.
        const std::string source = std::string("local t = table.pack(") + c.mCall +
                                   ")\nassert(t.n == " + std::to_string(c.mResults) + " and t[1] == " + c.mFirst + ")";
        // A new capture for each row keeps one call's output out of the next row's count.
        quilltest::StderrCapture capture;
        const bool ran = lua.Run(source);
        const std::string printed = capture.Take();
        EXPECT_TRUE(ran) << c.mCall << ": " << lua.LastError();
        // Exactly one: zero means the call was refused silently, two that the refusal was reported
        // twice. Other output around the line is tolerated.
        EXPECT_EQ(1u, Occurrences(printed, std::string(c.mName) + ": Failed, invalid argument list."))
            << c.mCall << "\n"
            << printed;
    }
}
}
