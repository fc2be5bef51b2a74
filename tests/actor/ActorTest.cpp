// The tile-map actor: construction and the tick, walking against the tile
// grid per depth with corner slides, player control, directed walking and
// follow positions, the tile-step orders, frame choice, footsteps, notices
// and the scripted actor events that drive it.
#include "ActorFixture.h"
#include "ControlFixture.h"
#include "TestSupport.h"

#include "Classes/Entities/TilemapActor/ActorNotice.h"
#include "Classes/Events/ActorEvent.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/ControlManager.h"

#include <cmath>

using actortest::ActorWorld;

namespace
{
const float kPi = 3.14159265f;

TEST_F(ActorWorld, ConstructionSetsTheRecordDefaults)
{
    TilemapActor actor;
    EXPECT_TRUE(actor.IsOfType(1003));
    EXPECT_FALSE(actor.IsOfType(1000));
    // Facings count clockwise from 0 for north in steps of 45 degrees, while angles start at 0 for
    // east with y pointing down. The default facing 4 is south, so the view angle is (4 - 2) * 45
    // = 90.
    EXPECT_EQ(actor.GetFacing(), 4);
    EXPECT_FLOAT_EQ(actor.GetViewAngle(), 90.0f);
    EXPECT_FLOAT_EQ(actor.GetMoveSpeed(), 1.25f);
    EXPECT_FLOAT_EQ(actor.GetRunSpeed(), 1.875f);
    EXPECT_FLOAT_EQ(actor.GetFrameSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(actor.GetOverrideDepth(), -2.0f);
    EXPECT_FLOAT_EQ(actor.GetRenderOffsetX(), -8.0f);
    EXPECT_FLOAT_EQ(actor.GetRenderOffsetY(), -16.0f);
    EXPECT_EQ(actor.GetActivationDimensions().mLft, -100.0f);
    EXPECT_FALSE(actor.StoresImagePaths());
    EXPECT_STREQ(TilemapActor::xEnemyShadowPath, "None");
    EXPECT_FLOAT_EQ(TilemapActor::xToughnessLookups[1].r, 0.6f);

    // Speeds have a lower bound: 0 becomes 0.1 for moving, and 0.5 becomes 1 for frames. Setting
    // the move speed does not touch the run speed, which stays 1.875 even when the walk is faster
    // at 3.
    actor.SetMoveSpeed(0.0f);
    EXPECT_FLOAT_EQ(actor.GetMoveSpeed(), 0.1f);
    actor.SetMoveSpeed(3.0f);
    EXPECT_FLOAT_EQ(actor.GetRunSpeed(), 1.875f);
    actor.SetFrameSpeed(0.5f);
    EXPECT_FLOAT_EQ(actor.GetFrameSpeed(), 1.0f);
    actor.SetAutofire(0.99f);
    EXPECT_FALSE(actor.IsAutofire());
    EXPECT_FLOAT_EQ(actor.GetAutofireRange(), 0.0f);
    actor.SetAutofire(1.0f);
    EXPECT_TRUE(actor.IsAutofire());
    actor.SetActivationScript("a.lua");
    actor.SetActivationScript("NULL");
    EXPECT_EQ(actor.GetActivationScript(), nullptr);

    TilemapActor::xShouldStoreImagePaths = true;
    TilemapActor keeper;
    // The flag is read when an actor is constructed, so keeper goes on storing paths after it is
    // switched off. It is static and must go back to false, or actors made in later tests would
    // store paths too.
    TilemapActor::xShouldStoreImagePaths = false;
    EXPECT_TRUE(keeper.StoresImagePaths());
    ASSERT_NE(keeper.GetImagePathPack(), nullptr);
}

TEST_F(ActorWorld, TheTickAnimatesHoldsAndDespawns)
{
    Global* global = Global::Shared();
    // Auto-animation advances on ticks divisible by 3 only; fast every tick.
    TilemapActor slow;
    slow.SetAutoAnimateFlag(true);
    slow.SetMoveTimer(0);
    for(uint32_t t = 1; t <= 9; t++)
    {
        // Update reads the shared tick counter, so the loop sets it by hand. Of the ticks 1 to 9
        // only 3, 6 and 9 advance the animation, which gives a timer of 3.
        global->mTickCounter = t;
        slow.Update();
    }
    EXPECT_EQ(slow.GetMoveTimer(), 3);
    TilemapActor fast;
    fast.SetAutoAnimateFlag(true);
    fast.SetAutoAnimateFastFlag(true);
    for(int i = 0; i < 9; i++) fast.Update();
    EXPECT_EQ(fast.GetMoveTimer(), 9);

    // A negative move timer holds the rest of the update, flash included.
    TilemapActor held;
    held.SetAutoAnimateFastFlag(true);
    // Each held update only counts the hold down by one: the five updates use up 5 and leave both
    // timers at 0, and the sixth is the first to advance them.
    held.SetNegativeMoveTimer(5);
    held.ActivateFlashwhite();
    for(int i = 0; i < 5; i++) held.Update();
    EXPECT_EQ(held.GetMoveTimer(), 0);
    EXPECT_EQ(held.GetFlashTimer(), 0);
    held.Update();
    EXPECT_EQ(held.GetMoveTimer(), 1);
    EXPECT_EQ(held.GetFlashTimer(), 1);

    // Auto despawn at 4 x the walk ticks per frame.
    TilemapActor gone;
    gone.SetAutoAnimateFastFlag(true);
    gone.SetAutoDespawn(true);
    // The limit is 4 frames of 10 ticks, the default frame speed, so the actor survives a timer of
    // 39 and is marked for removal at 40.
    for(int i = 0; i < 39; i++) gone.Update();
    EXPECT_FALSE(gone.GetSelfDestruct());
    gone.Update();
    EXPECT_TRUE(gone.GetSelfDestruct());

    // A walker that stops is idle after three ticks.
    TilemapActor walker;
    // ForceMoving marks the actor as moving with a timer of 7. No movement follows, so the fourth
    // update clears the flag and sets the timer back to 0.
    walker.ForceMoving(7);
    for(int i = 0; i < 3; i++) walker.Update();
    EXPECT_TRUE(walker.IsMoving());
    walker.Update();
    EXPECT_FALSE(walker.IsMoving());
    EXPECT_EQ(walker.GetMoveTimer(), 0);

    // Disabled: nothing happens.
    TilemapActor off;
    off.SetAutoAnimateFastFlag(true);
    off.SetDisable(true);
    off.Update();
    EXPECT_EQ(off.GetMoveTimer(), 0);
}

TEST_F(ActorWorld, TheWhiteFlashShowsTheReserveFrameAndEnds)
{
    TilemapActor actor;
    AmberBitmap* hurt = Image("Root/Images/Test/Misc/Hurt/0");
    actor.AddSpecialFrame("Hurt", "Root/Images/Test/Misc/Hurt/0");
    actor.SetReserveFrame("Hurt");
    actor.ActivateFlashwhite();
    EXPECT_TRUE(actor.IsSpecialFrameActive());
    // The reserve name is used up once its frame is shown: after 75 updates Hurt is on screen and
    // the getter answers null. Another 75, 150 in all, end the flash.
    for(int i = 0; i < 75; i++) actor.Update();
    EXPECT_EQ(actor.ResolveFrame(), hurt);
    EXPECT_EQ(actor.GetReserveFrame(), nullptr);
    for(int i = 0; i < 75; i++) actor.Update();
    EXPECT_FALSE(actor.IsFlashingWhite());
}

TEST_F(ActorWorld, ActivationBoxAndItsExtension)
{
    TilemapActor actor;
    actor.SetPositionByPixel(40.0f, 40.0f);
    EXPECT_FALSE(actor.HandleActivation(52, 52)); // no script
    actor.SetActivationScript("Missing.lua");
    // The box reaches 4 pixels beyond the 8-pixel actor on each side, edges included: 40 - 4 = 36
    // and 40 + 8 + 4 = 52. Thus 53 fails until the extension toward direction 2, east, takes it
    // in.
    EXPECT_TRUE(actor.HandleActivation(52, 52));
    EXPECT_TRUE(actor.HandleActivation(36, 36));
    EXPECT_FALSE(actor.HandleActivation(53, 40));
    actor.SetExtendedActivationDirection(2);
    EXPECT_TRUE(actor.HandleActivation(53, 40));
    actor.SetDisable(true);
    EXPECT_FALSE(actor.HandleActivation(44, 44));
}

// ---- Walking -------------------------------------------------------------------------------
struct WalkCase
{
    const char* what;
    std::vector<std::string> grid; // depth 0
    float x, y;
    bool left, up, right, down;
    int ticks;
    float endX, endY;
    int facing;
};

TEST_F(ActorWorld, WalkingAgainstTheGrid)
{
    // Each character is a tile of 16 pixels: a dot is free, 1 is solid and A blocks only its upper
    // 8 pixels. A tile in row 1 spans pixels 16 to 31, so with A there an actor from above stops
    // at 8 and one from below at 24.
    const std::vector<std::string> open = {"........", "........", "........", "........"};
    // At 1.25 pixels a tick, 4 ticks walk 5 pixels, from 20 to 25. A wall in column 2 starts at
    // pixel 32, so the 8-pixel actor stops at 24. A diagonal gives each axis 1.25 * 0.7071 =
    // 0.884, and 8 ticks make 7.07, of which the 7 whole pixels lead from 20 to 27. Left and right
    // held together cancel the whole tick: the up held with them moves nothing and the facing
    // stays at 4.
    const std::vector<WalkCase> cases = {
        {"free walk east: 1.25 per tick", open, 20, 20, false, false, true, false, 4, 25, 20, 2},
        {"free walk west", open, 40, 20, true, false, false, false, 8, 30, 20, 6},
        {"free walk north", open, 20, 40, false, true, false, false, 4, 20, 35, 0},
        {"left and right together never move", open, 20, 20, true, true, true, false, 6, 20, 20, 4},
        {"a wall stops the walk at its edge",
         {"..1.....", "..1.....", "..1.....", "..1....."},
         20,
         20,
         false,
         false,
         true,
         false,
         20,
         24,
         20,
         2},
        {"the upper-half shape blocks from above",
         {"........", "..A.....", "........", "........"},
         36,
         0,
         false,
         false,
         false,
         true,
         10,
         36,
         8,
         4},
        {"the upper-half shape lets the lower half in",
         {"........", "..A.....", "........", "........"},
         36,
         40,
         false,
         true,
         false,
         false,
         20,
         36,
         24,
         0},
        {"the left-half shape stops at the tile's middle",
         {"........", "........", "....B...", "........"},
         50,
         36,
         false,
         false,
         true,
         false,
         20,
         56,
         36,
         2},
        {"the map edge blocks", open, 3, 20, true, false, false, false, 6, 0, 20, 6},
        {"diagonal walks both axes", open, 20, 20, false, false, true, true, 8, 27, 27, 3},
    };
    for(const WalkCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        mLevel->SetGrid(0, c.grid);
        TilemapActor actor;
        actor.SetPositionByPixel(c.x, c.y);
        for(int i = 0; i < c.ticks; i++) actor.EmulateMovement(c.left, c.up, c.right, c.down);
        EXPECT_FLOAT_EQ(actor.GetWorldX(), c.endX);
        EXPECT_FLOAT_EQ(actor.GetWorldY(), c.endY);
        EXPECT_EQ(actor.GetFacing(), c.facing);
    }
}

TEST_F(ActorWorld, StraightWalkCarriesTheRemainder)
{
    TilemapActor actor;
    actor.SetPositionByPixel(10.0f, 10.0f);
    std::vector<float> steps;
    for(int i = 0; i < 8; i++)
    {
        float before = actor.GetWorldX();
        actor.EmulateMovement(false, false, true, false);
        steps.push_back(actor.GetWorldX() - before);
    }
    // Only whole pixels are walked and the fraction is kept: 1.25 per tick leaves 0.25, 0.5 and
    // 0.75, and on the fourth tick the remainder fills a second pixel.
    EXPECT_EQ(steps, (std::vector<float>{1, 1, 1, 2, 1, 1, 1, 2}));
    EXPECT_EQ(actor.GetX(), 1);
    // The distance adds up over calls: eight calls give 10, not the 2 of the last one. No Update
    // runs between them.
    EXPECT_FLOAT_EQ(actor.GetMovementLastTick(), 10.0f);
}

TEST_F(ActorWorld, ADiagonalFirstTickAnimatesWithoutAPixel)
{
    TilemapActor actor;
    actor.SetPositionByPixel(20.0f, 20.0f);
    // Each axis gets 1.25 * 0.7071 = 0.883884, less than a pixel, so the answer is false and the
    // share stays in the remainder. The actor still counts as moving, so false must not be read as
    // standing still.
    EXPECT_FALSE(actor.EmulateMovement(false, false, true, true));
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 20.0f);
    EXPECT_NEAR(actor.GetRemainderX(), 0.883884f, 1e-5f);
    EXPECT_TRUE(actor.GetSlideAllowance());
    EXPECT_TRUE(actor.IsMoving());
    EXPECT_EQ(actor.GetMoveTimer(), 1);
}

TEST_F(ActorWorld, ACornerSlidesOnePixel)
{
    // The pixel right of the actor's top row is blocked: the upward nudge
    // fails, the downward one clears the side.
    TilemapActor actor;
    // The box covers pixels 20 to 27, so stepping right tests column 28 over rows 20 to 27. One
    // pixel up the rows are 19 to 26 and still meet row 20; one pixel down they are 21 to 28 and
    // pass.
    actor.SetPositionByPixel(20.0f, 20.0f);
    mLevel->BlockPixel(28, 20);
    EXPECT_FALSE(actor.HandleMovement(1, 0, true));
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 20.0f); // no allowance: no slide
    actor.EmulateMovement(false, false, true, false);
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 21.0f);
    EXPECT_FLOAT_EQ(actor.GetWorldY(), 21.0f);

    // With diagonal input the same corner only spends the allowance.
    TilemapActor diagonal;
    diagonal.SetPositionByPixel(60.0f, 20.0f);
    mLevel->BlockPixel(68, 20);
    mLevel->BlockPixel(60, 19);
    mLevel->BlockPixel(61, 19);
    mLevel->BlockPixel(62, 19);
    mLevel->BlockPixel(63, 19);
    mLevel->BlockPixel(64, 19);
    mLevel->BlockPixel(65, 19);
    mLevel->BlockPixel(66, 19);
    mLevel->BlockPixel(67, 19);
    // A diagonal tick adds only 0.884, no whole pixel from a standing start. The seeded 0.9 brings
    // x to 1.784, so this tick tries one pixel to the right and meets the corner.
    diagonal.SetRemainders(0.9f, 0.0f);
    diagonal.EmulateMovement(false, true, true, false);
    EXPECT_FLOAT_EQ(diagonal.GetWorldX(), 60.0f);
    EXPECT_FLOAT_EQ(diagonal.GetWorldY(), 20.0f);
    EXPECT_FALSE(diagonal.GetSlideAllowance());
}

