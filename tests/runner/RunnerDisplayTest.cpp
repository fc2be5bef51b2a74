// The runner drawn in the booted engine: a sprite sheet of solid-coloured
// cells is registered where the runner looks for it, a scene is set up and
// chosen canvas points of the frame are checked against the layout.
#include "Managers.h"
#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "FrameCapture.h"

#include "Classes/World/RunningMinigame/RunningMinigame.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

// Sets up the scene to draw.
struct RunningMinigameProbe
{
    static void ShowRun(RunningMinigame& g)
    {
        g.mFadeTimer = 90;
        g.mShownTicks = 30;
        g.mRun.mPhase = RMG_PHASE_COUNTDOWN;
        g.mRun.mPhaseTimer = 100;
        g.mRun.mScrollAccumulator = 0.0f;
        g.mRun.mDistance = 0;
    }
    static int& Fade(RunningMinigame& g) { return g.mFadeTimer; }
    static int& ShownTicks(RunningMinigame& g) { return g.mShownTicks; }
    static int& Tile(RunningMinigame& g, int lane, int column) { return g.mColumns.mTile[lane][column]; }
    static RMGTrailEntry& Leader(RunningMinigame& g) { return g.mRun.mTrail[0]; }
    static RMGEnemy* AddEnemy(RunningMinigame& g, float x, float y, int look)
    {
        auto* enemy = static_cast<RMGEnemy*>(malloc(sizeof(RMGEnemy)));
        enemy->Initialize();
        enemy->mX = x;
        enemy->mY = y;
        enemy->mLook = look;
        g.mRun.mEnemyList.AddElementAsTail("X", enemy, &free);
        return enemy;
    }
};
using Probe = RunningMinigameProbe;

namespace
{
using quilltest::EngineHarness;

struct Rgb
{
    int r, g, b;
};

// Every cell of the 8 x 10 sheet gets its own colour.
Rgb CellColour(int c, int r) { return Rgb{40 + c * 26, 40 + r * 20, 230 - ((c * 7 + r * 3) % 8) * 25}; }

constexpr int kSheetW = 128, kSheetH = 160;
const Rgb kLeader{255, 0, 255};
const Rgb kShadow{0, 255, 0};

// A solid image uploaded bottom row first, as the archive's images are, and
// marked to be drawn flipped.
AmberBitmap* MakeImage(int w, int h, const std::function<Rgb(int x, int y)>& colour)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for(int y = 0; y < h; y++)
        for(int x = 0; x < w; x++)
        {
            const Rgb c = colour(x, y);
            uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = 255;
        }
    auto* image = new AmberBitmap(pixels.data(), w, h);
    image->SetInternalFlip(true);
    return image;
}

class RunnerDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        srand(EngineHarness::cxFixedSeed);
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(quilltest::BootOntoCanvas(*mEngine, &mManagers)) << mEngine->Diagnostics();
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath(RunningMinigame::cxSheetPath);
        library->RegisterPointer(RunningMinigame::cxSheetPath,
                                 MakeImage(kSheetW, kSheetH, [](int x, int y) { return CellColour(x / 16, y / 16); }),
                                 &AmberBitmap::DeleteThis);
        // Tutorial pages without pixels: present, drawing nothing.
        for(const char* path : RunningMinigame::cxTutorialPaths)
        {
            auto* page = new AmberBitmap();
            page->SetSizes(1366, 768);
            library->RegisterPointer(path, page, &AmberBitmap::DeleteThis);
        }
        mLeaderFrame = MakeImage(16, 24, [](int, int) { return kLeader; });
        mShadow = MakeImage(16, 32, [](int, int) { return kShadow; });
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_RUNNER_OUTPUT_DIR, "runner");
        delete mGame;
        delete mLeaderFrame;
        delete mShadow;
        delete mEngine;
    }

    void MakeGame()
    {
        mGame = new RunningMinigame();
        mGame->Construct();
        mGame->AssemblePlayerImages();
        mGame->GenerateLevel();
        mGame->Activate();
        mGame->SetHoldingPattern(true);
        for(int f = 0; f < 3; f++)
            for(int k = 0; k < 4; k++) mGame->SetPlayerImg(f, k, mLeaderFrame);
        mGame->SetShadowImg(mShadow);
    }

    void Draw(bool whiteUnder = false)
    {
        mFrame = quilltest::DrawOnCanvas([&] {
            if(whiteUnder) AmberBitmap::DrawRectFill(0, 0, 1366, 768, QuillmossColor::cxWhite);
            mGame->Render();
        });
    }

    Rgb At(float x, float y) const
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        return p ? Rgb{p[0], p[1], p[2]} : Rgb{-1, -1, -1};
    }

    EngineHarness* mEngine = nullptr;
    RunningMinigame* mGame = nullptr;
    AmberBitmap* mLeaderFrame = nullptr;
    AmberBitmap* mShadow = nullptr;
    quilltest::Frame mFrame;
    quilltest::Managers mManagers;
};

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 6)
{
    if(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
       std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// The canvas centre of track column i, lane l (rows 0-1 of the decorations
// are lanes -2 and -1), with the accumulator at 0.
float ColumnX(int i) { return 1350.0f - 48.0f * i + 24.0f; }
float LaneY(int l) { return 288.0f + 48.0f * l + 24.0f; }
}

TEST_F(RunnerDisplay, ARunFrameLaysOutTrackPartyEnemiesHeartsAndBar)
{
    MakeGame();
    ASSERT_TRUE(mGame->IsSheetReady());
    Probe::ShowRun(*mGame);
    // A pit on lanes 2-3 of column 10, a hazard on lane 4 of column 12, a
    // line across column 15 and an enemy of the second look on lane 0.
    Probe::Tile(*mGame, 2, 10) = RMG_TILE_PIT_EDGE;
    Probe::Tile(*mGame, 3, 10) = RMG_TILE_PIT_BODY;
    Probe::Tile(*mGame, 4, 12) = RMG_TILE_HAZARD;
    for(int l = 0; l < 6; l++) Probe::Tile(*mGame, l, 15) = RMG_TILE_LINE;
    Probe::AddEnemy(*mGame, 200.0f, 0.0f, 1);
    Draw();

    // Ground, decorations (kind 0, variant 0 on an undecorated column).
    EXPECT_TRUE(Near(At(ColumnX(20), LaneY(0)), CellColour(0, 0)));
    EXPECT_TRUE(Near(At(ColumnX(20), LaneY(5)), CellColour(0, 0)));
    EXPECT_TRUE(Near(At(ColumnX(20), 216.0f), CellColour(0, 1)));
    EXPECT_TRUE(Near(At(ColumnX(20), 264.0f), CellColour(0, 2)));
    // The pit edge is two cells tall: its lower half fills the pit body.
    EXPECT_TRUE(Near(At(ColumnX(10), LaneY(2)), CellColour(0, 3)));
    EXPECT_TRUE(Near(At(ColumnX(10), LaneY(3)), CellColour(0, 4)));
    EXPECT_TRUE(Near(At(ColumnX(10), LaneY(4)), CellColour(0, 0)));
    // The hazard overlay over the ground.
    EXPECT_TRUE(Near(At(ColumnX(12), LaneY(4)), CellColour(1, 4)));
    // The line and its three-piece banner over the variant row.
    EXPECT_TRUE(Near(At(ColumnX(15), LaneY(1)), CellColour(2, 0)));
    EXPECT_TRUE(Near(At(ColumnX(15) - 48.0f, 264.0f), CellColour(2, 1)));
    EXPECT_TRUE(Near(At(ColumnX(15), 264.0f), CellColour(3, 1)));
    EXPECT_TRUE(Near(At(ColumnX(15) + 48.0f, 264.0f), CellColour(4, 1)));
    // Column 0 at the right edge, column 28 near the left.
    EXPECT_TRUE(Near(At(1360.0f, LaneY(0)), CellColour(0, 0)));
    EXPECT_TRUE(Near(At(ColumnX(28), LaneY(0)), CellColour(0, 0)));

    // The black band below the track.
    EXPECT_TRUE(Near(At(683.0f, 600.0f), Rgb{0, 0, 0}, 2));
    EXPECT_TRUE(Near(At(20.0f, 760.0f), Rgb{0, 0, 0}, 2));

    // The leader at x 1150, lane position 48: its frame 48 x 72 from (1102, 342),
    // the shadow showing below it down to 438.
    EXPECT_TRUE(Near(At(1126.0f, 378.0f), kLeader));
    EXPECT_TRUE(Near(At(1104.0f, 344.0f), kLeader));
    EXPECT_TRUE(Near(At(1148.0f, 412.0f), kLeader));
    EXPECT_TRUE(Near(At(1126.0f, 430.0f), kShadow));
    EXPECT_FALSE(Near(At(1154.0f, 378.0f), kLeader));
    EXPECT_FALSE(Near(At(1126.0f, 442.0f), kShadow));

    // The enemy at x 200, lane position 0: shadow from (718, 222), look 1 from (742, 222).
    EXPECT_TRUE(Near(At(766.0f, 270.0f), CellColour(1, 5)));
    EXPECT_TRUE(Near(At(766.0f, 310.0f), CellColour(1, 6)));
    EXPECT_TRUE(Near(At(730.0f, 270.0f), kShadow));

    // Hearts: five 48 x 48 icons centred 32 apart from (16, 16).
    EXPECT_TRUE(Near(At(16.0f, 16.0f), CellColour(3, 0)));
    EXPECT_TRUE(Near(At(165.0f, 16.0f), CellColour(3, 0)));
    EXPECT_FALSE(Near(At(171.0f, 16.0f), CellColour(3, 0)));
    EXPECT_TRUE(Near(At(16.0f, 38.0f), CellColour(3, 0)));
    EXPECT_FALSE(Near(At(16.0f, 43.0f), CellColour(3, 0)));

    // The progress bar from 854 to 1334, with the leader's frame at its right end.
    EXPECT_TRUE(Near(At(870.0f, 24.0f), CellColour(4, 0)));
    EXPECT_TRUE(Near(At(1000.0f, 24.0f), CellColour(5, 0)));
    EXPECT_TRUE(Near(At(1280.0f, 24.0f), CellColour(5, 0)));
    EXPECT_TRUE(Near(At(1300.0f, 40.0f), CellColour(6, 0)));
    EXPECT_TRUE(Near(At(1326.0f, 20.0f), kLeader));
    EXPECT_FALSE(Near(At(1340.0f, 24.0f), CellColour(6, 0)));
}

TEST_F(RunnerDisplay, TheFadeDarkensTheWorldThenHoldsBlackThenFadesIn)
{
    MakeGame();
    struct Case
    {
        int fade, shown;
        int grey; // of the white world, or how much of the runner's colours shows
        bool runnerDrawn;
    };
    const std::vector<Case> cases = {
        {15, 0, 127, false}, // half-way to black over the level's world
        {60, 0, 0, true},    // black
        {90, 15, 127, true}, // fading in: the white world is hidden, the scene half dark
        {90, 30, 255, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.fade * 100 + c.shown);
        Probe::Fade(*mGame) = c.fade;
        Probe::ShownTicks(*mGame) = c.shown;
        Draw(true);
        if(!c.runnerDrawn)
        {
            EXPECT_TRUE(Near(At(683.0f, 100.0f), Rgb{c.grey, c.grey, c.grey}, 4));
            continue;
        }
        // The band below the track is black whatever the fade.
        EXPECT_TRUE(Near(At(683.0f, 700.0f), Rgb{0, 0, 0}, 2));
        // The progress bar's middle (the intro keeps the hearts off the canvas).
        const Rgb bar = CellColour(5, 0);
        const float k = c.grey / 255.0f;
        EXPECT_TRUE(Near(At(1000.0f, 24.0f),
                         Rgb{static_cast<int>(bar.r * k), static_cast<int>(bar.g * k), static_cast<int>(bar.b * k)},
                         5));
        EXPECT_TRUE(Near(At(16.0f, 16.0f), Rgb{c.grey, c.grey, c.grey}, 4));
    }
}

// A leader falling into a pit sinks behind the pit's edge; the follower's
// spot stays empty without a party.
TEST_F(RunnerDisplay, AFallingLeaderIsHiddenBehindThePitEdge)
{
    MakeGame();
    Probe::ShowRun(*mGame);
    // The pit under the leader (column 5): its edge on lane 3, its body on lane 4.
    Probe::Tile(*mGame, 3, 5) = RMG_TILE_PIT_EDGE;
    Probe::Tile(*mGame, 4, 5) = RMG_TILE_PIT_BODY;
    Draw();
    // Standing: the frame over lanes 1-2, in front of their ground.
    EXPECT_TRUE(Near(At(1126.0f, 378.0f), kLeader));
    EXPECT_TRUE(Near(At(ColumnX(5), LaneY(3)), CellColour(0, 3)));

    // Sixty units down the frame spans 522-594 on the canvas: where it
    // crosses the edge's lower half (480-528) the edge shows, and the
    // ground of the lanes around hides the rest.
    Probe::Leader(*mGame).mHeight = 60.0f;
    Probe::Leader(*mGame).mVerticalSpeed = 3.0f;
    Draw();
    EXPECT_TRUE(Near(At(1126.0f, 525.0f), CellColour(0, 4)));
    EXPECT_TRUE(Near(At(1126.0f, 560.0f), CellColour(0, 0)));
    EXPECT_FALSE(Near(At(1126.0f, 378.0f), kLeader));
    // No shadow while falling.
    EXPECT_FALSE(Near(At(1126.0f, 430.0f), kShadow));
    // The follower's place, 64 pixels behind, shows the track.
    EXPECT_FALSE(Near(At(1190.0f, 378.0f), kLeader));
}
