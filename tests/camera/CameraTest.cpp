/*
 * Checks how 2D cameras move, how scripts reach them, how the manager keeps its default cameras,
 * and how a 3D camera turns and flies. Some tests drive a local camera directly. The others run
 * Lua text against the camera manager installed by the fixture, then read the active camera or the
 * captured error lines. A new 2D camera starts at the origin with a view of 1366 by 768, from
 * which the expected edges and centres follow.
 */
#include "Managers.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "GetterTable.h"
#include "Global/Global.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/System/ControlManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
class CameraTest : public ::testing::Test
{
protected:
    // The manager must be in place before a test runs, because both Active() and the Camera_ and
    // CM_ script functions work through it.
    void SetUp() override { mLua.Installed().Make(&Global::mCameraManager); }
    // Fetches the camera afresh on each call. Tests switch and remove cameras, so a pointer kept
    // from earlier could be out of date.
    AmberCamera2D* Active() { return CameraManager::FetchActiveCamera2D(); }
    LuaTestState mLua;
};
}

TEST_F(CameraTest, MovesAreLimitedPerCallAndByZones)
{
    AmberCamera2D camera;
    // A new camera moves at most 20 per axis in one call, so 30 becomes 20. The centre follows at
    // 20 + 1366 / 2 = 703.
    camera.Move(30, 0);
    EXPECT_FLOAT_EQ(camera.GetDimensions().mLft, 20.0f);
    EXPECT_FLOAT_EQ(camera.GetDimensions().mXCenter, 703.0f);
    camera.Clear();
    // Clear leaves a step budget of 7, not the 20 of a new camera. It limits both directions: -30
    // becomes -7 and 12 becomes 7.
    camera.Move(-30, 12);
    EXPECT_FLOAT_EQ(camera.GetDimensions().mLft, -7.0f);
    EXPECT_FLOAT_EQ(camera.GetDimensions().mTop, 7.0f);
    // A budget below 1 is replaced by 7, so a camera cannot be frozen this way.
    camera.SetMaxMovesPerTick(0);
    EXPECT_EQ(camera.GetMaxMovesPerTick(), 7);

    // Zone mode with no active zone holding the view: nothing moves.
    AmberCamera2D zoned;
    zoned.SetZoneMode(true);
    zoned.AllocZones(2);
    zoned.SetZone(1, 0, 0, 1366, 768);
    // This zone fits the view exactly, so its being inactive has to be what rules it out.
    zoned.SetZoneActivity(1, false);
    zoned.SetZone(5, 0, 0, 10, 10); // past the count: ignored
    zoned.Move(10, 10);
    EXPECT_FLOAT_EQ(zoned.GetDimensions().mLft, 0.0f);
    // A zone allowing only sideways movement.
    zoned.SetZone(0, -100, 0, 2000, 768);
    // The axes are judged separately. Moving 10 sideways stays inside the zone, while moving 10
    // down would put the bottom at 778, past 768, so only the sideways part happens.
    zoned.Move(10, 10);
    EXPECT_FLOAT_EQ(zoned.GetDimensions().mLft, 10.0f);
    EXPECT_FLOAT_EQ(zoned.GetDimensions().mTop, 0.0f);
}

// Targets at the ends of an int (or a position past them) move the camera by
// its step budget toward them, as any far target does.
TEST_F(CameraTest, TargetsAtTheEndsOfAnIntMoveByTheStepBudget)
{
    struct Case
    {
        const char* mCall;
        float mLft, mTop;
    };
    // Positions beyond an int are held to its ends, so 1e300 acts as a far positive target and
    // -1/0 as a far negative one. 0/0 is not a number and moves the camera the same way as a far
    // negative target.
    for(const Case& c : std::vector<Case>{{"Camera_CallFunc('CenterOnTarget', -2147483648, 2147483647)", -7, 7},
                                          {"Camera_CallFunc('CenterOnTarget', 1e300, -1/0)", 7, -7},
                                          {"Camera_CallFunc('CenterOnTarget', 0/0, 0/0)", -7, -7}})
    {
        // Puts the camera back at the origin with a budget of 7, so every row starts alike and the
        // expected values are plus or minus 7.
        Active()->Clear();
        ASSERT_TRUE(mLua.Run(c.mCall)) << mLua.LastError();
        EXPECT_FLOAT_EQ(Active()->GetDimensions().mLft, c.mLft) << c.mCall;
        EXPECT_FLOAT_EQ(Active()->GetDimensions().mTop, c.mTop) << c.mCall;
    }
}