TEST_F(ActorWorld, OnlyTheFirstBlockedPixelSlides)
{
    // Two corners in a row: the first slide spends the allowance, the next
    // blocked pixels of the same call are consumed without movement.
    mLevel->BlockPixel(28, 20);
    mLevel->BlockPixel(29, 21);
    TilemapActor actor;
    actor.SetPositionByPixel(20.0f, 20.0f);
    // Speed 5 asks for five pixels in one call. After the slide to 21, 21 the right side tests
    // column 29, where row 21 is blocked; with the allowance spent, the rest is dropped and the
    // distance stays 1.
    actor.SetMoveSpeed(5.0f);
    EXPECT_TRUE(actor.EmulateMovement(false, false, true, false));
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 21.0f);
    EXPECT_FLOAT_EQ(actor.GetWorldY(), 21.0f);
    EXPECT_FLOAT_EQ(actor.GetMovementLastTick(), 1.0f);
}

TEST_F(ActorWorld, CollisionDepthsAreSeparateGrids)
{
    mLevel->SetGrid(0, {"........", "..1.....", "........"});
    mLevel->SetGrid(1, {"........", "........", "........"});
    TilemapActor actor;
    actor.SetPositionByPixel(20.0f, 20.0f);
    for(int i = 0; i < 16; i++) actor.EmulateMovement(false, false, true, false);
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 24.0f);
    // Only the depth changes, not the position: the tile that stopped the actor at 24 does not
    // exist on depth 1, and 16 ticks of 1.25 carry it about 20 pixels on, past 40.
    actor.SetCollisionDepth(1);
    for(int i = 0; i < 16; i++) actor.EmulateMovement(false, false, true, false);
    EXPECT_GT(actor.GetWorldX(), 40.0f);
    // A depth the map does not have blocks everything.
    actor.SetCollisionDepth(5);
    float x = actor.GetWorldX();
    actor.EmulateMovement(false, false, true, false);
    EXPECT_FLOAT_EQ(actor.GetWorldX(), x);
    // Ignoring clips walks through; the narrow tests still see the grid.
    actor.SetIgnoreClipsWhenMoving(true);
    actor.EmulateMovement(false, false, true, false);
    EXPECT_GT(actor.GetWorldX(), x);
    EXPECT_TRUE(actor.IsRgtClippedNarrow());
}

