/*
 * Drives menu buttons from C++ and from Lua. A button's execution packs run by rising priority,
 * AmberButton_SetProperty changes whatever button is the active entity in the shared DataLibrary,
 * and a menu deletes the buttons registered with it. The active entity is pushed as an untyped
 * pointer, so tests push a stack object and pop it again before that object is destroyed.
 */
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "CoreClasses/Menu/AmberButton.h"
#include "CoreClasses/Menu/AmberMenu.h"
#include "Libraries/DataLibrary.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
int xButtonsDeleted = 0;
class CountedButton : public AmberButton
{
public:
    ~CountedButton() override { xButtonsDeleted++; }
};
}

TEST(Buttons, ActionsRunInPriorityOrderWithTheirArgument)
{
    LuaTestState lua;
    // Each run appends its argument to one global string, so the string records both the order of
    // the runs and the values passed.
    lua.Dir().Write("Act.lua", "gOrder = (gOrder or '') .. LM_GetScriptArgument(0) .. ' '\n");
    AmberButton button;
    button.RegisterLuaExecPack(5, "Act.lua", 5);
    button.RegisterLuaExecPack(1, "Act.lua", 1);
    button.RegisterLuaExecPack(3, "Act.lua", 3);
    button.RegisterLuaExecPack(0, nullptr, 9); // no path: nothing added
    // calloc leaves the argument at 0. With mKind 0 the pack is listed but not run; had it run,
    // priority 2 would have put one more number between the 1 and the 3.
    auto* inactive = static_cast<VirtualButtonExecutionPack*>(calloc(1, sizeof(VirtualButtonExecutionPack)));
    inactive->mPriority = 2;
    inactive->mKind = 0;
    inactive->mScriptPath = strdup("Act.lua");
    button.RegisterExecPack(inactive);
    button.Execute();
    EXPECT_EQ(lua.Text("gOrder"), "1.000000 3.000000 5.000000 ");
    // Three script packs and the inactive one; the call without a path added nothing.
    EXPECT_EQ(button.GetPackList()->GetListSize(), 4);
}

TEST(Buttons, SetPropertyOnlyTouchesButtons)
{
    LuaTestState lua;
    AmberButton button;
    DataLibrary* library = DataLibrary::Fetch();
    library->PushActiveEntity(static_cast<void*>(&button));
    // Property names match in either case. The four values of NewLuaExec are the name, the
    // priority, the script and the argument, and 2.7 arrives as 2.
    ASSERT_TRUE(lua.Run("AmberButton_SetProperty('name', 'Start')\n"
                        "AmberButton_SetProperty('Priority', 7)\n"
                        "AmberButton_SetProperty('NewLuaExec', 4, 'Go.lua', 2.7)"))
        << lua.LastError();
    EXPECT_STREQ(button.GetName(), "Start");
    EXPECT_EQ(button.GetPriority(), 7);
    auto* pack = static_cast<VirtualButtonExecutionPack*>(button.GetPackList()->GetHead());
    ASSERT_NE(pack, nullptr);
    EXPECT_FLOAT_EQ(pack->mArgument, 2.0f); // read as an integer
    EXPECT_EQ(pack->mPriority, 4);

    StderrCapture capture;
    // Misuse prints a message and does not raise a Lua error, so the script still runs to its end.
    ASSERT_TRUE(lua.Run("AmberButton_SetProperty('Priority')\nAmberButton_SetProperty('Static Dummy')"));
    library->PopActiveEntity();
    // A menu made active is not a button.
    AmberMenu menu;
    library->PushActiveEntity(static_cast<void*>(&menu));
    ASSERT_TRUE(lua.Run("AmberButton_SetProperty('Name', 'Nope')"));
    library->PopActiveEntity();
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("AmberButton_SetProperty: Failed, cannot resolve Priority with 1 args."), std::string::npos);
    EXPECT_NE(printed.find("AmberButton_SetProperty: Failed, rActiveObject was wrong type, or NULL."),
              std::string::npos);
    EXPECT_EQ(printed.find("Static Dummy"), std::string::npos);
}

