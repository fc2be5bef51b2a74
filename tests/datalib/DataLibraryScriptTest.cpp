// What scripts see of the data library, script variables and the root families.
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "Classes/Root/RootEntity.h"
#include "Classes/Root/RootLevel.h"
#include "Classes/Root/RootObject.h"
#include "CoreClasses/DataList/DataList.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
// Runs Lua snippets against the script bindings and checks both sides of each call. Asserts inside
// a snippet test what a script gets back, and the gtest expectations after it test what changed in
// the DataLibrary that Fetch returns. Objects are built in C++, put into the tree with AddPath and
// then RegisterPointer, and reached from Lua by path or as the active object. Failed calls print a
// report and go on, so those tests start a StderrCapture before the script and search its text
// afterwards.
class ScriptTest : public ::testing::Test
{
protected:
    // A failed Lua assert makes Run return false, and LastError then says which one. This is
    // EXPECT and not ASSERT, so the C++ checks after the script still run.
    void Expect(const std::string& source) { EXPECT_TRUE(lua.Run(source)) << lua.LastError(); }
    LuaTestState lua;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}

TEST_F(ScriptTest, PathsExistsAndPurge)
{
    DataLibrary* library = DataLibrary::Fetch();
    // The heading must exist before RegisterPointer is called. Without it the object would not be
    // entered and would stay with the caller.
    library->AddPath("Root/Things/A/B/");
    library->RegisterPointer("Root/Things/A/B/One", new RootLevel(), &RootObject::DeleteThis);
    // Part names are compared with their case, so "things" does not find "Things". Purging the
    // catalogue path Root/Things/A/ also takes heading B and entry One below it, and false asks
    // for the objects to be destroyed too.
    Expect(R"(
        assert(DL_Exists("Root/Things/A/B/One") == true)
        assert(DL_Exists("Root/things/A/B/One") == false)
        DL_AddPath("Root/Other/X/Y/")
        DL_Purge("Root/Things/A/", false)
        assert(DL_Exists("Root/Things/A/B/One") == false)
    )");
    // The purge of Things/A/ must not touch a neighbouring section.
    EXPECT_NE(library->GetHeading("Root/Other/X/Y/"), nullptr);
    Expect(R"(DL_Purge("ALL", false))");
    EXPECT_EQ(library->GetSection("Root/Other/"), nullptr);
}

TEST_F(ScriptTest, WrongArgumentCountsReportAndAnswerDefaults)
{
    StderrCapture capture;
    // A wrong argument count raises no Lua error; the script runs on with a default answer. The
    // two defaults differ: false from DL_Exists, nil from VM_Exists. A comparison with nil would
    // also pass if no value came back, so select("#") is used where the number of results matters:
    // VM_SetSaveFlag still returns one.
    Expect(R"(
        assert(DL_Exists() == false)
        assert(DL_Exists("a", "b") == false)
        DL_Purge("ALL")
        DL_AddPath()
        assert(VM_Exists() == nil)
        assert(select("#", VM_SetSaveFlag("x")) == 1)
    )");
    std::string out = capture.Take();
    // Each report starts with the name of its function, so one shared text is enough to check that
    // all five calls complained.
    for(const char* name : {"DL_Exists", "DL_Purge", "DL_AddPath", "VM_Exists", "VM_SetSaveFlag"})
        EXPECT_TRUE(Contains(out, std::string(name) + ": Failed, invalid argument list.")) << name;
}