TEST_F(ActorWorld, ActorsBlockEachOtherThroughTheirBoxes)
{
    TilemapActor* wall = Spawn("Wall", 40.0f, 20.0f);
    // An actor blocks positions only while its collision flag is set. Its box then includes the
    // far edges, 40 + 8 = 48 and 20 + 8 = 28, while 49 lies outside.
    EXPECT_FALSE(wall->IsPositionClipped(48, 28));
    wall->SetCollisionFlag(true);
    EXPECT_TRUE(wall->IsPositionClipped(48, 28));
    EXPECT_FALSE(wall->IsPositionClipped(49, 28));
    EXPECT_TRUE(wall->IsPositionClippedOverride(40, 20));
    TilemapActor* walker = Spawn("Walker", 20.0f, 20.0f);
    for(int i = 0; i < 20; i++) walker->EmulateMovement(false, false, true, false);
    EXPECT_FLOAT_EQ(walker->GetWorldX(), 32.0f);
}

TEST_F(ActorWorld, PlacementFacingAndActivationRectangle)
{
    TilemapActor actor;
    // Tile positions get an offset that puts the actor inside the tile: 2 * 16 + 4 = 36 across and
    // 3 * 16 + 8 = 56 down.
    actor.SetPosition(2.0f, 3.0f);
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 36.0f);
    EXPECT_FLOAT_EQ(actor.GetWorldY(), 56.0f);
    EXPECT_EQ(actor.GetX(), 2);
    EXPECT_EQ(actor.GetY(), 3);
    actor.SetOverrideDepth(0.3f);
    actor.SetPositionByPixel(100.0f, 50.0f);
    // Placing by pixel also drops the depth override, so a caller who wants one has to set it
    // after the placement.
    EXPECT_FLOAT_EQ(actor.GetOverrideDepth(), -2.0f);
    EXPECT_EQ(actor.GetX(), 6);

    struct F
    {
        float x2, y2;
        int facing;
    };
    for(const F& f : std::vector<F>{
            {1, 1, 3}, {-1, 0, 6}, {0, -1, 0}, {1, 0, 2}, {0, 1, 4}, {-1, -1, 7}, {1, -1, 1}, {-1, 1, 5}, {0, 0, 0}})
        EXPECT_EQ(TilemapActor::GetBestFacing(0, 0, f.x2, f.y2), f.facing) << f.x2 << "," << f.y2;

    actor.SetFacing(9);
    EXPECT_EQ(actor.GetFacing(), 4);
    actor.SetFacing(2);
    EXPECT_FLOAT_EQ(actor.GetViewAngle(), 0.0f);
    actor.ResolveActivationDimensions();
    TwoDimensionReal box = actor.GetActivationDimensions();
    // The box is centred 6 pixels ahead of the actor's middle, along its facing, and reaches 5
    // pixels to each side: 100 + 4 + 6 - 5 = 105 at the left and 50 + 4 - 5 = 49 at the top, 10
    // wide.
    EXPECT_NEAR(box.mLft, 100.0f + 4.0f + 6.0f - 5.0f, 1e-4f);
    EXPECT_NEAR(box.mTop, 50.0f + 4.0f - 5.0f, 1e-4f);
    EXPECT_NEAR(box.GetWidth(), 10.0f, 1e-4f);

    TilemapActor* other = Spawn("Other", 100.0f, 10.0f);
    actor.SetFacingToNPC("Other");
    EXPECT_EQ(actor.GetFacing(), 0);
    other->SetPositionByPixel(100.0f, 50.0f);
    actor.SetFacingToPoint(100, 50); // its own position: unchanged
    EXPECT_EQ(actor.GetFacing(), 0);
}