TEST_F(CameraTest, BoundariesKeepTheViewInside)
{
    AmberCamera2D camera;
    camera.SetBoundaries(0, 0, 2000, 1000);
    // OverridePosition is free of the step budget and may leave the boundaries; LockToBoundaries
    // then brings the view back.
    camera.OverridePosition(-50, 400);
    camera.LockToBoundaries();
    ThreeDimensionReal view = camera.GetDimensions();
    EXPECT_FLOAT_EQ(view.mLft, 0.0f);
    // At a top of 400 the bottom would be 1168, past the limit of 1000. The view keeps its height
    // and shifts up to 1000 - 768 = 232, with its centre at 232 + 384 = 616.
    EXPECT_FLOAT_EQ(view.mTop, 232.0f);
    EXPECT_FLOAT_EQ(view.mBot, 1000.0f);
    EXPECT_FLOAT_EQ(view.mYCenter, 616.0f);
}

TEST_F(CameraTest, ScriptsSetPropertiesOfTheActiveCamera)
{
    // One capture covers the whole script. A refused call prints its line and lets the script go
    // on, so the later calls still run.
    StderrCapture capture;
    ASSERT_TRUE(mLua.Run("Camera_SetProperty('CurrentPos', 100, 50)\n"
                         "gL, gT, gR, gB = Camera_GetProperty('Dimensions')\n"
                         "gNone = Camera_GetProperty('dimensions')\n"
                         "Camera_SetProperty('Polygon', 2, 0, 0, 10, 10)\n"
                         "Camera_SetProperty('Polygon', 3, 0, 0, 10)\n"
                         "Camera_SetProperty('PolygonMode', true)\n"
                         "Camera_SetProperty('Rectangle', 10, 20, 30, 40)\n"
                         "Camera_SetProperty('CurrentPos', 1)\n"
                         "Camera_CallFunc('Spin')\n"
                         "Camera_SetProperty()\n"))
        << mLua.LastError();
    std::string printed = capture.Take();
    EXPECT_EQ(mLua.Number("gL"), 100);
    // CurrentPos places the view at once, without the step budget: top 50 plus height 768 gives
    // 818.
    EXPECT_EQ(mLua.Number("gB"), 818);
    EXPECT_EQ(mLua.Text("gNone"), "");
    EXPECT_NE(printed.find("Camera_GetProperty: Error, could not resolve type dimensions\n"), std::string::npos);
    EXPECT_NE(printed.find("Camera_SetProperty:  Polygon must have at least 3 sides.\n"), std::string::npos);
    EXPECT_NE(printed.find("Camera_SetProperty:  Not enough arguments passed for 3 points.\n"), std::string::npos);
    EXPECT_NE(printed.find("Camera_SetProperty:  Failed to resolve CurrentPos with 2 args\n"), std::string::npos);
    EXPECT_NE(printed.find("Camera_CallFunc:  Failed to resolve Spin with 1 args\n"), std::string::npos);
    EXPECT_NE(printed.find("Camera_SetProperty:  Failed, invalid argument list\n"), std::string::npos);

    AmberLinkedList* polygons = Active()->GetPolygons();
    // Only the rectangle was stored; both refused polygons left nothing behind. The assertion also
    // protects the read of the list's head below.
    ASSERT_EQ(polygons->GetListSize(), 1);
    auto* points = static_cast<float*>(polygons->GetHead());
    // A polygon is a flat float array: the number of points, then x and y of each. The rectangle
    // is given as left, top, width and height, so its far corner is 10 + 30 = 40 and 20 + 40 = 60.
    const std::vector<float> expected = {4, 10, 20, 40, 20, 40, 60, 10, 60};
    EXPECT_EQ(std::vector<float>(points, points + 9), expected);
}