TEST_F(ScriptTest, ActiveObjectStackAndTypes)
{
    DataLibrary* library = DataLibrary::Fetch();
    auto* level = new RootLevel();
    auto* entity = new RootEntity();
    library->AddPath("Root/Objects/Test/Test/");
    library->RegisterPointer("Root/Objects/Test/Test/Level", level, &RootObject::DeleteThis);
    library->RegisterPointer("Root/Objects/Test/Test/Entity", entity, &RootObject::DeleteThis);
    // Ids depend on how many were handed out before, so the number is pasted into the script. With
    // id 12 the line becomes assert(RO_GetID() == 12); the closing bracket is the first character
    // of the second raw string.
    std::string levelId = std::to_string(level->GetID());
    // Follows the stack depth through 0, 1, 2, 1, 0. A push saves the level and leaves nothing
    // active, then the entity is set and pushed in turn. Each pop brings back what was active
    // before its push: first the entity (1000), then the level (2000). DL_PopActiveObject and
    // DL_PopActiveEntity both undo a push.
    Expect(R"(
        assert(DL_ActiveIsValid() == false)
        assert(RO_GetType() == 0 and RO_GetID() == 0)
        DL_SetActiveObject("Root/Objects/Test/Test/Level")
        assert(DL_ActiveIsValid() == true)
        assert(DL_GetActiveObjectType() == 2000)
        assert(RO_GetID() == )" +
           levelId + R"()
        DL_PushActiveEntity()
        assert(DL_ActiveIsValid() == false)
        DL_SetActiveObject("Root/Objects/Test/Test/Entity")
        assert(RE_GetType() == 1000)
        DL_PushActiveEntity()
        DL_PopActiveObject()
        assert(RE_GetType() == 1000)
        DL_PopActiveEntity()
        assert(RO_GetType() == 2000)
        DL_ClearActiveEntity()
        assert(DL_ActiveIsValid() == false)
        DL_PopActiveEntity()
        assert(DL_ActiveIsValid() == false)
    )");
    // The last pop in the script met an empty stack, and the size must not drop below zero.
    EXPECT_EQ(library->GetActiveStackSize(), 0);
}

TEST_F(ScriptTest, ScriptVariablesMadeActiveAnswerWrongType)
{
    // A variable, a plain block (as an image would be) and a data list made active.
    DataLibrary* library = DataLibrary::Fetch();
    // Registered without a delete function, so the library only holds the address. Static storage
    // keeps that address good after the test body ends.
    static float xPixel = 1.0f;
    library->AddPath("Root/Images/System/System/");
    library->RegisterPointer("Root/Images/System/System/WhitePixel", &xPixel);
    // DL_ActiveIsValid only tells that something is active, not that it is a root object. The type
    // and id therefore read 0 here, and the RE_ setters have to leave the memory alone:
    // RE_GetDestruct is still false after RE_SetDestruct(true). VM_SetVar builds its own path, so
    // iCount needs no DL_AddPath.
    Expect(R"(
        VM_SetVar("Root/Variables/A/B/iCount", "N", 5)
        for _, path in ipairs({"Root/Variables/A/B/iCount", "Root/Images/System/System/WhitePixel"}) do
            DL_SetActiveObject(path)
            assert(DL_ActiveIsValid() == true)
            assert(DL_GetActiveObjectType() == 0)
            assert(RO_GetType() == 0 and RO_GetID() == 0)
            RE_SetDestruct(true)
            assert(RE_GetDestruct() == false)
            RE_SetDepth(4)
        end
        DL_ClearActiveEntity()
    )");
    // Started only now, so the text searched below comes from the RE_DefineData script alone.
    StderrCapture capture;
    Expect(R"(
        DL_SetActiveObject("Root/Variables/A/B/iCount")
        RE_DefineData("x", "N", 1)
        DL_ClearActiveEntity()
    )");
    EXPECT_TRUE(Contains(capture.Take(), "RE_DefineData: Failed, rActiveObject was wrong type, or NULL."));
    // The variable still holds 5, so no entity call wrote through the pointer as if it were an
    // entity.
    EXPECT_FLOAT_EQ(library->GetSysVar("Root/Variables/A/B/iCount")->mValue, 5.0f);
}

TEST_F(ScriptTest, EntityFunctionsActOnAnyEntity)
{
    DataLibrary* library = DataLibrary::Fetch();
    auto* entity = new RootEntity();
    library->AddPath("Root/Objects/E/E/");
    library->RegisterPointer("Root/Objects/E/E/Me", entity, &RootObject::DeleteThis);
    // RE_SetData changes only data that was defined before: sUnknown is not created, and reading
    // it gives the number 0 even when "S" is asked for. Asking sName for its number also gives 0.
    // The "+ 0" on fSpeed lets Lua turn a numeric string into a number, so the check holds whether
    // "S" answers with a string or a number.
    Expect(R"(
        DL_SetActiveObject("Root/Objects/E/E/Me")
        assert(RE_GetDestruct() == false)
        RE_SetDestruct(true)
        assert(RE_GetDestruct() == true)
        RE_SetDepth(2.5)
        RE_DefineData("fSpeed", "N", 2.5)
        assert(RE_GetData("fSpeed", "N") == 2.5)
        RE_SetData("fSpeed", "N", 4)
        assert(RE_GetData("fSpeed", "N") == 4)
        RE_SetData("sUnknown", "S", "no")
        assert(RE_GetData("sUnknown", "S") == 0)
        RE_DefineData("sName", "S", "Ann")
        assert(RE_GetData("sName", "S") == "Ann")
        assert(RE_GetData("sName", "N") == 0)
        assert(RE_GetData("fSpeed", "S") + 0 == 4)
        assert(RO_GetType() == 1000)
    )");
    EXPECT_TRUE(entity->GetSelfDestruct());
    EXPECT_FLOAT_EQ(entity->GetDepth(), 2.5f);
    // Two entries, fSpeed and sName; the attempt to set sUnknown added none.
    EXPECT_EQ(entity->GetDataList()->GetDataListSize(), 2);
    // The bracket restored the entity as the active object.
    EXPECT_EQ(library->GetActiveRootObject(), entity);
    EXPECT_EQ(library->GetActiveStackSize(), 0);
}