// ---- Player control ------------------------------------------------------------------------
class PlayerControl : public ActorWorld
{
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        mControls = quilltest::InstallFakeControls(mManagers);
    }
    // Writes the control's state directly. It stays down until set back, across any number of
    // calls, so a test that changes direction has to release the old control first.
    void Hold(const char* name, bool down) { mControls->GetControlState(name)->mIsDown = down; }
    ControlManager* mControls = nullptr;
};

TEST_F(PlayerControl, HeldControlsWalkAndRun)
{
    TilemapActor actor;
    actor.SetPositionByPixel(20.0f, 20.0f);
    EXPECT_FALSE(actor.HandlePlayerControls(true));
    Hold("Right", true);
    EXPECT_TRUE(actor.HandlePlayerControls(true));
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 21.0f);
    EXPECT_FLOAT_EQ(actor.GetMovementLastTick(), 1.0f);
    Hold("Run", true);
    actor.HandlePlayerControls(false); // running not allowed
    EXPECT_FALSE(actor.IsRunning());
    // Clearing the remainders makes the next step exact: a run of 1.875 moves 1 pixel and leaves
    // 0.875.
    actor.SetRemainders(0.0f, 0.0f);
    float x = actor.GetWorldX();
    actor.HandlePlayerControls(true);
    EXPECT_TRUE(actor.IsRunning());
    EXPECT_FLOAT_EQ(actor.GetWorldX(), x + 1.0f);
    EXPECT_NEAR(actor.GetRemainderX(), 0.875f, 1e-5f);
    Hold("Right", false);
    Hold("Down", true);
    actor.HandlePlayerControls(true);
    EXPECT_EQ(actor.GetFacing(), 4);

    // No level: nothing moves.
    RootLevel* level = mMaps->LiberateLevel();
    EXPECT_FALSE(actor.HandlePlayerControls(true));
    mMaps->ReceiveLevel(level);
}

