// The eye's search keeps the directions walls have closed as a set of arcs:
// arcs that touch merge (two walls sharing a corner leave no gap between
// them), arcs across the turn's end wrap, and a question about an arc is
// answered for the whole of it.
#include "Classes/World/WADFile/WADFileSight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr double cxPi = 3.14159265358979323846;

struct ArcCase
{
    const char* name;
    std::vector<std::pair<double, double>> added;
    double low, high;
    bool covered, met;
};
}

TEST(WadSightArcs, AnswerForTheWholeArcAcrossTheTurnsEnd)
{
    const std::vector<ArcCase> cases = {
        {"nothing closed", {}, 0.1, 0.2, false, false},
        {"inside one arc", {{0.0, 1.0}}, 0.2, 0.8, true, true},
        {"over an arc's end", {{0.0, 1.0}}, 0.5, 1.5, false, true},
        {"beside an arc", {{0.0, 1.0}}, 1.1, 1.5, false, false},
        {"two arcs sharing a corner", {{0.0, 0.5}, {0.5, 1.0}}, 0.2, 0.8, true, true},
        {"sharing a corner, added the other way", {{0.5, 1.0}, {0.0, 0.5}}, 0.2, 0.8, true, true},
        {"a gap between two arcs", {{0.0, 0.5}, {0.5001, 1.0}}, 0.2, 0.8, false, true},
        {"question in the gap", {{0.0, 0.5}, {0.6, 1.0}}, 0.52, 0.58, false, false},
        {"three arcs bridged by a fourth", {{0.0, 0.2}, {0.4, 0.6}, {0.8, 1.0}, {0.1, 0.9}}, 0.0, 1.0, true, true},
        {"an arc across pi", {{cxPi - 0.2, cxPi + 0.2}}, -cxPi + 0.05, -cxPi + 0.15, true, true},
        {"asked across pi", {{cxPi - 0.2, cxPi + 0.2}}, cxPi - 0.1, cxPi + 0.1, true, true},
        {"asked across pi, half closed", {{cxPi - 0.2, cxPi}}, cxPi - 0.1, cxPi + 0.1, false, true},
        {"given past minus pi", {{-cxPi - 0.3, -cxPi + 0.1}}, cxPi - 0.2, cxPi - 0.1, true, true},
        {"a whole turn", {{-1.0, -1.0 + 2.0 * cxPi}}, 2.0, 2.5, true, true},
        {"a whole turn asked, one arc short", {{-cxPi, 3.0}}, -cxPi, cxPi, false, true},
    };
    for(const ArcCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WadSight::Arcs arcs;
        for(const auto& [low, high] : c.added) arcs.Add(low, high);
        EXPECT_EQ(arcs.Covers(c.low, c.high), c.covered);
        EXPECT_EQ(arcs.Meets(c.low, c.high), c.met);
        // The spans stay sorted, apart and inside the turn.
        for(size_t i = 0; i < arcs.spans.size(); i++)
        {
            EXPECT_LE(arcs.spans[i].first, arcs.spans[i].second);
            EXPECT_GE(arcs.spans[i].first, -cxPi - 1e-12);
            EXPECT_LE(arcs.spans[i].second, cxPi + 1e-12);
            if(i > 0) EXPECT_LT(arcs.spans[i - 1].second, arcs.spans[i].first);
        }
    }
}

TEST(WadSightArcs, ArcsRoundTheWholeTurnCloseIt)
{
    WadSight::Arcs arcs;
    const int pieces = 7;
    for(int i = 0; i < pieces; i++)
    {
        EXPECT_FALSE(arcs.Whole());
        const double from = -cxPi + 2.0 * cxPi * i / pieces + 1.0;
        arcs.Add(from, from + 2.0 * cxPi / pieces);
    }
    EXPECT_TRUE(arcs.Whole());
    EXPECT_TRUE(arcs.Covers(-3.0, 3.0));
    EXPECT_TRUE(arcs.Covers(3.0, 3.5));
}

