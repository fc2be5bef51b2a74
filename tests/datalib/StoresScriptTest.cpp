// Tags, data lists and path aliases.
#include "Classes/Storage/AliasStorage.h"
#include "CoreClasses/DataList/AmberTag.h"
#include "CoreClasses/DataList/DataList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

// Tags are set and read through static functions, so they aren't tied to this Lua state; the
// "TagsTest" prefix keeps the names apart from other tags. A missing tag and a Tag_Set without a
// value are both reported on stderr while the script runs on, which is why Run still succeeds.
TEST(Tags, ScriptsSetAndGetAndMissingTagsAnswerTheDummy)
{
    LuaTestState lua;
    StderrCapture capture;
    ASSERT_TRUE(lua.Run(R"(
        assert(Tag_Get("TagsTest Never Set") == "NULL")
        Tag_Set("TagsTest Size", "640 x 480")
        assert(Tag_Get("TagsTest Size") == "640 x 480")
        Tag_Set("TagsTest Size")
    )")) << lua.LastError();
    // One capture covers the whole script, so each message is searched for inside it rather than
    // compared with the full output.
    std::string out = capture.Take();
    EXPECT_NE(out.find("Error, tag TagsTest Never Set does not exist! Returning dummy.\n"), std::string::npos);
    EXPECT_NE(out.find("Tag_Set: Failed, invalid argument list."), std::string::npos);
}

TEST(Tags, ReadsNumbersAndSizes)
{
    struct Case
    {
        const char* value;
        // asFloat is the plain number reading, x and y the pair reading; the same text goes
        // through each reader.
        float asFloat, x, y;
        float dims[4];
    };
    // Reading as a float stops at the first number, so "640 x 480" gives 640. Numbers that aren't
    // there read as 0: "1.5" gives the pair 1.5 and 0, and "abc" gives zeros throughout. With "10
    // x 20, 30 x 40" the pair takes only 10 and 20, while the four dimensions take all of it.
    std::vector<Case> cases = {
        {"640 x 480", 640, 640, 480, {640, 480, 0, 0}},
        {"abc", 0, 0, 0, {0, 0, 0, 0}},
        {"1.5", 1.5f, 1.5f, 0, {1.5f, 0, 0, 0}},
        {"10 x 20, 30 x 40", 10, 10, 20, {10, 20, 30, 40}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Each pass overwrites the same tag, so a value left from the previous case would show up
        // as a wrong number.
        AmberTag::Set("TagsTest Reads", c.value);
        AmberTag* tag = AmberTag::Get("TagsTest Reads");
        EXPECT_FLOAT_EQ(tag->GetAsFloat(), c.asFloat);
        // Starting at -1 shows that the reader really writes a 0 for a missing number instead of
        // leaving the argument alone.
        float x = -1, y = -1;
        tag->GetXByY(x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        float d[4] = {-1, -1, -1, -1};
        tag->GetDimensions(d[0], d[1], d[2], d[3]);
        for(int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(d[i], c.dims[i]) << i;
    }
    // The float is stored as text with six decimals, so 2.5 reads back as "2.500000".
    AmberTag::SetF("TagsTest Float", 2.5f);
    EXPECT_STREQ(AmberTag::Get("TagsTest Float")->GetValue(), "2.500000");
    // A null value is turned into the text "NULL", the same answer a missing tag gives, so
    // GetValue still returns a string here.
    AmberTag::Get("TagsTest Float")->SetValue(nullptr);
    EXPECT_STREQ(AmberTag::Get("TagsTest Float")->GetValue(), "NULL");
}

// Adding a name twice keeps both entries for "X" alone or with "X|" in front. "Xylophone" shows
// that a leading X isn't enough, and "x|lower" that the case of the letter counts.
TEST(DataLists, DuplicatesAreKeptOnlyUnderXNames)
{
    struct Case
    {
        const char* name;
        // Also decides which value is expected back: size 2 means the first value was kept and
        // answers, size 1 means the second value replaced it.
        int expectedSize;
    };
    std::vector<Case> cases = {{"X", 2}, {"X|Thing", 2}, {"Xylophone", 1}, {"Plain", 1}, {"x|lower", 1}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataList list;
        list.AddDataEntryN(c.name, 1.0f);
        list.AddDataEntryN(c.name, 2.0f);
        EXPECT_EQ(list.GetDataListSize(), c.expectedSize);
        // The first entry of the name answers.
        float expected = c.expectedSize == 2 ? 1.0f : 2.0f;
        EXPECT_FLOAT_EQ(*static_cast<float*>(list.FetchDataEntry(c.name)), expected);
    }
}

TEST(DataLists, StrictListsOnlyReplace)
{
    DataList list;
    list.SetStrictFlag(true);
    {
        // The capture lives in its own block, so it covers just the refused add and ends before
        // the list is used further.
        StderrCapture capture;
        list.AddDataEntryS("sName", "Ann");
        EXPECT_EQ(capture.Take(),
                  "DataList::AddDataEntry:  Failed, strict flag is on and entry sName does not exist\n");
    }
    EXPECT_EQ(list.GetDataListSize(), 0);
    // DefineEntry creates an entry even under the strict flag. The text is passed along with the
    // function that releases it, so the list can free it when the entry goes.
    list.DefineEntry("sName", InitializeString("%s", "Ann"), &DataList::FreeText);
    // The name exists now, so the same call that was refused above replaces the value and the size
    // stays 1.
    list.AddDataEntryS("sName", "Bea");
    EXPECT_EQ(list.GetDataListSize(), 1);
    EXPECT_STREQ(static_cast<const char*>(list.FetchDataEntry("sName")), "Bea");
    EXPECT_TRUE(list.GetStrictFlag());
    // A null name adds nothing and leaves the existing entry in place.
    list.AddDataEntry(nullptr, nullptr);
    EXPECT_EQ(list.GetDataListSize(), 1);
    list.ClearDataList();
    EXPECT_EQ(list.GetDataListSize(), 0);
}

TEST(DataLists, ScriptFunctionsOnAnActiveList)
{
    LuaTestState lua;
    // The data list functions have to be hooked up by hand, since a plain test state doesn't have
    // them as globals.
    DataList::HookToLuaState(lua.L());
    DataList list;
    list.SetStrictFlag(true);
    // A local variable, so it is entered with DontDeleteThis to keep the list from freeing it. It
    // has neither the number nor the string type, so reading it as "N" or "S" gives 0.
    int untyped = 12345;
    list.DefineEntry("Raw", &untyped, &DontDeleteThis);
    // The script functions work on the active object, so the list has to be pushed before the
    // script runs and popped before it goes out of scope.
    DataLibrary::Fetch()->PushActiveEntity(static_cast<void*>(&list));
    StderrCapture capture;
    // The order matters: setting fNew fails while the entry doesn't exist, Define makes it despite
    // the strict flag, and the next set then replaces 2.5 with 3. A nil third argument and a
    // missing one are told apart by their messages. Asking for "s" as a number gives 0 instead of
    // converting it.
    ASSERT_TRUE(lua.Run(R"(
        DataList_SetData("fNew", "N", 1)
        assert(DataList_GetData("fNew", "N") == 0)
        DataList_Define("fNew", "N", 2.5)
        assert(DataList_GetData("fNew", "N") == 2.5)
        DataList_SetData("fNew", "N", 3)
        assert(DataList_GetData("fNew", "N") == 3)
        DataList_Define("s", "S", "a")
        assert(DataList_GetData("s", "S") == "a")
        assert(DataList_GetData("s", "N") == 0)
        assert(DataList_GetData("Raw", "N") == 0)
        assert(DataList_GetData("Raw", "S") == 0)
        DataList_Define("q", "Q", 1)
        DataList_Define("n", "N", nil)
        DataList_Define("n", "N")
        assert(DataList_GetData("s") == 0)
        assert(DataList_GetData("s", "Z") == 0)
    )")) << lua.LastError();
    std::string out = capture.Take();
    for(const char* line :
        {"DataList::AddDataEntry:  Failed, strict flag is on and entry fNew does not exist\n",
         "DataList_Define:  Failed, cannot resolve type Q\n",
         "DataList_Define: n N - Failed, third argument was nil.\n",
         "DataList_Define:  Failed, invalid argument list\n", "DataList_GetData:  Failed, invalid argument list\n",
         "DataList_GetData:  Failed, cannot resolve type Z\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // Raw, fNew and s; the failed definitions of q and n left nothing behind.
    EXPECT_EQ(list.GetDataListSize(), 3);
    DataLibrary::Fetch()->PopActiveEntity();

    // With no data list active the functions refuse.
    StderrCapture second;
    ASSERT_TRUE(lua.Run(R"(
        DataList_SetData("a", "N", 1)
        assert(DataList_GetData("a", "N") == 0)
    )")) << lua.LastError();
    std::string refused = second.Take();
    EXPECT_NE(refused.find("DataList_SetData:  Failed, no active object\n"), std::string::npos);
    EXPECT_NE(refused.find("DataList_GetData:  Failed, no active object\n"), std::string::npos);
}

TEST(DataLists, NotRegisteredAsGlobalsByTheEngine)
{
    LuaTestState lua;
    // This state is not hooked up as in the test above, so it shows what scripts see by default.
    ASSERT_TRUE(lua.Run(R"(assert(DataList_Define == nil and DataList_GetData == nil))")) << lua.LastError();
}

TEST(PathAliases, StoredNamesAreReachedOnlyThroughAliases)
{
    LuaTestState lua;
    // A path's own name is no alias, so it answers "Null" until an alias points to it, and several
    // aliases may share one path. The text "Null" also answers an alias to an unknown name and a
    // call without arguments.
    ASSERT_TRUE(lua.Run(R"(
        PathAlias_Clear()
        PathAlias_CreatePath("Chapter1", "Games/Chapter1/")
        assert(PathAlias_GetString("Chapter1") == "Null")
        PathAlias_CreateAliasToPath("C1", "Chapter1")
        PathAlias_CreateAliasToPath("Other", "Chapter1")
        assert(PathAlias_GetString("C1") == "Games/Chapter1/")
        assert(PathAlias_GetString("Other") == "Games/Chapter1/")
        PathAlias_CreateAliasToPath("Bad", "NoSuchName")
        assert(PathAlias_GetString("Bad") == "Null")
        assert(PathAlias_GetString() == "Null")
        PathAlias_Clear()
        assert(PathAlias_GetString("C1") == "Null")
    )")) << lua.LastError();
    // Each call returns the same object, so its contents outlast a test; that is why it is wiped
    // at the end.
    AliasStorage* store = AliasStorage::GetChapterPathAliasStorage();
    EXPECT_EQ(store, AliasStorage::GetChapterPathAliasStorage());
    EXPECT_EQ(store->GetType(), 57);
    // The first string stored under a name stays and the second is ignored, unlike a data list
    // entry, which would be replaced.
    store->StoreString("A", "first");
    store->StoreString("A", "second");
    store->RegisterAliasToString("alias", "A");
    EXPECT_STREQ(store->GetString("alias"), "first");
    // Removing the string leaves its alias with nothing to reach. In C++ that answers a null
    // pointer, where scripts get the text "Null".
    store->RemoveString("A");
    EXPECT_EQ(store->GetString("alias"), nullptr);
    store->Wipe();
}
