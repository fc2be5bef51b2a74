// What the text level's display tests check a draw against: the box it lit,
// in canvas units, within a tolerance of about two window pixels.
#pragma once

#include "FrameCapture.h"

#include <gtest/gtest.h>

inline void ExpectCoveredBox(const quilltest::Covered& got, float left, float top, float right, float bottom,
                             float tolerance)
{
    ASSERT_TRUE(got.any);
    EXPECT_NEAR(got.left, left, tolerance);
    EXPECT_NEAR(got.top, top, tolerance);
    EXPECT_NEAR(got.right, right, tolerance);
    EXPECT_NEAR(got.bottom, bottom, tolerance);
}
