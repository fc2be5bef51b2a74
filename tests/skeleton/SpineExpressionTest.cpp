// The skeletal expression on the booted engine: the hand-written figure
// loads from its folder with its page image from the data library, switches
// animations with the mixes it was built with, refuses broken folders with an
// error line, and draws where its transforms say (two scales, a scale below
// one, mirrored), measured on the canvas.
#include "Classes/GUI/Dialogue/SpineExpression.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Skeleton.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
const std::string kData = QUILL_SKELETON_DATA;
const char* kPage = "Root/Images/SkeletonTest/Figure/Page";

// The figure's 64x32 page: the head red at the top-left 16x16; the cloth,
// packed turned a quarter clockwise at x 32..48, green in its image's top
// half (the packed right half) and blue in its bottom half.
std::vector<uint8_t> PagePixels()
{
    std::vector<uint8_t> pixels(64 * 32 * 4, 0);
    for(int y = 0; y < 32; y++)
        for(int x = 0; x < 64; x++)
        {
            uint8_t* p = &pixels[(y * 64 + x) * 4];
            if(x < 16 && y < 16) p[0] = 255;
            else if(x >= 32 && x < 40) p[2] = 255;
            else if(x >= 40 && x < 48) p[1] = 255;
            else continue;
            p[3] = 255;
        }
    return pixels;
}

class SpineExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        DataLibrary* library = DataLibrary::Fetch();
        ASSERT_TRUE(library);
        library->AddPath(kPage);
        const std::vector<uint8_t> pixels = PagePixels();
        auto* bitmap = new AmberBitmap(pixels.data(), 64, 32);
        ASSERT_TRUE(library->RegisterPointer(kPage, bitmap, &AmberBitmap::DeleteThis));
        mEngine.Diagnostics();
    }
    void TearDown() override { quilltest::WriteFrameIfFailed(mLast, "skeleton-failures", "figure"); }

    std::unique_ptr<SpineExpression> Make(const std::string& folder, const char* first = "Idle",
                                          const char* second = "Talk", const char* image = kPage)
    {
        std::unique_ptr<SpineExpression> expression(new SpineExpression());
        expression->Construct(folder.c_str(), image, first, second);
        return expression;
    }

    Frame Draw(SpineExpression& expression, float x, float y, float scale)
    {
        mLast = quilltest::DrawOnCanvas([&] { expression.RenderAtCenter(x, y, scale); });
        return mLast;
    }

    EngineHarness mEngine{"sample"};
    Frame mLast;
};

void ExpectBox(const quilltest::Covered& box, float left, float top, float right, float bottom, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(box.any) << "nothing drawn";
    EXPECT_NEAR(box.left, left, 2.0f);
    EXPECT_NEAR(box.top, top, 2.0f);
    EXPECT_NEAR(box.right, right, 2.0f);
    EXPECT_NEAR(box.bottom, bottom, 2.0f);
}
}

TEST_F(SpineExpressionTest, LoadsAndPlaysTheFirstAnimation)
{
    auto expression = Make(kData + "/Figure");
    ASSERT_TRUE(expression->IsReady()) << mEngine.Diagnostics();
    EXPECT_EQ(expression->GetType(), kTypeSpineExpression);
    EXPECT_TRUE(expression->IsOfType(kTypeSpineExpression));
    EXPECT_FALSE(expression->IsOfType(kTypeVelvetchimeDialogue));
    ASSERT_TRUE(expression->GetAnimationState()->Current());
    EXPECT_EQ(expression->GetAnimationState()->Current()->name, "Idle");
    // Construct already took one tick.
    EXPECT_NEAR(expression->GetAnimationState()->CurrentTime(), 1.0f / 60.0f, 1e-6f);
    for(int i = 0; i < 59; i++) expression->Update();
    EXPECT_NEAR(expression->GetSkeleton()->bones[1].rotation, 20.0f, 1e-2f);

    // A first animation the skeleton lacks plays its own first one.
    auto fallback = Make(kData + "/Figure", "Wave", "Talk");
    ASSERT_TRUE(fallback->IsReady());
    EXPECT_EQ(fallback->GetAnimationState()->Current()->name, "Idle");
}