// The wide side tests and the player's controls need an
// adventure level; on another tile-map level only the narrow tests see walls.
TEST_F(PlayerControl, OnATileMapLevelThatIsNoAdventureLevelOnlyTheNarrowTestsSeeWalls)
{
    TilemapActor actor;
    actor.SetPositionByPixel(20.0f, 20.0f);
    quilltest::TextGridLevel plain;
    plain.SetGrid(0, {"1111", "1111", "1111"});
    RootLevel* level = mMaps->LiberateLevel();
    // The fixture's level was taken out first because ReceiveLevel deletes the level it replaces.
    // The plain level lives on the stack and for the same reason is liberated before the fixture's
    // level returns.
    mMaps->ReceiveLevel(&plain);
    EXPECT_FALSE(actor.IsLftClipped());
    EXPECT_FALSE(actor.IsBotClipped());
    EXPECT_TRUE(actor.IsLftClippedNarrow());
    Hold("Right", true);
    EXPECT_FALSE(actor.HandlePlayerControls(true));
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 20.0f);
    mMaps->LiberateLevel();
    mMaps->ReceiveLevel(level);
}

// ---- Directed walking ----------------------------------------------------------------------
TEST_F(ActorWorld, MoveToArrivesSnapsAndAnimates)
{
    TilemapActor actor;
    actor.SetPositionByPixel(20.0f, 20.0f);
    EXPECT_TRUE(actor.HandleMoveTo(20, 20, 1.0f));
    EXPECT_TRUE(actor.HandleMoveTo(24, 20, 5.0f));
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 24.0f);

    // Walks there over ticks, and its own box does not block it.
    actor.SetCollisionFlag(true);
    // A speed of -1 selects the actor's own move speed. The count ends the loop if the target is
    // never reached, and the next check then fails rather than the test hanging.
    int ticks = 0;
    while(!actor.HandleMoveTo(40, 30, -1.0f) && ticks < 100) ticks++;
    EXPECT_LT(ticks, 100);
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 40.0f);
    EXPECT_FLOAT_EQ(actor.GetWorldY(), 30.0f);
    EXPECT_TRUE(actor.GetCollisionFlag());

    // A slow walk still animates every tick.
    TilemapActor slow;
    slow.SetPositionByPixel(20.0f, 60.0f);
    int timer = slow.GetMoveTimer();
    for(int i = 0; i < 4; i++)
    {
        slow.HandleMoveTo(60, 60, 0.5f);
        EXPECT_EQ(slow.GetMoveTimer(), timer + i + 1);
    }
    EXPECT_FLOAT_EQ(slow.GetWorldX(), 22.0f);

    // Every needed side blocked: done at once.
    mLevel->SetGrid(0, {"........", "..1.....", "........"});
    TilemapActor stuck;
    stuck.SetPositionByPixel(24.0f, 20.0f);
    // True means the walk is over, not that the target was reached: here the wall at 32 blocks the
    // only side needed and the actor stays at 24. A caller that cares has to check the position.
    EXPECT_TRUE(stuck.HandleMoveTo(60, 20, 1.0f));
    EXPECT_FLOAT_EQ(stuck.GetWorldX(), 24.0f);
}

TEST_F(ActorWorld, MoveAmountConsumesTheDistance)
{
    struct Case
    {
        float dx;
        std::vector<bool> answers;
        float endX;
    };
    for(const Case& c : std::vector<Case>{{3.0f, {false, false, false, true}, 23.0f},
                                          {3.5f, {false, false, false, false, true}, 25.0f}})
    {
        TilemapActor actor;
        actor.SetPositionByPixel(20.0f, 20.0f);
        // HandleMoveAmount counts the distance down in the caller's variables, so they must live
        // across the calls and start as copies of the case's values. True comes once nothing is
        // left.
        float dx = c.dx;
        float dy = 0.0f;
        std::vector<bool> answers;
        for(size_t i = 0; i < c.answers.size(); i++) answers.push_back(actor.HandleMoveAmount(dx, dy));
        EXPECT_EQ(answers, c.answers) << c.dx;
        EXPECT_FLOAT_EQ(actor.GetWorldX(), c.endX);
        EXPECT_FLOAT_EQ(dx, 0.0f);
    }
}