TEST_F(ScriptTest, EntityDataWithoutActiveObjectIsATypeErrorAndLeavesTheStack)
{
    DataLibrary* library = DataLibrary::Fetch();
    // Makes the stack one deep with nothing active, so a failing call that pushed or popped
    // without its partner would show in the size checked below.
    library->PushActiveEntity();
    StderrCapture capture;
    // With no usable active object RE_GetData returns no value at all, unlike the 0 it gives for
    // an unknown name. RE_SetDepth(1, 2) is reported for its argument count although nothing is
    // active.
    Expect(R"(
        assert(select("#", RE_GetData("a", "N")) == 0)
        RE_SetDepth(1, 2)
    )");
    std::string out = capture.Take();
    EXPECT_TRUE(Contains(out, "RE_GetData: Failed, rActiveObject was wrong type, or NULL."));
    EXPECT_TRUE(Contains(out, "RE_SetDepth: Failed, invalid argument list."));
    EXPECT_EQ(library->GetActiveStackSize(), 1);
    // Undoes the push at the top of the test.
    library->PopActiveEntity();
}

TEST_F(ScriptTest, ScriptVariableDefaultsAndKinds)
{
    // A variable holds a number and a text side by side, and the kind letter picks one. Writing
    // one leaves the other: iFive still reads 5 after its text became "hello". A variable without
    // a text answers "NULL", while a missing variable answers the number 0 for both kinds. The
    // unknown kind "Q" still creates the variable but stores no value, so its number reads 0.
    Expect(R"(
        VM_SetVar("Root/Variables/T/C/iFive", "N", 5)
        assert(VM_GetVar("Root/Variables/T/C/iFive", "N") == 5)
        assert(VM_GetVar("Root/Variables/T/C/iFive", "S") == "NULL")
        assert(VM_Exists("Root/Variables/T/C/iFive") == true)
        VM_SetVar("Root/Variables/T/C/iFive", "S", "hello")
        assert(VM_GetVar("Root/Variables/T/C/iFive", "S") == "hello")
        assert(VM_GetVar("Root/Variables/T/C/iFive", "N") == 5)
        VM_SetVar("Root/Variables/T/C/sText", "S", "abc")
        VM_SetVar("Root/Variables/T/C/sText", "N", 7)
        assert(VM_GetVar("Root/Variables/T/C/sText", "S") == "abc")
        assert(VM_GetVar("Root/Variables/T/C/sText", "N") == 7)
        assert(VM_GetVar("Root/Variables/T/C/nothing", "N") == 0)
        assert(VM_GetVar("Root/Variables/T/C/nothing", "S") == 0)
        VM_SetVar("Root/Variables/T/C/iOther", "Q", 1)
        assert(VM_Exists("Root/Variables/T/C/iOther") == true)
        assert(VM_GetVar("Root/Variables/T/C/iOther", "N") == 0)
        VM_SetSaveFlag("Root/Variables/T/C/iFive", false)
        assert(VM_GetVar("Root/Variables/T/C/iFive", "N") == 5)
        VM_RemVar("Root/Variables/T/C/iFive")
        assert(VM_Exists("Root/Variables/T/C/iFive") == false)
    )");
    SysVar* other = DataLibrary::Fetch()->GetSysVar("Root/Variables/T/C/sText");
    ASSERT_NE(other, nullptr);
    // No script touched this variable's flag, so 1 is what a new variable starts with.
    EXPECT_EQ(other->mSaveFlag, 1);
}