// The two named animations switch over 0.2 s either way, anything else over
// 0.5 s; an unknown name plays the skeleton's first animation.
TEST_F(SpineExpressionTest, EmotionsMixAsConstructed)
{
    const struct
    {
        const char* first;
        const char* second;
        const char* from;
        const char* to;
        const char* playing;
        float mix;
    } cases[] = {
        {"Idle", "Talk", "Idle", "Talk", "Talk", 0.2f}, {"Idle", "Talk", "Talk", "Idle", "Idle", 0.2f},
        {"Talk", "Idle", "Idle", "Talk", "Talk", 0.2f}, {"Idle", "Talk", "Idle", "Idle", "Idle", 0.5f},
        {"Idle", "Talk", "Talk", "Wave", "Idle", 0.2f}, {"Idle", "Wave", "Idle", "Talk", "Talk", 0.5f},
        {"Idle", "Wave", "Talk", "Idle", "Idle", 0.5f},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + "/" + c.second + ": " + c.from + " to " + c.to);
        auto expression = Make(kData + "/Figure", c.first, c.second);
        ASSERT_TRUE(expression->IsReady());
        expression->SetEmotion(c.from);
        for(int i = 0; i < 60; i++) expression->Update();
        expression->SetEmotion(c.to);
        const skel::AnimationState* state = expression->GetAnimationState();
        EXPECT_EQ(state->Current()->name, c.playing);
        EXPECT_FLOAT_EQ(state->MixDuration(), c.mix);
        // The blend lasts its duration in ticks, and no longer.
        const int ticks = static_cast<int>(c.mix * 60.0f + 0.5f);
        for(int i = 0; i < ticks - 1; i++) expression->Update();
        EXPECT_TRUE(state->Previous()) << "the blend ended early";
        expression->Update();
        expression->Update();
        EXPECT_FALSE(state->Previous()) << "the blend outlasted its duration";
    }
}