TEST_F(ActorWorld, FollowersFanOutBehindTheLeader)
{
    TilemapActor leader;
    leader.SetPositionByPixel(100.0f, 100.0f);
    leader.SetTravelFacing(0); // travelled north: followers south
    const char* names[3] = {"A", "B", "C"};
    // Every name is registered before a position is checked, because the angles depend on how many
    // followers there are.
    for(const char* n : names) leader.GetFollowPosition(n);
    for(int i = 0; i < 3; i++)
    {
        TwoDimensionReal r = leader.GetFollowPosition(names[i]);
        // Behind a leader who travelled north is south, 90 degrees. Three followers stand 60
        // degrees apart around it at 30, 90 and 150, each 8 pixels from the leader.
        float angle = 90.0f + (i - 1) * 60.0f;
        EXPECT_NEAR(r.mXCenter, 100.0f + 8.0f * std::cos(angle * kPi / 180.0f), 1e-3f) << names[i];
        EXPECT_NEAR(r.mYCenter, 100.0f + 8.0f * std::sin(angle * kPi / 180.0f), 1e-3f) << names[i];
        EXPECT_NEAR(r.GetWidth(), 2.0f, 1e-5f);
    }
    leader.RemoveFollower("B");
    EXPECT_EQ(leader.GetFollowersList()->GetListSize(), 2);
    leader.SetFollowTarget("Boss");
    leader.SetFollowTarget("null");
    EXPECT_STREQ(leader.GetFollowTarget(), "Boss");
}

TEST_F(ActorWorld, TileStepOrders)
{
    mLevel->SetGrid(0, {"........", "..1.....", "........"});
    TilemapActor actor;
    actor.SetPosition(1.0f, 1.0f);
    actor.EnqueueInstruction(2, false);
    actor.EnqueueInstruction(3, false);
    actor.EnqueueInstruction(1, true);
    EXPECT_EQ(actor.GetInstructionQueue()->GetListSize(), 1);
    actor.WipeInstructions();
    EXPECT_EQ(actor.GetInstructionQueue()->GetListSize(), 0);

    EXPECT_FALSE(actor.HandleInstruction(5));
    // East is the wall: only the facing changes.
    EXPECT_TRUE(actor.HandleInstruction(2));
    EXPECT_EQ(actor.GetFacing(), 2);
    // A blocked step is accepted but nothing keeps running, so the next order can start at once.
    EXPECT_EQ(actor.GetCurrentInstruction(), 0);
    EXPECT_TRUE(actor.HandleInstruction(3));
    EXPECT_EQ(actor.GetCurrentInstruction(), 3);
    EXPECT_EQ(actor.GetInstructionFacing(), 4);
    EXPECT_TRUE(actor.IsMoving());
    EXPECT_FALSE(actor.HandleInstruction(1)); // one still running
    TilemapActor idle;
    quilltest::StderrCapture capture;
    // This actor has no order running, so the call gets as far as the check for an unknown code.
    // The capture has to exist before the call to catch the message.
    EXPECT_FALSE(idle.HandleInstruction(0));
    EXPECT_NE(capture.Take().find("TilemapActor:HandleInstruction - Error, unhandled instruction 0\n"),
              std::string::npos);
}

// ---- Frames and footsteps ------------------------------------------------------------------
TEST_F(ActorWorld, FrameChoiceByFacingAndMotion)
{
    const char* words[8] = {"North", "NE", "East", "SE", "South", "SW", "West", "NW"};
    AmberBitmap* walk[8][4];
    for(int f = 0; f < 8; f++)
        for(int k = 0; k < 4; k++)
            walk[f][k] = Image(std::string("Root/Images/Sprites/Hero/") + words[f] + "|" + std::to_string(k));
    AmberBitmap* wounded = Image("Root/Images/Sprites/Special/Hero|Wounded");

    TilemapActor four;
    four.BuildGraphicsFromName("Hero", false, false);
    // With four directions a diagonal takes the side it leans to: 5, southwest, shows west and 1,
    // northeast, shows east. With two, north takes east's images and south takes west's.
    EXPECT_EQ(four.GetMoveImage(5, 2), walk[6][2]);
    EXPECT_EQ(four.GetMoveImage(1, 0), walk[2][0]);
    EXPECT_EQ(four.GetMoveImage(4, 3), walk[4][3]);
    TilemapActor eight;
    eight.BuildGraphicsFromName("Hero", true, false);
    EXPECT_EQ(eight.GetMoveImage(5, 2), walk[5][2]);
    TilemapActor two;
    two.BuildGraphicsFromName("Hero", false, true);
    EXPECT_EQ(two.GetMoveImage(0, 1), walk[2][1]);
    EXPECT_EQ(two.GetMoveImage(4, 1), walk[6][1]);
    EXPECT_EQ(eight.GetMoveImage(8, 0), nullptr);

    // Walking: 10 ticks per frame; standing: frame 0; climbing: north.
    eight.SetFacing(3);
    EXPECT_EQ(eight.ResolveFrame(), walk[3][0]);
    for(int m : {0, 9, 10, 25, 39, 40})
    {
        // The frame is the timer divided by 10, modulo 4: 9 gives 0, 25 gives 2, 39 gives 3 and 40
        // wraps to 0.
        eight.ForceMoving(m);
        EXPECT_EQ(eight.ResolveFrame(), walk[3][(m / 10) % 4]) << m;
    }
    eight.SetClimbing(true);
    EXPECT_EQ(eight.ResolveFrame(), walk[0][(40 / 10) % 4]);
    eight.SetClimbing(false);

    // Running: the run cycle of 8 ticks, falling back to the walk frame.
    AmberBitmap* run = Image("Root/Images/Test/Misc/Run");
    eight.SetRunImage(3, 1, "Root/Images/Test/Misc/Run");
    eight.SetRunning(true);
    eight.ForceMoving(8);
    EXPECT_EQ(eight.ResolveFrame(), run);
    // A missing run frame falls back to the walk frame, except with the
    // special idle, which draws nothing; its frame 0 is shown as 2.
    TilemapActor plain;
    plain.SetFacing(3);
    for(int k = 0; k < 4; k++)
        plain.SetMoveImage(3, k, (std::string("Root/Images/Sprites/Hero/SE|") + std::to_string(k)).c_str());
    plain.SetRunning(true);
    plain.ForceMoving(16);
    EXPECT_EQ(plain.ResolveFrame(), walk[3][2]);
    plain.SetSpecialIdleFlag(true);
    EXPECT_EQ(plain.ResolveFrame(), nullptr);
    plain.SetRunning(false);
    plain.ForceMoving(0);
    EXPECT_EQ(plain.ResolveFrame(), walk[3][2]);

    // Special frames.
    eight.ActivateSpecialFrame("Wounded");
    EXPECT_EQ(eight.ResolveFrame(), wounded);
    eight.ActivateSpecialFrame("Nope");
    EXPECT_FALSE(eight.IsSpecialFrameActive());
    eight.ActivateSpecialFrame("Wounded");
    eight.ActivateSpecialFrame("null");
    EXPECT_EQ(eight.GetSpecialFrame(), nullptr);
    eight.WipeSpecialFrames();
    EXPECT_EQ(eight.GetSpecialFramesList()->GetListSize(), 0);
    EXPECT_EQ(eight.GetMapImage(25), walk[5][2]);

    // Kept paths of missing images are resolved later.
    TilemapActor::xShouldStoreImagePaths = true;
    TilemapActor* late = Spawn("Late", 0, 0);
    // The actor was made while the flag was on, so it keeps this path, and spawned, so that the
    // static ReresolveAllImages can reach it. The images are created only after the paths are set,
    // which leaves the first lookup null.
    late->SetMoveImage(2, 0, "Root/Images/Test/Misc/Later");
    late->AddSpecialFrame("Later", "Root/Images/Test/Misc/LaterSpecial");
    EXPECT_EQ(late->GetMoveImage(2, 0), nullptr);
    AmberBitmap* later = Image("Root/Images/Test/Misc/Later");
    AmberBitmap* laterSpecial = Image("Root/Images/Test/Misc/LaterSpecial");
    TilemapActor::ReresolveAllImages();
    TilemapActor::xShouldStoreImagePaths = false;
    EXPECT_EQ(late->GetMoveImage(2, 0), later);
    late->ActivateSpecialFrame("Later");
    EXPECT_EQ(late->ResolveFrame(), laterSpecial);
    EXPECT_FALSE(late->StoresImagePaths());
}

