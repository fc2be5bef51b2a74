// The fixture tests use to install managers and flags: whatever it changed
// must be back as it found it at its end, the last change undone first, and
// it must delete only what it was given to own.
#include "Managers.h"

#include "Global/Global.h"
#include "Libraries/DataLibrary.h"

#include <gtest/gtest.h>

#include <string>

using quilltest::Managers;
using quilltest::ScopedStatic;

namespace
{
int gxFlag = 7;
const char* gxName = "before";
DataLibrary* gxOwnedLibrary = nullptr;
}

TEST(TestManagers, PutsFieldsAndFlagsBackLastFirst)
{
    Global::ZeroForTests();
    Global* g = Global::Shared();
    DataLibrary outer;
    g->mDataLibrary = &outer;
    g->mTickCounter = 11;
    std::string order;
    {
        Managers managers;
        managers.AtEnd([&]() { order += "first "; });
        DataLibrary* made = managers.Make(&Global::mDataLibrary);
        EXPECT_EQ(g->mDataLibrary, made);
        EXPECT_NE(made, &outer);
        managers.Set(&Global::mTickCounter, 5u);
        managers.Set(&Global::mTickCounter, 9u); // set twice: the first value must come back
        managers.Keep(gxFlag, 3);
        managers.Keep(gxFlag, 4);
        // made is gone by the time the managers end: the step keeps a copy.
        managers.AtEnd([&, made]() {
            order += "last ";
            EXPECT_EQ(gxFlag, 4);
            EXPECT_EQ(g->mDataLibrary, made);
        });
        EXPECT_EQ(g->mTickCounter, 9u);
        EXPECT_EQ(gxFlag, 4);
    }
    EXPECT_EQ(order, "last first ");
    EXPECT_EQ(g->mDataLibrary, &outer);
    EXPECT_EQ(g->mTickCounter, 11u);
    EXPECT_EQ(gxFlag, 7);
    Global::ZeroForTests();
}

TEST(TestManagers, DeletesOnlyWhatItOwnsAndWhatTheFieldHoldsAtTheEnd)
{
    Global::ZeroForTests();
    Global* g = Global::Shared();
    DataLibrary lent;
    {
        // A lent object lives on this stack: deleting it would crash.
        Managers managers;
        EXPECT_EQ(managers.Lend(&Global::mDataLibrary, &lent), &lent);
        EXPECT_EQ(g->mDataLibrary, &lent);
    }
    EXPECT_EQ(g->mDataLibrary, nullptr);
    {
        // The test deletes and clears an owned manager itself: no second delete.
        Managers managers;
        managers.Make(&Global::mDataLibrary);
        delete g->mDataLibrary;
        g->mDataLibrary = nullptr;
    }
    EXPECT_EQ(g->mDataLibrary, nullptr);
    {
        // Released early, then again at its end: the record is put back once.
        Managers managers;
        managers.Make(&Global::mDataLibrary);
        managers.Release();
        EXPECT_EQ(g->mDataLibrary, nullptr);
        g->mDataLibrary = &lent;
    }
    EXPECT_EQ(g->mDataLibrary, &lent);
    {
        // A static owning pointer: swapped by the test, the swapped-in one goes.
        Managers managers;
        managers.Own(gxOwnedLibrary, new DataLibrary());
        delete gxOwnedLibrary;
        gxOwnedLibrary = new DataLibrary();
    }
    EXPECT_EQ(gxOwnedLibrary, nullptr);
    Global::ZeroForTests();
}

TEST(TestManagers, FreshRecordIsZeroAtBothEnds)
{
    Global::Shared()->mTickCounter = 40;
    Global::Shared()->mQuit = 1;
    {
        Managers managers(Managers::Record::Fresh);
        EXPECT_EQ(Global::Shared()->mTickCounter, 0u);
        EXPECT_EQ(Global::Shared()->mQuit, 0);
        Global::Shared()->mTickCounter = 3;
        managers.Make(&Global::mDataLibrary);
    }
    EXPECT_EQ(Global::Shared()->mTickCounter, 0u);
    EXPECT_EQ(Global::Shared()->mDataLibrary, nullptr);
}

TEST(TestManagers, ScopedStaticRestoresNestedValues)
{
    {
        ScopedStatic outer(gxName, "outer");
        {
            ScopedStatic inner(gxName, "inner");
            ScopedStatic flag(gxFlag, 1);
            EXPECT_STREQ(gxName, "inner");
            EXPECT_EQ(gxFlag, 1);
        }
        EXPECT_STREQ(gxName, "outer");
        EXPECT_EQ(gxFlag, 7);
    }
    EXPECT_STREQ(gxName, "before");
}