TEST_F(SpineExpressionTest, BrokenFoldersLeaveItNotReadyWithAnErrorLine)
{
    const struct
    {
        std::string folder;
        const char* image;
        const char* first;
        const char* line;
    } cases[] = {
        {kData + "/Nowhere", kPage, "Idle", "cannot open"},
        {kData + "/BrokenJson", kPage, "Idle", "BrokenJson/skeleton.json: not valid JSON"},
        {kData + "/Figure", "Root/Images/SkeletonTest/Figure/Absent", "Idle", "no image at Root/Images/SkeletonTest"},
        {kData + "/Figure", kPage, nullptr, "two animation names are needed"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        const size_t before = mEngine.Diagnostics().size();
        auto expression = Make(c.folder, c.first, "Talk", c.image);
        EXPECT_FALSE(expression->IsReady());
        const std::string printed = mEngine.Diagnostics().substr(before);
        EXPECT_NE(printed.find("SpineExpression::Construct:  Failed"), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
        // Not ready: it animates, switches and draws nothing.
        expression->Update();
        expression->SetEmotion("Talk");
        EXPECT_FALSE(expression->GetAnimationState());
        const Frame frame = Draw(*expression, 683, 600, 1.0f);
        EXPECT_FALSE(quilltest::CanvasCoverage(frame, 0).any);
        EXPECT_FALSE(quilltest::CanvasCoverage(frame, 1).any);
    }
}

// The figure's origin at (683, 600): the head spans 0..40 across and 60..100
// up from it, the cloth -30..30 across and 0..60 up, green above blue.
TEST_F(SpineExpressionTest, DrawsAtTwoScalesAndMirrored)
{
    auto expression = Make(kData + "/Figure");
    ASSERT_TRUE(expression->IsReady()) << mEngine.Diagnostics();

    Frame frame = Draw(*expression, 683, 600, 1.0f);
    ExpectBox(quilltest::CanvasCoverage(frame, 0), 683, 500, 723, 540, "head at scale 1");
    ExpectBox(quilltest::CanvasCoverage(frame, 1), 653, 540, 713, 570, "cloth's top at scale 1");
    ExpectBox(quilltest::CanvasCoverage(frame, 2), 653, 570, 713, 600, "cloth's bottom at scale 1");
    // The blend function is back to the engine's usual one.
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    // Larger than 1, the figure grows and sinks 300 pixels per unit of scale.
    frame = Draw(*expression, 683, 600, 1.5f);
    ExpectBox(quilltest::CanvasCoverage(frame, 0), 683, 600, 743, 660, "head at scale 1.5");
    ExpectBox(quilltest::CanvasCoverage(frame, 1), 638, 660, 728, 705, "cloth's top at scale 1.5");

    // At 1.2 it stands 60 pixels lower than a figure of that size would.
    frame = Draw(*expression, 683, 600, 1.2f);
    ExpectBox(quilltest::CanvasCoverage(frame, 0), 683, 660 - 120, 683 + 48, 660 - 72, "head at scale 1.2");

    // Smaller, it only shrinks about its origin.
    frame = Draw(*expression, 683, 600, 0.5f);
    ExpectBox(quilltest::CanvasCoverage(frame, 0), 683, 550, 703, 570, "head at scale 0.5");

    // Mirrored about its own origin.
    expression->SetHFlipFlag(true);
    frame = Draw(*expression, 683, 600, 1.0f);
    ExpectBox(quilltest::CanvasCoverage(frame, 0), 643, 500, 683, 540, "head mirrored");
    ExpectBox(quilltest::CanvasCoverage(frame, 1), 653, 540, 713, 570, "cloth's top mirrored");

    // Scale 0 draws nothing.
    frame = Draw(*expression, 683, 600, 0.0f);
    EXPECT_FALSE(quilltest::CanvasCoverage(frame, 0).any);
}

// Talking hides the head from 0.5 to 0.75 s of its loop.
TEST_F(SpineExpressionTest, AttachmentKeysShowAndHideParts)
{
    auto expression = Make(kData + "/Figure");
    ASSERT_TRUE(expression->IsReady());
    expression->SetEmotion("Talk");
    for(int i = 0; i < 35; i++) expression->Update(); // 0.583 s
    Frame frame = Draw(*expression, 683, 600, 1.0f);
    EXPECT_FALSE(quilltest::CanvasCoverage(frame, 0).any) << "the head shows while hidden";
    EXPECT_TRUE(quilltest::CanvasCoverage(frame, 1).any);
    for(int i = 0; i < 12; i++) expression->Update(); // 0.783 s
    frame = Draw(*expression, 683, 600, 1.0f);
    EXPECT_TRUE(quilltest::CanvasCoverage(frame, 0).any);
}

// The sample's two characters, as skelgen makes them and the staged game
// holds them: their pages come from the archive, they play both animations,
// and each stands about 575 units tall and 270 wide at the hem.
TEST_F(SpineExpressionTest, TheSampleCharactersLoadAndStand)
{
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    ASSERT_TRUE(lumps);
    lumps->Open((mEngine.Dir() + "/Data/Skeletons/Skeletons.alf").c_str());
    ASSERT_TRUE(lumps->IsFileOpen());
    DataLibrary* library = DataLibrary::Fetch();
    for(const char* name : {"Bramble", "Juniper"})
    {
        SCOPED_TRACE(name);
        const std::string path = std::string("Root/Images/Skeletons/") + name + "/Page";
        library->AddPath(path.c_str());
        AmberBitmap* page = lumps->GetImage((std::string("Skeleton|") + name).c_str());
        ASSERT_TRUE(page);
        ASSERT_TRUE(library->RegisterPointer(path.c_str(), page, &AmberBitmap::DeleteThis));
        auto expression = Make(mEngine.Dir() + "/Data/Skeletons/" + name, "Idle", "Talk", path.c_str());
        ASSERT_TRUE(expression->IsReady()) << mEngine.Diagnostics();
        expression->SetEmotion("Talk");
        for(int i = 0; i < 45; i++) expression->Update();
        EXPECT_EQ(expression->GetAnimationState()->Current()->name, "Talk");
        const Frame frame = Draw(*expression, 683, 720, 1.0f);
        quilltest::Covered box;
        for(int channel = 0; channel < 3; channel++)
        {
            const quilltest::Covered one = quilltest::CanvasCoverage(frame, channel);
            if(!one.any) continue;
            box.left = box.any ? std::min(box.left, one.left) : one.left;
            box.top = box.any ? std::min(box.top, one.top) : one.top;
            box.right = box.any ? std::max(box.right, one.right) : one.right;
            box.bottom = box.any ? std::max(box.bottom, one.bottom) : one.bottom;
            box.any = true;
        }
        ASSERT_TRUE(box.any);
        EXPECT_NEAR(box.bottom, 720, 6);
        EXPECT_NEAR(box.top, 720 - 575, 12);
        EXPECT_NEAR(box.right - box.left, 268, 12);
        EXPECT_NEAR((box.left + box.right) * 0.5f, 683, 8);
    }
    lumps->Close();
}

namespace
{
// A copy of the hand-written figure in a scratch folder, its skeleton text
// changed by the caller.
std::string FigureVariant(quilltest::ScratchDir& scratch, const std::string& name, const std::string& json)
{
    scratch.Write(name + "/skeleton.atlas", quilltest::ReadWholeFile(kData + "/Figure/skeleton.atlas"));
    scratch.Write(name + "/skeleton.json", json);
    return scratch.File(name);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if(at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The cloth as a plain mesh of a points-long strip over the same square, its
// two triangles repeated until the mesh has corners triangle corners.
std::string ClothMesh(int points, int corners)
{
    std::string uvs, vertices, triangles;
    for(int i = 0; i < points; i++)
    {
        const int corner = i < 4 ? i : 3;
        const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        const float x[4] = {-30, 30, 30, -30}, y[4] = {60, 60, 0, 0};
        uvs += (i ? ", " : "") + std::to_string(u[corner]) + ", " + std::to_string(v[corner]);
        vertices += (i ? ", " : "") + std::to_string(x[corner]) + ", " + std::to_string(y[corner]);
    }
    const int quad[6] = {0, 1, 2, 2, 3, 0};
    for(int i = 0; i < corners; i++) triangles += (i ? ", " : "") + std::to_string(quad[i % 6]);
    return "\"cloth\": { \"type\": \"mesh\", \"uvs\": [" + uvs + "], \"triangles\": [" + triangles +
           "], \"vertices\": [" + vertices + "] }";
}
}

// Each slot's blend mode over a mid-grey ground: the head is pure red.
TEST_F(SpineExpressionTest, SlotsDrawWithTheirBlendModes)
{
    quilltest::ScratchDir scratch;
    const std::string json = quilltest::ReadWholeFile(kData + "/Figure/skeleton.json");
    const struct
    {
        const char* blend;
        int r, g, b;
    } cases[] = {
        {"normal", 255, 0, 0},       // (1, 1 - source alpha)
        {"additive", 255, 128, 128}, // (1, 1)
        {"multiply", 128, 0, 0},     // (destination colour, 1 - source alpha)
        {"screen", 255, 128, 128},   // (1, 1 - source colour)
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.blend);
        const std::string folder = FigureVariant(
            scratch, c.blend, Replaced(json, "\"blend\": \"normal\"", std::string("\"blend\": \"") + c.blend + "\""));
        auto expression = Make(folder);
        ASSERT_TRUE(expression->IsReady()) << mEngine.Diagnostics();
        mLast = quilltest::DrawOnCanvas([&] {
            QuillmossColor grey;
            grey.SetRGBI(128, 128, 128);
            AmberBitmap::DrawRectFill(0, 0, 1366, 768, grey);
            glEnable(GL_TEXTURE_2D);
            expression->RenderAtCenter(683, 600, 1.0f);
        });
        const uint8_t* p = mLast.AtCanvas(703, 520);
        EXPECT_NEAR(p[0], c.r, 3);
        EXPECT_NEAR(p[1], c.g, 3);
        EXPECT_NEAR(p[2], c.b, 3);
    }
}

// A mesh is drawn only while its points fit the 2048-float scratch and its
// triangle corners the 2048-vertex buffer; a larger one is passed over and
// the other slots still draw.
TEST_F(SpineExpressionTest, OversizedMeshesAreSkipped)
{
    quilltest::ScratchDir scratch;
    const std::string json = quilltest::ReadWholeFile(kData + "/Figure/skeleton.json");
    const size_t from = json.find("\"cloth\": {\n        \"type\": \"mesh\"");
    const size_t to = json.find("\"head\": {\n      \"head\"");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const struct
    {
        int points, corners;
        bool drawn;
    } cases[] = {
        {4, 6, true},
        {1024, 2046, true}, // at both bounds (corners come in threes)
        {1025, 6, false},
        {4, 2052, false},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.corners) + " corners");
        std::string variant =
            json.substr(0, from) + ClothMesh(c.points, c.corners) + "\n    },\n    " + json.substr(to);
        const std::string name = std::to_string(c.points) + "-" + std::to_string(c.corners);
        auto expression = Make(FigureVariant(scratch, name, variant));
        ASSERT_TRUE(expression->IsReady()) << mEngine.Diagnostics();
        const Frame frame = Draw(*expression, 683, 600, 1.0f);
        EXPECT_TRUE(quilltest::CanvasCoverage(frame, 0).any) << "the head is drawn in any case";
        EXPECT_EQ(quilltest::CanvasCoverage(frame, 1).any, c.drawn);
    }
}