TEST_F(ActorWorld, DrawingDepthAndOverride)
{
    TilemapActor actor;
    actor.SetPositionByPixel(0.0f, 160.0f);
    actor.SetCollisionDepth(2);
    // The row of pixel 160 is 160 / 16 = 10 and adds 10 steps of 0.0001, so an actor further down
    // gets a larger depth; collision depth 2 comes with 4 more steps.
    EXPECT_NEAR(actor.ComputeRenderDepth(), 10 * 0.0001f - 0.5f + 4 * 0.0001f, 1e-6f);
    actor.SetOverrideDepth(0.25f);
    EXPECT_FLOAT_EQ(actor.ComputeRenderDepth(), 0.25f);
    // With this flag later calls of SetOverrideDepth have no effect: the override set before stays
    // in force, and -2 does not remove it.
    actor.SetIgnoreDepthOverride(true);
    actor.SetOverrideDepth(-2.0f);
    EXPECT_FLOAT_EQ(actor.ComputeRenderDepth(), 0.25f);
}

TEST_F(ActorWorld, FootstepsAlternateOnFramesOneAndThree)
{
    TilemapActor actor;
    std::vector<std::pair<int, std::string>> heard;
    for(int m = 0; m < 64; m++)
    {
        actor.SetMoveTimer(m);
        const char* name = actor.GetFootstepSFX(false);
        if(name) heard.push_back({m, name});
    }
    // Frames last 8 ticks here, and a foot sounds on the first tick of frames 1 and 3 of four: 8
    // and 24, then 40 and 56 in the next cycle.
    std::vector<std::pair<int, std::string>> expected = {
        {8, "World|FootstepR_00"}, {24, "World|FootstepL_00"}, {40, "World|FootstepR_00"}, {56, "World|FootstepL_00"}};
    EXPECT_EQ(heard, expected);
    actor.SetNoFootstepSounds(true);
    actor.SetMoveTimer(8);
    EXPECT_EQ(actor.GetFootstepSFX(false), nullptr);
    EXPECT_NE(actor.GetFootstepSFX(true), nullptr);

    // Several variants never repeat the same foot's last one.
    TilemapActor::xMaxFootstepSounds = 2;
    TilemapActor many;
    std::string last[2];
    for(int n = 0; n < 12; n++)
    {
        many.SetMoveTimer(8 + 16 * n);
        std::string name = many.GetFootstepSFX(false);
        // The prefix World|Footstep has 14 characters, so index 14 holds the L or R.
        int foot = name[14] == 'L' ? 0 : 1;
        EXPECT_NE(name, last[foot]);
        last[foot] = name;
    }
    TilemapActor::xMaxFootstepSounds = 0;
    EXPECT_EQ(many.GetFootstepSFX(true), nullptr);
    TilemapActor::xMaxFootstepSounds = 1;

    // A script's run speed of no use (a frame per 1e-30 ticks, per 1e30, or
    // not a number) sounds no footstep.
    for(float ticks : {1e-30f, 1e30f, std::nanf("")})
    {
        TilemapActor odd;
        odd.SetRunTicksPerFrame(ticks);
        for(int m : {0, 8, 24, 1000000})
        {
            odd.SetMoveTimer(m);
            EXPECT_EQ(odd.GetFootstepSFX(false), nullptr) << ticks << " at " << m;
        }
    }
}