// AmberButton_SetProperty answers "Static Dummy" before it looks at the
// active object, checks the object before the name, and matches a name
// without its case but with its argument count.
TEST(Buttons, SetPropertyMisuseTable)
{
    LuaTestState lua;
    const std::string failed = "AmberButton_SetProperty: Failed, ";
    const std::string wrongType = failed + "rActiveObject was wrong type, or NULL. No Script\n";
    // None of these calls has an active entity. The nil name gets the wrong-type message here, but
    // "cannot resolve NULL" once a button is active, which shows the order of the two checks.
    const std::vector<quilltest::LuaCall> withoutButton = {
        {"AmberButton_SetProperty()", failed + "invalid argument list. No Script.\n", 0},
        {"AmberButton_SetProperty('Name', 'A')", wrongType, 0},
        {"AmberButton_SetProperty(nil, 'A')", wrongType, 0},
        {"AmberButton_SetProperty('Bogus')", wrongType, 0},
        {"AmberButton_SetProperty('STATIC DUMMY', 1, 2)", "", 0},
    };
    quilltest::ExpectLuaCalls(lua.L(), withoutButton);
    DataLibrary* library = DataLibrary::Fetch();
    AmberMenu menu;
    library->PushActiveEntity(static_cast<void*>(&menu));
    quilltest::ExpectLuaCalls(lua.L(), {{"AmberButton_SetProperty('Name', 'A')", wrongType, 0}});
    library->PopActiveEntity();

    AmberButton button;
    library->PushActiveEntity(static_cast<void*>(&button));
    // The printed count includes the property name: NewLuaExec with a priority and a path is 3
    // args, one short of the form that is accepted. A number given as the name is printed as text.
    const std::vector<quilltest::LuaCall> withButton = {
        {"AmberButton_SetProperty()", failed + "invalid argument list. No Script.\n", 0},
        {"AmberButton_SetProperty(nil, 'A')", failed + "cannot resolve NULL with 2 args. No Script.\n", 0},
        {"AmberButton_SetProperty('Bogus', 1)", failed + "cannot resolve Bogus with 2 args. No Script.\n", 0},
        {"AmberButton_SetProperty('NewLuaExec', 1, 'Go.lua')",
         failed + "cannot resolve NewLuaExec with 3 args. No Script.\n", 0},
        {"AmberButton_SetProperty(9, 1)", failed + "cannot resolve 9 with 2 args. No Script.\n", 0},
        {"AmberButton_SetProperty('static dummy')", "", 0},
        {"AmberButton_SetProperty('PRIORITY', 3)", "", 0},
    };
    quilltest::ExpectLuaCalls(lua.L(), withButton);
    library->PopActiveEntity();
    EXPECT_EQ(button.GetPriority(), 3);
}

TEST(Menus, OwnTheirButtonsByName)
{
    // The counter outlives the test, so it starts from zero here in case the tests are repeated in
    // one process.
    xButtonsDeleted = 0;
    AmberMenu menu;
    EXPECT_EQ(menu.GetType(), 4000);
    for(int i = 0; i < 2; i++)
    {
        auto* button = new CountedButton();
        button->SetName("Same");
        menu.RegisterButton(button);
    }
    menu.RegisterButton(nullptr);
    // Equal names do not replace each other, and the null button is not listed.
    EXPECT_EQ(menu.GetButtonList()->GetListSize(), 2);
    EXPECT_FALSE(menu.HasPendingClose());
    menu.SetClosingFlag(true);
    EXPECT_TRUE(menu.HasPendingClose());
    menu.Clear();
    // Checked while the menu still exists, so the deletions come from Clear and not from the
    // menu's destructor.
    EXPECT_EQ(xButtonsDeleted, 2);
}
