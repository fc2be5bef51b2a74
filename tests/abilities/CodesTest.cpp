// The code tables that turn a moment of the battle into each kind of
// script's code.
#include "Classes/AdvCombat/AdvCombatCodes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace advcombat;

TEST(CombatCodes, EachMomentGivesEachKindItsCode)
{
    struct Row
    {
        int index, response, ai, job, ability, effect;
    };
    // The kinds number the same moment differently, and -1 means the kind has no code for it.
    // Index 5, for example, is 6 for a response, 5 for the AI, 10 for a job and an ability, and 7
    // for an effect.
    const std::vector<Row> rows = {
        {0, 1, 0, 5, 2, -1},      {1, 2, 1, 6, 3, 3},       {2, 3, 2, 7, 4, 4},      {3, 4, 3, 8, 5, 5},
        {4, 5, 4, 9, 6, 6},       {5, 6, 5, 10, 10, 7},     {6, 7, 7, 11, 11, 8},    {7, 8, 0, 12, 14, -1},
        {8, -1, 6, -1, -1, -1},   {9, -1, -1, -1, 7, -1},   {10, -1, -1, -1, 8, -1}, {11, -1, -1, -1, 9, -1},
        {12, -1, -1, -1, 13, -1}, {13, -1, -1, -1, 15, -1}, {14, -1, -1, -1, -1, 1}, {15, -1, -1, -1, -1, 2},
        {16, -1, 8, -1, -1, -1},  {17, -1, 9, -1, -1, -1},
    };
    // A moment added to the tables fails here until it has a row of its own.
    ASSERT_EQ(static_cast<int>(rows.size()), cxResponseIndexTotal);
    for(const Row& r : rows)
    {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(CodeFor(cxResponseCodes, r.index), r.response);
        EXPECT_EQ(CodeFor(cxAICodes, r.index), r.ai);
        EXPECT_EQ(CodeFor(cxJobCodes, r.index), r.job);
        EXPECT_EQ(CodeFor(cxAbilityCodes, r.index), r.ability);
        EXPECT_EQ(CodeFor(cxEffectCodes, r.index), r.effect);
    }
}

TEST(CombatCodes, IndexesOutsideTheTableGiveNoCode)
{
    // The tables have 18 entries, so 18 is the first index past the end and -1 the last before the
    // start.
    for(int index : {-1, 18, 1000, -1000})
    {
        EXPECT_EQ(CodeFor(cxResponseCodes, index), -1);
        EXPECT_EQ(CodeFor(cxAICodes, index), -1);
        EXPECT_EQ(CodeFor(cxJobCodes, index), -1);
        EXPECT_EQ(CodeFor(cxAbilityCodes, index), -1);
        EXPECT_EQ(CodeFor(cxEffectCodes, index), -1);
    }
    // Every code a row gives is one its kind accepts.
    for(int i = 0; i < cxResponseIndexTotal; i++)
    {
        // Only the upper end is checked, for the three kinds that have a total here.
        EXPECT_LT(cxResponseCodes[i], cxCombatantResponseCodesTotal);
        EXPECT_LT(cxJobCodes[i], cxJobCodesTotal);
        EXPECT_LT(cxAbilityCodes[i], cxAbilityCodesTotal);
    }
}
