// A baked floor drawn through the level's own renderer with a real context:
// the floor is bright under its light and falls to the ambient grey away
// from it; the baked lightmap is what the cache writes out.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "LightFixture.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "TestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

using namespace wadlight;
using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
class WadLightDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        mTextures = WADFile::xRenderTextures;
        mLightmaps = WADFile::xRenderLightmaps;
        mVAOs = WADFile::xRenderWithVAOs;
        mWire = WADFile::xAlwaysRenderWireframes;
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_WADLIGHT_OUTPUT_DIR, "wadlight");
        WADFile::xRenderTextures = mTextures;
        WADFile::xRenderLightmaps = mLightmaps;
        WADFile::xRenderWithVAOs = mVAOs;
        WADFile::xAlwaysRenderWireframes = mWire;
        delete mEngine;
    }
    // Looks straight down at the floor from 300 units up; one world unit is
    // (h / 2) / 300 pixels. The view is mirrored in y as the map's is.
    Frame Draw(WADFile& level)
    {
        Frame frame = quilltest::DrawInFrustum(
            [] {
                glTranslatef(0.0f, 0.0f, -300.0f);
                glScalef(1.0f, -1.0f, 1.0f);
            },
            [&] { level.Render(); });
        glDisable(GL_CULL_FACE);
        return frame;
    }
    // The pixel over world point (x, y) on the floor.
    const uint8_t* Under(float x, float y)
    {
        const int w = mFrame.w, h = mFrame.h;
        float perUnit = (h / 2.0f) / 300.0f;
        int px = static_cast<int>(w / 2.0f + x * perUnit);
        int row = static_cast<int>(h / 2.0f - y * perUnit);
        return mFrame.At(px, row);
    }

    EngineHarness* mEngine = nullptr;
    Frame mFrame;
    uint8_t mTextures = 0, mLightmaps = 0, mVAOs = 0, mWire = 0;
};
}

TEST_F(WadLightDisplay, LitFloorIsBrightUnderTheLightAndDarkerAway)
{
    WADFile::xRenderTextures = 0;
    WADFile::xRenderLightmaps = 1;
    WADFile::xRenderWithVAOs = 0;
    WADFile::xAlwaysRenderWireframes = 0;

    LitLevel level;
    level.Clear(false);
    level.AddLight(-60.0f, -60.0f, 20.0f, 5.0f);
    WorldPolygon* floor = FloorSquare(-100, -100, 100, 100, 0);
    level.TakePolygons({floor});
    level.ComputeLights();
    const int lw = floor->lightmapWidth, lh = floor->lightmapHeight;
    ASSERT_EQ(lw * lh, 15 * 16);
    ASSERT_NE(floor->lightmap->GetGLTextureHandle(), 0u);
    level.SetReadyForDrawing();

    mFrame = Draw(level);
    const uint8_t* lit = Under(-60.0f, -60.0f);
    const uint8_t* dark = Under(80.0f, 80.0f);
    EXPECT_GT(lit[0], 150) << int(lit[0]);
    EXPECT_NEAR(dark[0], 64, 6) << int(dark[0]);
    EXPECT_GT(lit[0], dark[0] + 60);
    // Grey: the three channels agree.
    EXPECT_EQ(lit[0], lit[1]);
    EXPECT_EQ(lit[1], lit[2]);
    // Outside the floor nothing was drawn.
    EXPECT_EQ(Under(200.0f, 0.0f)[0], 0);

    // The second frame replays the recorded list and draws the same.
    Frame first = mFrame;
    mFrame = Draw(level);
    EXPECT_EQ(mFrame.px, first.px);

    // The cache holds the baked lightmap, read back from its texture.
    quilltest::ScratchDir scratch;
    level.SaveToFile(scratch.File("lit.agd").c_str());
    std::ifstream in(scratch.File("lit.agd"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = bytes.find("LGHT");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.size(), at + 4 + 4 + static_cast<size_t>(lw * lh * 4))
        << lw << "x" << lh << " stored " << int(uint8_t(bytes[at + 4])) << "x" << int(uint8_t(bytes[at + 6]));
    EXPECT_EQ(static_cast<uint8_t>(bytes[at + 4]), lw);
    EXPECT_EQ(static_cast<uint8_t>(bytes[at + 6]), lh);
    // The luxel nearest the light is the brightest one stored.
    int brightest = 0;
    for(int k = 0; k < lw * lh; k++) brightest = std::max(brightest, int(static_cast<uint8_t>(bytes[at + 8 + k * 4])));
    EXPECT_GT(brightest, 150);
}