// The Camera_ functions match a name with its case and its argument count
// ("Polygon" takes any count from 2, "CenterOnBox" 5 or 8), answer "Static
// Dummy" by doing nothing, and answer a missing name or a missing camera as
// they answer an unknown name.
TEST_F(CameraTest, MisuseTable)
{
    const std::string get = "Camera_GetProperty: Error, could not resolve type ";
    const std::string set = "Camera_SetProperty:  Failed to resolve ";
    const std::string call = "Camera_CallFunc:  Failed to resolve ";
    // The counts in the messages include the name itself, so two values after a name read as 3
    // args. Polygon with no count is an unresolved name, but from 2 arguments on it reports its
    // own errors: too few sides first, then too few coordinates.
    const std::vector<quilltest::LuaCall> withCamera = {
        {"Camera_GetProperty()", "Camera_GetProperty: Failed, invalid argument list. No Script.\n", 0},
        {"Camera_GetProperty(nil)", get + "NULL\n", 0},
        {"Camera_GetProperty('DIMENSIONS')", get + "DIMENSIONS\n", 0},
        {"Camera_GetProperty('Static Dummy')", "", 0},
        // The name is matched with the whole argument count: "Dimensions" takes none after it.
        {"Camera_GetProperty('Dimensions', 1, 2)", get + "Dimensions\n", 0},
        {"Camera_SetProperty()", "Camera_SetProperty:  Failed, invalid argument list\n", 0},
        {"Camera_SetProperty(nil, 1)", set + "NULL with 2 args\n", 0},
        {"Camera_SetProperty('currentpos', 1, 2)", set + "currentpos with 3 args\n", 0},
        {"Camera_SetProperty('Static Dummy')", "", 0},
        {"Camera_SetProperty('Polygon')", set + "Polygon with 1 args\n", 0},
        {"Camera_SetProperty('polygon', 3, 0, 0, 1, 0, 1, 1)", set + "polygon with 8 args\n", 0},
        {"Camera_SetProperty('Polygon', 2)", "Camera_SetProperty:  Polygon must have at least 3 sides.\n", 0},
        {"Camera_SetProperty('Polygon', 4, 0, 0)", "Camera_SetProperty:  Not enough arguments passed for 4 points.\n",
         0},
        {"Camera_SetProperty('PolygonMode', true)", "", 0},
        {"Camera_CallFunc()", "Camera_CallFunc:  Failed, invalid argument list\n", 0},
        {"Camera_CallFunc(nil)", call + "NULL with 1 args\n", 0},
        {"Camera_CallFunc('centeronplayer')", call + "centeronplayer with 1 args\n", 0},
        {"Camera_CallFunc('CenterOnPlayer', 1)", call + "CenterOnPlayer with 2 args\n", 0},
        {"Camera_CallFunc('CenterOnBox', 0, 0, 10, 10, true)", call + "CenterOnBox with 6 args\n", 0},
        {"Camera_CallFunc('CenterOnBox', 0, 0, 10, 10)", "", 0},
        {"Camera_CallFunc('CenterOnBox', 0, 0, 10, 10, false, false, false)", "", 0},
    };
    quilltest::ExpectLuaCalls(mLua.L(), withCamera);

    quilltest::Managers without;
    without.Set(&Global::mCameraManager, nullptr);
    // An empty argument list is refused before the camera is looked at, so that message is
    // unchanged. The camera is looked at before the points of a polygon, which is why a count of 3
    // without coordinates is reported as unresolved here.
    const std::vector<quilltest::LuaCall> withoutCamera = {
        {"Camera_GetProperty('Dimensions')", get + "Dimensions\n", 0},
        {"Camera_SetProperty()", "Camera_SetProperty:  Failed, invalid argument list\n", 0},
        {"Camera_SetProperty(nil)", set + "NULL with 1 args\n", 0},
        {"Camera_SetProperty('CurrentPos', 1, 2)", set + "CurrentPos with 3 args\n", 0},
        {"Camera_SetProperty('Polygon', 3)", set + "Polygon with 2 args\n", 0},
        {"Camera_CallFunc('CenterOnBox', 0, 0, 10, 10)", call + "CenterOnBox with 5 args\n", 0},
    };
    quilltest::ExpectLuaCalls(mLua.L(), withoutCamera);
    without.Release();
}