TEST_F(ScriptTest, ScriptVariableArgumentErrors)
{
    StderrCapture capture;
    // None of the bad calls may leave a variable behind. An explicit nil counts as a third
    // argument, so iNil passes the count check and is refused for its value. VM_GetVar returns
    // nothing for a wrong count but 0 for the unknown kind "X".
    Expect(R"(
        VM_SetVar("Root/Variables/T/C/iTwo", "N")
        assert(VM_Exists("Root/Variables/T/C/iTwo") == false)
        VM_SetVar("Root/Variables/T/C/iNil", "N", nil)
        assert(VM_Exists("Root/Variables/T/C/iNil") == false)
        assert(select("#", VM_GetVar("Root/Variables/T/C/iTwo")) == 0)
        assert(VM_GetVar("Root/Variables/T/C/iTwo", "X") == 0)
        VM_SetVar()
    )");
    std::string out = capture.Take();
    EXPECT_TRUE(Contains(out, "VM_SetVar. Incorrect argument count. Variable: Root/Variables/T/C/iTwo.\n"));
    EXPECT_TRUE(Contains(out, "VM_SetVar: Error, argument 3 was nil.\n"));
    EXPECT_TRUE(Contains(out, "VM_GetVar. Incorrect argument count. Variable: Root/Variables/T/C/iTwo.\n"));
    // With no arguments there is no variable to name, so the general message is used in place of
    // the one that quotes the path.
    EXPECT_TRUE(Contains(out, "VM_SetVar: Failed, invalid argument list."));
}

TEST_F(ScriptTest, ScriptVariablesNeverWriteIntoOtherObjects)
{
    DataLibrary* library = DataLibrary::Fetch();
    auto* level = new RootLevel();
    library->AddPath("Root/Variables/Obj/Obj/");
    library->RegisterPointer("Root/Variables/Obj/Obj/sLevel", level, &RootObject::DeleteThis);
    // The entry lies under Root/Variables/ but is a RootLevel. Treating it as a SysVar would write
    // into the level's memory, so setting, reading and removing must all turn it down. VM_Exists
    // still answers true because it asks only whether an entry is there.
    Expect(R"(
        VM_SetVar("Root/Variables/Obj/Obj/sLevel", "S", "overwrite")
        VM_SetVar("Root/Variables/Obj/Obj/sLevel", "N", 3)
        assert(VM_GetVar("Root/Variables/Obj/Obj/sLevel", "S") == 0)
        VM_RemVar("Root/Variables/Obj/Obj/sLevel")
        assert(VM_Exists("Root/Variables/Obj/Obj/sLevel") == true)
    )");
    // The same pointer is still registered, so VM_RemVar neither removed nor replaced it.
    EXPECT_EQ(library->GetEntry("Root/Variables/Obj/Obj/sLevel"), static_cast<void*>(level));
    EXPECT_STREQ(level->GetName(), "Unnamed Level");
}

TEST(ScriptVariables, ReplayToACheckpointKeepsTheSavedValues)
{
    quilltest::LuaTestState lua;
    ASSERT_TRUE(lua.Run("VM_SetVar('Root/Variables/Story/Chapter/iScene', 'N', 4)"));
    // While this is set, VM_SetVar neither changes an existing variable nor creates a new one:
    // iScene stays 4 although the script writes 1, and sNew is not made.
    VelvetchimeLevel::xIsRunningToCheckpoint = true;
    ASSERT_TRUE(lua.Run("VM_SetVar('Root/Variables/Story/Chapter/iScene', 'N', 1)\n"
                        "VM_SetVar('Root/Variables/Story/Chapter/sNew', 'S', 'made')"));
    // The flag is static and outlives the test. Left on, it would make VM_SetVar do nothing in
    // later tests too.
    VelvetchimeLevel::xIsRunningToCheckpoint = false;
    // The answers go into Lua globals so that the C++ side can read them with Number.
    ASSERT_TRUE(lua.Run("gScene = VM_GetVar('Root/Variables/Story/Chapter/iScene', 'N')\n"
                        "gNew = VM_Exists('Root/Variables/Story/Chapter/sNew')"));
    EXPECT_EQ(lua.Number("gScene"), 4);
    EXPECT_EQ(lua.Number("gNew"), 0);
}