// ---- Notices -------------------------------------------------------------------------------
TEST(ActorNoticeTest, RiseFadeAndExpiry)
{
    ActorNotice notice;
    EXPECT_TRUE(notice.IsOfType(47));
    notice.SetTimerMax(0);
    EXPECT_EQ(notice.GetTimerMax(), 1);
    notice.Update();
    EXPECT_TRUE(notice.IsExpired());

    ActorNotice shown;
    shown.SetTimerMax(180);
    shown.SetText("Got 5 JP!");
    float alpha, lift;
    shown.ResolveFade(alpha, lift);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    for(int t = 1; t <= 180; t++)
    {
        shown.Update();
        shown.ResolveFade(alpha, lift);
        // The fades take 15 ticks at each end: of 180, ticks 15 to 165 stand still at full
        // strength, and in the last 15 the lift goes from 0 to -15.
        if(t >= 15 && t <= 165)
        {
            ASSERT_FLOAT_EQ(alpha, 1.0f) << t;
            ASSERT_FLOAT_EQ(lift, 0.0f) << t;
        }
        if(t == 172) EXPECT_LT(lift, 0.0f);
    }
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    EXPECT_FLOAT_EQ(lift, -15.0f);
    EXPECT_TRUE(shown.IsExpired());
    // No font: no width.
    EXPECT_FLOAT_EQ(shown.GetWidth(), 0.0f);
}

TEST(ActorNoticeTest, GlidesStopWhenTheLastTicksBegin)
{
    ActorNotice quick;
    quick.SetTimerMax(180);
    quick.MoveTo(30.0f, -10.0f, 30);
    for(int i = 0; i < 30; i++) quick.Update();
    EXPECT_FLOAT_EQ(quick.GetX(), 30.0f);
    EXPECT_FLOAT_EQ(quick.GetY(), -10.0f);

    ActorNotice slow;
    slow.SetTimerMax(180);
    // The glide is set for 170 ticks, but the fade begins at 180 - 15 = 165 and ends the motion
    // there, so x keeps the eased value for 165 of 170, short of 100. The target is left as it
    // was.
    slow.MoveTo(100.0f, 0.0f, 170);
    for(int i = 0; i < 180; i++) slow.Update();
    EXPECT_LT(slow.GetX(), 100.0f);
    EXPECT_NEAR(slow.GetX(), 100.0f * EasingFunction::QuadraticOut(165.0f, 170.0f), 1e-3f);
    EXPECT_FLOAT_EQ(slow.GetTargetX(), 100.0f);

    ActorNotice jump;
    jump.MoveTo(5.0f, 6.0f, 0);
    EXPECT_FLOAT_EQ(jump.GetX(), 5.0f);
    // Without an adventure level an actor spawns none.
    TilemapActor actor;
    EXPECT_EQ(actor.SpawnNotice("Nothing to steal..."), nullptr);
}

// ---- Scripted actor events -----------------------------------------------------------------
TEST_F(ActorWorld, ActorEventsDriveTheActor)
{
    Global* global = Global::Shared();
    TilemapActor* actor = Spawn("Walker", 20.0f, 20.0f);
    ActorEvent move;
    move.SetSubjectByName("Walker");
    EXPECT_EQ(move.GetSubjectID(), actor->GetID());
    move.SetMoveTo(30, 20, -1.0f);
    int ticks = 0;
    while(!move.IsComplete() && ticks < 50)
    {
        // The subject carries out one order per tick, so the counter must advance for each pass.
        // If the second Update also moved it, the walk would take about half as many ticks; 10
        // pixels at 1.25 take 8.
        global->mTickCounter++;
        move.Update();
        move.Update(); // a second order in the same tick waits
        ticks++;
    }
    EXPECT_EQ(ticks, 8);
    EXPECT_FLOAT_EQ(actor->GetWorldX(), 30.0f);

    ActorEvent face;
    face.SetSubjectByID(actor->GetID());
    face.SetFaceDirection(-1, 1);
    global->mTickCounter++;
    face.Update();
    EXPECT_TRUE(face.IsComplete());
    EXPECT_EQ(actor->GetFacing(), 5);

    ActorEvent teleport;
    teleport.SetSubjectByID(actor->GetID());
    teleport.SetTeleport(64, 48, 1);
    global->mTickCounter++;
    teleport.Update();
    EXPECT_FLOAT_EQ(actor->GetWorldX(), 64.0f);
    EXPECT_EQ(actor->GetCollisionDepth(), 1);

    ActorEvent amount;
    amount.SetSubjectByID(actor->GetID());
    amount.SetMoveAmount(0.0f, 0.0f);
    global->mTickCounter++;
    amount.Update();
    EXPECT_TRUE(amount.IsComplete());

    // A subject that goes away completes the event on its next update.
    ActorEvent orphan;
    orphan.SetSubjectByID(actor->GetID());
    orphan.SetMoveTo(200, 20, -1.0f);
    // From here on the local actor pointer is not used again. The tick counter is not advanced
    // either, so completion for a lost subject does not wait for a new tick.
    mEntities->RemovePointer("Walker");
    orphan.Update();
    EXPECT_TRUE(orphan.IsComplete());

    quilltest::StderrCapture capture;
    ActorEvent unknown;
    unknown.SetSubjectByName("Nobody");
    EXPECT_EQ(capture.Take(), "ActorEvent:SetTargetByName - Error, unable to locate TilemapActor Nobody.\n");
}
}