// A point count too large for the arguments is refused, however large.
TEST_F(CameraTest, HugePolygonCountsAreRefused)
{
    // Doubling these counts to get the number of coordinates overflows a 32-bit int: 1073741824 *
    // 2 is one above the largest value. The check must not be done with a product that can wrap.
    // The value 1e12 is first held to 2147483647, as the message shows.
    const std::vector<quilltest::LuaCall> calls = {
        {"Camera_SetProperty('Polygon', 1073741824, 0, 0)",
         "Camera_SetProperty:  Not enough arguments passed for 1073741824 points.\n", 0},
        {"Camera_SetProperty('Polygon', 2147483647)",
         "Camera_SetProperty:  Not enough arguments passed for 2147483647 points.\n", 0},
        {"Camera_SetProperty('Polygon', 1e12, 0, 0, 1, 0, 1, 1)",
         "Camera_SetProperty:  Not enough arguments passed for 2147483647 points.\n", 0},
    };
    quilltest::ExpectLuaCalls(mLua.L(), calls);
    // A refused count must not leave a partly filled polygon in the list.
    EXPECT_EQ(Active()->GetPolygons()->GetListSize(), 0);
}

TEST_F(CameraTest, TheManagerAlwaysKeepsBothDefaults)
{
    CameraManager* cameras = CameraManager::Fetch();
    AmberCamera3D* default3D = CameraManager::FetchActiveCamera3D();
    ASSERT_NE(default3D, nullptr);
    ASSERT_TRUE(mLua.Run("CM_AddCamera('A')\nCM_SetActiveCamera('A')"));
    EXPECT_EQ(Active(), cameras->GetCamera("A"));
    // The active 2D and 3D cameras are separate, so activating a 2D camera leaves the 3D one as it
    // was.
    EXPECT_EQ(CameraManager::FetchActiveCamera3D(), default3D);
    ASSERT_TRUE(mLua.Run("CM_SetActiveCamera('Nope')"));
    EXPECT_TRUE(cameras->WasCameraNotFound());

    // Removing the active camera makes the default of its kind active again.
    ASSERT_TRUE(mLua.Run("CM_RemoveCamera('A')"));
    EXPECT_EQ(Active(), cameras->GetCamera("Default2D"));
    // Even the default can be named for removal, but a camera of that name must exist and be
    // active afterwards.
    ASSERT_TRUE(mLua.Run("CM_RemoveCamera('Default2D')"));
    // Needed beside the next check, which would also pass if both pointers were null.
    EXPECT_NE(Active(), nullptr);
    EXPECT_EQ(Active(), cameras->GetCamera("Default2D"));

    cameras->CreateCamera("B");
    cameras->Reset("Full Game Reset");
    // The reset drops B and leaves just the two defaults.
    EXPECT_EQ(cameras->GetCameraCount(), 2);
    EXPECT_NE(cameras->GetCamera("Default2D"), nullptr);
    EXPECT_NE(cameras->GetCamera("Default3D"), nullptr);
    EXPECT_EQ(Active(), cameras->GetCamera("Default2D"));
}

TEST(Camera3D, RotationWrapsTheHeading)
{
    AmberCamera3D camera;
    struct Case
    {
        float in[3], out[3];
    };
    // Only the third angle is brought into the range from 0 to 360: -30 becomes 330 and 725
    // becomes 5. The first stays at 400, so callers cannot rely on it being wrapped.
    const std::vector<Case> cases = {{{10, 20, -30}, {10, 20, 330}}, {{400, 0, 725}, {400, 0, 5}}};
    for(const Case& c : cases)
    {
        camera.SetRotation(c.in[0], c.in[1], c.in[2]);
        float x, y, z;
        camera.Get3DRotation(x, y, z);
        EXPECT_FLOAT_EQ(x, c.out[0]);
        EXPECT_FLOAT_EQ(y, c.out[1]);
        EXPECT_FLOAT_EQ(z, c.out[2]);
    }
    float x, y, z;
    camera.Get3DPosition(x, y, z);
    // Turning the camera leaves its starting position alone.
    EXPECT_FLOAT_EQ(x, -469.0f);
    EXPECT_FLOAT_EQ(z, -122.0f);
}

