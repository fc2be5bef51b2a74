// Checks one call of a script property function: the exact text it printed
// to the error stream and how many values it answered.
#pragma once

#include "LuaTestState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace quilltest
{
struct PropertyCall
{
    std::string mCall;    // a Lua call expression
    std::string mPrinted; // everything printed, "" for silence
    int mResults;         // values answered
};

inline void ExpectPropertyCall(LuaTestState& lua, const PropertyCall& c)
{
    SCOPED_TRACE(c.mCall);
    StderrCapture capture;
    bool ok = lua.Run("gxResults = select('#', " + c.mCall + ")");
    std::string printed = capture.Take();
    ASSERT_TRUE(ok) << lua.LastError();
    EXPECT_EQ(c.mPrinted, printed);
    EXPECT_EQ(c.mResults, static_cast<int>(lua.Number("gxResults")));
}
}
