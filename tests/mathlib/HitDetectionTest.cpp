/*
 * Checks the geometry helpers behind hit tests: rectangles, points, polygons, distances, areas and
 * turning towards an angle. Many helpers exist in several overloads, for loose edges, flat
 * rectangles, boxes and polygons, so the tables feed the same shapes through each form and expect
 * one answer. Two polygon layouts appear, a flat float array that begins with its point count and
 * a struct of separate x and y arrays. Edge contact, corner order and winding are the cases on
 * which the variants differ.
 */
#include "Macros/HitDetection.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Plain edges for the tables. Left may exceed right and top may exceed bottom, because some cases
// test corners given out of order.
struct Rect
{
    float l, t, r, b;
};

TwoDimensionReal Make2D(Rect r)
{
    TwoDimensionReal out;
    out.Set(r.l, r.t, r.r, r.b);
    return out;
}

ThreeDimensionReal MakeBox(Rect r)
{
    // The empty braces zero the remaining fields, so only the four edges carry data.
    ThreeDimensionReal out = {};
    out.mLft = r.l;
    out.mTop = r.t;
    out.mRgt = r.r;
    out.mBot = r.b;
    return out;
}

// Point list of float pairs; the list owns the pairs.
struct PointList
{
    AmberLinkedList list{true};
    std::vector<float*> owned;
    explicit PointList(const std::vector<std::pair<float, float>>& points)
    {
        for(auto [x, y] : points)
        {
            float* pair = static_cast<float*>(malloc(sizeof(float) * 2));
            pair[0] = x;
            pair[1] = y;
            // The pairs come from malloc, so free is handed over as the matching deleter.
            list.AddElementAsTail("P", pair, free);
        }
    }
};
} // namespace

TEST(TwoDimensionReal, SettersKeepTheCentre)
{
    TwoDimensionReal r;
    // Takes left, top, width and height: the right edge is 10 + 30 = 40 and the centre 10 + 30 / 2
    // = 25.
    r.SetWH(10, 20, 30, 40);
    EXPECT_FLOAT_EQ(r.mRgt, 40);
    EXPECT_FLOAT_EQ(r.mBot, 60);
    EXPECT_FLOAT_EQ(r.mXCenter, 25);
    EXPECT_FLOAT_EQ(r.mYCenter, 40);
    EXPECT_FLOAT_EQ(r.GetWidth(), 30);
    EXPECT_FLOAT_EQ(r.GetHeight(), 40);

    // Moves the top left corner and keeps the 30 by 40 size, so the far edges and the centre must
    // follow.
    r.SetPosition(0, 0);
    EXPECT_FLOAT_EQ(r.mRgt, 30);
    EXPECT_FLOAT_EQ(r.mBot, 40);
    EXPECT_FLOAT_EQ(r.mXCenter, 15);
    EXPECT_FLOAT_EQ(r.mYCenter, 20);

    // The edges are rebuilt from half the size: 100 - 15 = 85 and 200 - 20 = 180.
    r.SetCenter(100, 200);
    EXPECT_FLOAT_EQ(r.mLft, 85);
    EXPECT_FLOAT_EQ(r.mTop, 180);
    EXPECT_FLOAT_EQ(r.mRgt, 115);
    EXPECT_FLOAT_EQ(r.mBot, 220);

    // An offset shifts both edges and the centre on its axis: 85, 115 and 100 become 90, 120 and
    // 105.
    r.OffsetX(5);
    r.OffsetY(-10);
    EXPECT_FLOAT_EQ(r.mLft, 90);
    EXPECT_FLOAT_EQ(r.mRgt, 120);
    EXPECT_FLOAT_EQ(r.mXCenter, 105);
    EXPECT_FLOAT_EQ(r.mTop, 170);
    EXPECT_FLOAT_EQ(r.mBot, 210);
    EXPECT_FLOAT_EQ(r.mYCenter, 190);
}