TEST(WadSightArcs, TwoArcsOverlapAcrossTheTurnsEnd)
{
    struct Case
    {
        const char* name;
        double lowA, highA, lowB, highB;
        bool overlap;
    };
    const std::vector<Case> cases = {
        {"apart", 0.0, 0.5, 1.0, 1.5, false},
        {"sharing an end", 0.0, 0.5, 0.5, 1.0, true},
        {"one inside the other", 0.0, 2.0, 0.5, 1.0, true},
        {"across pi, given past pi", cxPi - 0.1, cxPi + 0.1, -cxPi + 0.05, -cxPi + 0.2, true},
        {"across pi, given past minus pi", -cxPi - 0.1, -cxPi + 0.1, cxPi - 0.05, cxPi, true},
        {"near pi on either side, apart", cxPi - 0.3, cxPi - 0.2, -cxPi + 0.2, -cxPi + 0.3, false},
        {"a whole turn meets all", -4.0, -4.0 + 2.0 * cxPi, 1.0, 1.1, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WadSight::Arcs::Overlap(c.lowA, c.highA, c.lowB, c.highB), c.overlap);
        EXPECT_EQ(WadSight::Arcs::Overlap(c.lowB, c.highB, c.lowA, c.highA), c.overlap);
        // The same answer as a set holding the first arc.
        WadSight::Arcs arcs;
        arcs.Add(c.lowA, c.highA);
        EXPECT_EQ(arcs.Meets(c.lowB, c.highB), c.overlap);
    }
}

// The horizon hides, bin by bin, what lies under the floor and over the
// ceiling the walls before it leave: a wall closes only the bins wholly
// inside its directions, so nothing at its ends is hidden by rounding, and
// walls across the turn's end close the bins on both sides of it.
TEST(WadSightHorizon, HidesOnlyWhatEveryBinOfAnArcHides)
{
    struct HorizonCase
    {
        const char* name;
        std::vector<std::pair<double, double>> walls; // each closes below 0.1 and above 0.3
        double low, high, down, up;
        bool shows;
    };
    const std::vector<HorizonCase> cases = {
        {"nothing closed", {}, 0.1, 0.2, -1.0, -0.9, true},
        {"under a wall's floor", {{0.0, 1.0}}, 0.2, 0.8, -0.5, 0.05, false},
        {"over a wall's ceiling", {{0.0, 1.0}}, 0.2, 0.8, 0.35, 0.6, false},
        {"between its floor and ceiling", {{0.0, 1.0}}, 0.2, 0.8, 0.15, 0.2, true},
        {"reaching over its floor", {{0.0, 1.0}}, 0.2, 0.8, -0.5, 0.15, true},
        {"past the wall's end", {{0.0, 1.0}}, 0.5, 1.2, -0.5, 0.05, true},
        {"at the wall's very end", {{0.0, 1.0}}, 0.999, 1.0, -0.5, 0.05, true},
        {"a wall across pi", {{cxPi - 0.2, cxPi + 0.2}}, -cxPi + 0.05, -cxPi + 0.15, -0.5, 0.05, false},
        {"asked across pi", {{cxPi - 0.2, cxPi + 0.2}}, cxPi - 0.1, cxPi + 0.1, -0.5, 0.05, false},
        {"two walls meeting", {{0.0, 0.5}, {0.5, 1.0}}, 0.1, 0.9, -0.5, 0.05, true},
        {"a whole turn asked", {{0.0, 1.0}}, -cxPi, cxPi, -0.5, 0.05, true},
    };
    for(const HorizonCase& c : cases)
    {
        WadSight::Horizon horizon;
        horizon.Clear();
        for(const auto& [low, high] : c.walls)
            horizon.Close(low, high, [](double, double, double& bottom, double& top) { bottom = 0.1, top = 0.3; });
        EXPECT_EQ(horizon.Shows(c.low, c.high, c.down, c.up), c.shows) << c.name;
    }
}

// The walk trusts RoughAtan2 to keep within its stated error of the true
// atan2 in every direction (the walk's answers rest on it): all round the
// turn, near the axes and the diagonals, and at any distance.
TEST(WadSightRoughAtan2, KeepsWithinItsErrorAllRound)
{
    double worst = 0.0;
    for(double length : {1e-3, 1.0, 5000.0})
        for(int k = 0; k <= 2000000; k++)
        {
            const double a = -cxPi + 2.0 * cxPi * k / 2000000.0;
            const double y = length * std::sin(a), x = length * std::cos(a);
            double error = std::fabs(WadSight::RoughAtan2(y, x) - std::atan2(y, x));
            if(error > cxPi) error = std::fabs(error - 2.0 * cxPi); // either side of the turn's end
            worst = std::max(worst, error);
        }
    for(double x : {1.0, -1.0, 0.0})
        for(double y : {0.0, -0.0, 1.0, -1.0, 1e-300})
        {
            double error = std::fabs(WadSight::RoughAtan2(y, x) - std::atan2(y, x));
            if(error > cxPi) error = std::fabs(error - 2.0 * cxPi);
            EXPECT_LE(error, WadSight::cxRoughAtan2Error) << y << "," << x;
        }
    EXPECT_LE(worst, WadSight::cxRoughAtan2Error);
    EXPECT_GT(worst, WadSight::cxRoughAtan2Error / 2.0); // the bound is near the real error
}
