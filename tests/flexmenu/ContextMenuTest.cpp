// The right-click menu reset after it was filled, sized and clicked answers
// like a new one.
#include "GetterTable.h"
#include "LuaTestState.h"
#include "TestWidgets.h"

#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Libraries/DataLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Takes one menu through use and reset, and compares it with an untouched one through a shared
// table of getters. gRuns is the only state outside the test; both commands of the used menu bump
// it, so it is zeroed just before the click.
int gRuns = 0;
void CountRun(void*) { gRuns++; }

TEST(ContextMenuReset, AMenuResetAfterUseAnswersLikeANewOne)
{
    quilltest::LuaTestState lua;
    DataLibrary::Fetch()->AddPath("Root/Images/ContextMenuTest/Fonts/X");
    AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/ContextMenuTest/Fonts/Sheet", 256, 64);
    ASSERT_NE(quilltest::RegisterFixedWidthFont(lua.Dir(), sheet, "Context Menu Test Font", 10, {"Context Menu Main"}),
              nullptr);

    using M = ContextMenu;
    auto number = [](double value) { return quilltest::AnswerOf(value); };
    // The flag marks the getters whose answers use must change; row height, border and target have
    // to stay equal throughout.
    const std::vector<quilltest::GetterRow<M>> rows = {
        {"contents", [=](M& m) { return number(m.HasContents()); }, true},
        {"options", [=](M& m) { return number(m.GetOptionsTotal()); }, true},
        {"pending close", [=](M& m) { return number(m.HasPendingClose()); }, true},
        {"handled update", [=](M& m) { return number(m.HandledUpdate()); }, true},
        {"x", [=](M& m) { return number(m.GetX()); }, true},
        {"y", [=](M& m) { return number(m.GetY()); }, true},
        {"width", [=](M& m) { return number(m.GetWidth()); }, true},
        {"height", [=](M& m) { return number(m.GetHeight()); }, true},
        {"highlighted row", [=](M& m) { return number(m.GetHighlightedRow()); }, true},
        {"row height", [=](M& m) { return number(m.GetRowHeight()); }, false},
        {"border", [=](M& m) { return number(m.GetBorder()); }, false},
        {"target", [=](M& m) { return number(m.GetTargetKind()) + (m.GetTarget() ? " set" : " null"); }, false}};
    ContextMenu fresh;
    // The click below is measured in row heights, so a zero height could not tell the rows apart.
    ASSERT_GT(fresh.GetRowHeight(), 0.0f);

    ContextMenu used;
    used.RegisterFunctionCommand("Examine", &CountRun);
    used.RegisterFunctionCommand("Pick up the lantern", &CountRun);
    used.SetPosition(100.0f, 50.0f);
    used.CalculateAndResize();
    // With a border of 4 and rows of 20, y is 50 + 4 + 30 = 84, the middle of row 1, which spans
    // 74 to 94.
    gRuns = 0;
    // A click on the second row runs it and asks the menu to close.
    used.Update(110.0f, 50.0f + used.GetBorder() + used.GetRowHeight() * 1.5f, true);
    EXPECT_EQ(gRuns, 1);
    // Both commands share one callback, so only the zero-based row shows which was hit.
    ASSERT_EQ(used.GetHighlightedRow(), 1);
    // Without this, the check after Reset could pass on getters that never changed.
    quilltest::ExpectOnlyUsedRowsDiffer(rows, used, fresh);

    used.Reset();
    quilltest::ExpectSameAnswers(rows, used, fresh);
    // The same click on the reset menu, refilled, lands as on a new one.
    for(ContextMenu* menu : {&used, &fresh})
    {
        // An option surviving Reset would show here as a larger total.
        menu->RegisterFunctionCommand("Open", &CountRun);
        menu->SetPosition(20.0f, 30.0f);
        menu->CalculateAndResize();
        // False means no click, so this compares pointing at the first row.
        menu->Update(25.0f, 30.0f + menu->GetBorder() + 1.0f, false);
    }
    quilltest::ExpectSameAnswers(rows, used, fresh);
}
}