TEST(HitDetection, PointsInRectangles)
{
    struct Case
    {
        float x, y;
        // The two results differ only on the border: corner (0, 0) counts for the inclusive test
        // and not for the exclusive one.
        bool inclusive, exclusive;
    };
    // Rectangle (0, 0) - (10, 20).
    std::vector<Case> cases = {
        {5, 5, true, true},       {0, 0, true, false},      {10, 20, true, false},  {10, 5, true, false},
        {-0.1f, 5, false, false}, {5, 20.1f, false, false}, {11, 21, false, false},
    };
    TwoDimensionReal rect = Make2D({0, 0, 10, 20});
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(IsPointWithin(c.x, c.y, 0, 0, 10, 20), c.inclusive);
        EXPECT_EQ(IsPointWithin2DReal(c.x, c.y, rect), c.inclusive);
        EXPECT_EQ(rect.IsPointWithin(c.x, c.y), c.inclusive);
        EXPECT_EQ(IsPointWithinExclusive(c.x, c.y, 0, 0, 10, 20), c.exclusive);
    }
}

TEST(HitDetection, RectangleOverlapAndContainment)
{
    struct Case
    {
        const char* name;
        Rect a, b;
        // The first flag accepts touching edges, the second needs the interiors to overlap, and
        // the third needs one rectangle to contain the other, in either order.
        bool overlap, exclusive, strict;
    };
    // Identical rectangles pass the strict test, so containment allows shared edges. The half
    // pixel gap guards against comparing as integers: 10.5 would become 10 and appear to touch.
    std::vector<Case> cases = {
        {"shared corner", {0, 0, 10, 10}, {10, 10, 20, 20}, true, false, false},
        {"gap of half a pixel", {0, 0, 10, 10}, {10.5f, 0, 20, 10}, false, false, false},
        {"corners out of order", {10, 10, 0, 0}, {5, 5, 6, 6}, true, true, true},
        {"partial overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, true, true, false},
        {"second inside first", {0, 0, 10, 10}, {2, 2, 8, 8}, true, true, true},
        {"first inside second", {2, 2, 8, 8}, {0, 0, 10, 10}, true, true, true},
        {"identical", {0, 0, 10, 10}, {0, 0, 10, 10}, true, true, true},
        {"apart vertically", {0, 0, 10, 10}, {0, 11, 10, 20}, false, false, false},
        {"touching edge", {0, 0, 10, 10}, {0, 10, 10, 20}, true, false, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The edges go in as written, so these forms have to cope with swapped corners themselves.
        EXPECT_EQ(IsCollision(c.a.l, c.a.t, c.a.r, c.a.b, c.b.l, c.b.t, c.b.r, c.b.b), c.overlap);
        EXPECT_EQ(IsCollision2DReal(Make2D(c.a), Make2D(c.b)), c.overlap);
        EXPECT_EQ(IsCollision3DReal(MakeBox(c.a), MakeBox(c.b)), c.overlap);
        EXPECT_EQ(IsCollision2D3DReal(MakeBox(c.a), Make2D(c.b)), c.overlap);
        EXPECT_EQ(IsCollisionExclusive(c.a.l, c.a.t, c.a.r, c.a.b, c.b.l, c.b.t, c.b.r, c.b.b), c.exclusive);
        // The ordered rectangles for the integer containment test.
        Rect a = {fminf(c.a.l, c.a.r), fminf(c.a.t, c.a.b), fmaxf(c.a.l, c.a.r), fmaxf(c.a.t, c.a.b)};
        // The casts select the integer overload; the next check covers the rectangle overload with
        // the same ordered values.
        EXPECT_EQ(
            IsCollisionStrict((int)a.l, (int)a.t, (int)a.r, (int)a.b, (int)c.b.l, (int)c.b.t, (int)c.b.r, (int)c.b.b),
            c.strict);
        EXPECT_EQ(IsCollisionStrict(Make2D(a), Make2D(c.b)), c.strict);
    }
}

TEST(HitDetection, IntegerEdgeFormsAndTruncation)
{
    // Touching at the single corner (10, 10) already counts as a collision in this mixed form.
    EXPECT_TRUE(IsCollision2DReal(Make2D({0, 0, 10, 10}), 10, 10, 20, 20));
    EXPECT_FALSE(IsCollision3DReal(MakeBox({0, 0, 10, 10}), 11, 0, 20, 10));
    // 10.9 truncates to 10, so the box fits inside (0, 0, 10, 10).
    EXPECT_TRUE(IsCollisionStrict(MakeBox({1, 1, 10.9f, 10.9f}), Make2D({0, 0, 10, 10})));
    // The same truncation holds when both arguments are boxes; compared as floats, 10.9 would lie
    // outside 10.
    EXPECT_TRUE(IsCollisionStrict(MakeBox({1, 1, 10.9f, 10.9f}), MakeBox({0, 0, 10, 10})));
}

TEST(HitDetection, PercentOverlap)
{
    // The result is the shared area over the area of the first rectangle: 5 * 10 / 100 = 0.5. The
    // next row fixes which area divides: 2 * 2 / 4 = 1, where the second rectangle's area would
    // give 0.04.
    EXPECT_FLOAT_EQ(PercentOverlap(Make2D({0, 0, 10, 10}), Make2D({5, 0, 15, 10})), 0.5f);
    EXPECT_FLOAT_EQ(PercentOverlap(Make2D({2, 2, 4, 4}), Make2D({0, 0, 10, 10})), 1.0f);
    EXPECT_FLOAT_EQ(PercentOverlap(Make2D({0, 0, 10, 10}), Make2D({20, 20, 30, 30})), 0.0f);
}

TEST(HitDetection, Measures)
{
    EXPECT_FLOAT_EQ(GetPlanarDistance(0, 0, 3, 4), 5.0f);
    // The differences are 2, 3 and 6, so the distance is sqrt(4 + 9 + 36) = 7. The overloads below
    // must agree with it.
    EXPECT_FLOAT_EQ(Get3DDistance(1, 2, 3, 3, 5, 9), 7.0f);
    Point3DPack a, b;
    a.Set(1, 2, 3);
    b.Set(3, 5, 9);
    EXPECT_FLOAT_EQ(Get3DDistance(a, b), 7.0f);
    EXPECT_FLOAT_EQ(Get3DDistance(a, 3, 5, 9), 7.0f);
    EXPECT_NEAR(GetAngleBetween(0, 0, 0, 10), 1.5707963f, 1e-6f);
    // The angle is in radians and runs from the first point to the second; here the second lies
    // straight in the negative x direction, which gives pi.
    EXPECT_NEAR(GetAngleBetween(5, 5, 0, 5), 3.1415925f, 1e-6f);
    EXPECT_FLOAT_EQ(AreaOfTriangle(0, 0, 10, 0, 0, 10), 50.0f);
    // The same triangle with two corners exchanged: the area must stay positive whichever way the
    // points run.
    EXPECT_FLOAT_EQ(AreaOfTriangle(0, 0, 0, 10, 10, 0), 50.0f);

    int i = 1, j = 2;
    Swap(i, j);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 1);
    float f = 1.5f, g = -2.5f;
    SwapF(f, g);
    EXPECT_FLOAT_EQ(f, -2.5f);
    EXPECT_FLOAT_EQ(g, 1.5f);
}

TEST(HitDetection, PolygonAreas)
{
    PointList clockwise({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The same square with its points in reverse order, to show that the area does not change sign
    // with the winding.
    PointList anticlockwise({{0, 10}, {10, 10}, {10, 0}, {0, 0}});
    EXPECT_FLOAT_EQ(AreaOfPoly(&clockwise.list), 100.0f);
    EXPECT_FLOAT_EQ(AreaOfPoly(&anticlockwise.list), 100.0f);
    EXPECT_FLOAT_EQ(AreaOfPoly(nullptr), 0.0f);

    // Leaving out one corner of the square leaves a right triangle.
    for(int skip = 0; skip < 4; skip++)
    {
        SCOPED_TRACE(skip);
        EXPECT_FLOAT_EQ(AreaOfPolyWithout(&clockwise.list, skip), 50.0f);
    }
    // Slot 7 does not exist in a list of four points, so nothing is left out and the full area
    // remains.
    EXPECT_FLOAT_EQ(AreaOfPolyWithout(&clockwise.list, 7), 100.0f);
}

TEST(HitDetection, RightHandPolygonPointTest)
{
    // Square in screen order (y down): (0,0) (10,0) (10,10) (0,10).
    const float square[] = {4, 0, 0, 10, 0, 10, 10, 0, 10};
    // The first number is the point count, followed by x and y pairs. This array visits the
    // corners of the square backwards.
    const float reversed[] = {4, 0, 10, 10, 10, 10, 0, 0, 0};
    struct Case
    {
        float x, y;
        bool inside;
    };
    std::vector<Case> cases = {{5, 5, true},   {1, 9, true},   {15, 5, false},
                               {5, -3, false}, {-1, 5, false}, {5, 11, false}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(IsPolyCollisionRightHand(c.x, c.y, square), c.inside);
        float xs[] = {0, 10, 10, 0};
        float ys[] = {0, 0, 10, 10};
        // The struct refers to the two arrays, which must therefore live as long as it is used.
        PolygonalHitbox hitbox = {4, xs, ys};
        EXPECT_EQ(IsPolyCollisionRightHand(c.x, c.y, hitbox), c.inside);
    }
    // The opposite winding holds no point.
    EXPECT_FALSE(IsPolyCollisionRightHand(5, 5, reversed));
    // A null polygon contains no point; the cast picks the flat array overload.
    EXPECT_FALSE(IsPolyCollisionRightHand(5, 5, static_cast<const float*>(nullptr)));
}

TEST(HitDetection, SeparatingAxisPolygons)
{
    float sqX[] = {0, 10, 10, 0}, sqY[] = {0, 0, 10, 10};
    float triX[] = {5, 15, 5}, triY[] = {5, 5, 15};
    float farX[] = {20, 30, 30}, farY[] = {20, 20, 30};
    float inX[] = {4, 6, 6, 4}, inY[] = {4, 4, 6, 6};
    // The nearest corner is (11, 11) while the square ends at 10, so a gap of one on the x axis is
    // enough to separate them.
    float diagX[] = {11, 21, 11}, diagY[] = {11, 11, 21};
    PolygonalHitbox square = {4, sqX, sqY}, tri = {3, triX, triY}, far = {3, farX, farY}, inner = {4, inX, inY};
    PolygonalHitbox diag = {3, diagX, diagY};
    EXPECT_TRUE(IsCollisionPolyStruct(square, tri));
    EXPECT_FALSE(IsCollisionPolyStruct(square, far));
    // No edges cross when one polygon lies wholly inside the other, so this case needs both
    // argument orders to report a hit.
    EXPECT_TRUE(IsCollisionPolyStruct(square, inner));
    EXPECT_TRUE(IsCollisionPolyStruct(inner, square));
    EXPECT_FALSE(IsCollisionPolyStruct(square, diag));

    // The square, the inner square and the distant triangle again, now in the flat layout.
    const float flatSquare[] = {4, 0, 0, 10, 0, 10, 10, 0, 10};
    const float flatInner[] = {4, 4, 4, 6, 4, 6, 6, 4, 6};
    const float flatFar[] = {3, 20, 20, 30, 20, 30, 30};
    EXPECT_TRUE(IsCollisionPoly(flatSquare, flatInner));
    EXPECT_FALSE(IsCollisionPoly(flatSquare, flatFar));

    // The box reaches from 8 to 12 and so covers the square's corner at (10, 10).
    EXPECT_TRUE(IsCollision3DRealPolyStruct(MakeBox({8, 8, 12, 12}), square));
    EXPECT_FALSE(IsCollision3DRealPolyStruct(MakeBox({40, 40, 50, 50}), square));
}

TEST(HitDetection, HomeInOnAngle)
{
    struct Case
    {
        float current, target, step, expected;
    };
    // The turn takes the shorter way round. From 350 to 10 that is 20 degrees upwards, so one step
    // gives 355. A step of 0 or less goes straight to the target. A current of -10 becomes 350
    // first, and then 350 + 5 = 355.
    std::vector<Case> degrees = {
        {350, 10, 5, 355}, // across zero upwards
        {10, 350, 5, 5},   // across zero downwards
        {10, 12, 5, 12},   // within one step
        {100, 50, 5, 95},   {50, 100, 5, 55},    {50, 100, 0, 100},
        {50, 100, -1, 100}, {50, 100, 180, 100}, {-10, 10, 5, 355}, // current brought into 0..360 first
    };
    for(const Case& c : degrees)
    {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.step);
        EXPECT_NEAR(HomeInOnAngleDeg(c.current, c.target, c.step), c.expected, 0.01f);
    }
    EXPECT_NEAR(HomeInOnAngleRad(0.5f, 1.0f, 0.1f), 0.6f, 1e-5f);
    // The short way from 6.2 to 0.1 crosses 2 pi and is about 0.18 long, more than one step, so
    // the result is 6.2 + 0.1.
    EXPECT_NEAR(HomeInOnAngleRad(6.2f, 0.1f, 0.1f), 6.3f, 1e-5f); // not wrapped again
    // The remaining 1.5 is less than the step, so the target itself is returned without
    // overshooting.
    EXPECT_FLOAT_EQ(HomeInOnAngleRad(0.5f, 2.0f, 3.1415925f), 2.0f);
}