TEST(Camera3D, FreeFlyOnlyWhileUnlocked)
{
    LuaTestState lua;
    ControlManager* controls = quilltest::InstallControls(lua.Installed());
    AmberCamera3D camera;
    camera.SetRotation(90, 0, 90);
    float x0, y0, z0, x, y, z;
    camera.Get3DPosition(x0, y0, z0);

    // "Up" alone does not move the camera.
    controls->InformOfPress(82, -2, -2);
    // The press is passed on through the control manager's update, which comes before the camera's
    // own update reads the controls.
    controls->Update(0, 0);
    camera.Update();
    camera.Get3DPosition(x, y, z);
    EXPECT_FLOAT_EQ(x, x0);

    // With "CameraUnlock" held, "Up" flies along the heading at the speed.
    controls->InformOfPress(224, -2, -2);
    // "Up" was not released in between, so both controls are down for this update.
    controls->Update(0, 0);
    camera.Update();
    camera.Get3DPosition(x, y, z);
    EXPECT_NEAR(x - x0, 5.0f, 1e-3); // sin(90) * sin(90) * 5
    EXPECT_NEAR(y - y0, 0.0f, 1e-3);
}

// A cleared camera reads like a new one whose step budget was set below 1;
// its locking state stays.
TEST_F(CameraTest, ClearedCameraReadsLikeANewOneWithTheClearedStepBudget)
{
    using quilltest::AnswerOf;
    using Row = quilltest::GetterRow<AmberCamera2D>;
    auto box = [](const TwoDimensionReal& r) {
        return AnswerOf(r.mLft) + "," + AnswerOf(r.mTop) + "," + AnswerOf(r.mRgt) + "," + AnswerOf(r.mBot);
    };
    // Takes in the centres as well as the edges, so a reset that moved one without the other would
    // show up.
    auto view = [](AmberCamera2D& c) {
        const ThreeDimensionReal v = c.GetDimensions();
        return AnswerOf(v.mLft) + "," + AnswerOf(v.mTop) + "," + AnswerOf(v.mRgt) + "," + AnswerOf(v.mBot) + "," +
               AnswerOf(v.mXCenter) + "," + AnswerOf(v.mYCenter);
    };
    // These rows must read the same on the cleared camera as on the expected one; the row in the
    // next list must keep its value through the clear.
    const std::vector<Row> renewed = {
        {"scale", [](AmberCamera2D& c) { return AnswerOf(c.Get2DScale()); }, true},
        {"moves per tick", [](AmberCamera2D& c) { return std::to_string(c.GetMaxMovesPerTick()); }, true},
        {"boundaries", [box](AmberCamera2D& c) { return box(c.GetBoundaries()); }, true},
        {"view", view, true},
        {"zones", [](AmberCamera2D& c) { return std::to_string(c.GetZoneCount()); }, true},
        {"polygons", [](AmberCamera2D& c) { return std::to_string(c.GetPolygons()->GetListSize()); }, true}};
    const std::vector<Row> kept = {{"locking", [](AmberCamera2D& c) { return AnswerOf(c.GetLockingState()); }, true}};

    AmberCamera2D expected, used;
    // Clear sets the budget to 7 while a new camera has 20, so the expected camera needs this call
    // before the two can match.
    expected.SetMaxMovesPerTick(0);
    used.SetScale(2.0f);
    used.SetMaxMovesPerTick(50);
    used.SetBoundaries(0, 0, 4000, 3000);
    // Comes before zone mode is switched on, because without a zone holding the view the move
    // would do nothing and the view would not differ from a new one.
    used.Move(40, 30);
    used.SetZoneMode(true);
    used.AllocZones(2);
    used.SetPolygonMode(true);
    // Room for a count and three points, 1 + 3 * 2 = 7 floats. The block is handed to the camera
    // and not freed here.
    used.AddPolygon(static_cast<float*>(calloc(7, sizeof(float))));
    used.AddPusher("Push", 10.0f, 10.0f, 0.0f, 0.0f, 2000.0f, 2000.0f);
    // Makes the camera take up the pusher, so that the clear has to drop that too.
    used.CheckPushersAgainst(used.GetDimensions());
    used.SetLockingState(true);
    quilltest::ExpectResetRenews<AmberCamera2D>(renewed, kept, used, expected, [](AmberCamera2D& c) { c.Clear(); });

    // Without the pusher it followed, a move goes where it is sent.
    used.Move(3, 0);
    // A step of 3 is within the budget of 7 on both cameras. Comparing the views after a move
    // catches a leftover pusher, which none of the rows above reads.
    expected.Move(3, 0);
    EXPECT_EQ(view(used), view(expected));
}
