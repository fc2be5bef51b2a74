// The skybox and a world sprite drawn with a real context in the booted
// sample: looking down one axis fills the view with that face, turning the
// view shows another face, and a sprite read from a WAD stands upright in
// front of it in its palette colour.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "WadWriter.h"

#include "Classes/World/WADFile/Skybox.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;
using namespace wadtest;

namespace
{
struct Rgb
{
    int r, g, b;
};
const Rgb cxFaces[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
const char* const cxSuffixes[6] = {"N", "E", "S", "W", "U", "D"};

void RegisterSolid(const std::string& path, Rgb c)
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for(size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = static_cast<uint8_t>(c.r);
        pixels[i + 1] = static_cast<uint8_t>(c.g);
        pixels[i + 2] = static_cast<uint8_t>(c.b);
        pixels[i + 3] = 255;
    }
    DataLibrary::Fetch()->AddPath(path.c_str());
    DataLibrary::Fetch()->RegisterPointer(path.c_str(), new AmberBitmap(pixels.data(), 8, 8), AmberBitmap::DeleteThis);
}

bool Near(const uint8_t* p, Rgb c, int tolerance = 8)
{
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

class WadDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_WAD_OUTPUT_DIR, "wad");
        delete mEngine;
    }
    // A 90-degree perspective from the origin, turned by pitch degrees about x.
    Frame Draw(float pitch, WADFile& level)
    {
        return quilltest::DrawInFrustum([&] { glRotatef(pitch, 1.0f, 0.0f, 0.0f); },
                                        [&] {
                                            level.GetSkybox()->Render();
                                            level.RenderWorldSprites();
                                        });
    }

    EngineHarness* mEngine = nullptr;
    Frame mFrame;
};
}

TEST_F(WadDisplay, SkyboxFacesAndAnUprightSprite)
{
    for(int i = 0; i < 6; i++) RegisterSolid(std::string("Root/Images/WadTest/Sky/Face") + cxSuffixes[i], cxFaces[i]);

    // A 40 x 40 sprite of palette index 200 standing 100 units ahead along -y.
    std::vector<std::vector<Post>> columns(40, std::vector<Post>{{0, std::vector<int>(40, 200)}});
    WadWriter wad;
    wad.Add("PLAYPAL", Palette())
        .Add("POL5A0", Picture(40, 40, columns))
        .Add("MAP01")
        .Add("TEXTMAP", std::string("thing\n{\nx = 0.0;\ny = 100.0;\nheight = 0.0;\ntype = 24;\n}\n"))
        .Add("ENDMAP");
    std::string bytes = wad.Build();
    WADFile level;
    level.Clear(false);
    level.ParseMemory(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    level.BeginLevel(0);
    ASSERT_EQ(level.GetWorldSpritesTotal(), 1);
    ASSERT_NE(level.GetWorldSprites()[0].image, nullptr);
    level.BuildSkyboxPattern("Root/Images/WadTest/Sky/Face");
    AmberCamera3D* camera = CameraManager::FetchActiveCamera3D();
    ASSERT_NE(camera, nullptr);
    camera->SetRotation(0.0f, 0.0f, 0.0f);

    const int w = Global::Shared()->mWindowWidth;
    const int h = Global::Shared()->mWindowHeight;
    // Looking down -z: the "D" face fills the view; the sprite is edge-on and invisible.
    mFrame = Draw(0.0f, level);
    EXPECT_TRUE(Near(mFrame.AtTop(w / 2, h / 2), cxFaces[5]));
    EXPECT_TRUE(Near(mFrame.AtTop(w / 2 - w / 8, h / 10), cxFaces[5]));

    // Turned to look along -y: the "N" face behind, the sprite on it from eye level down.
    mFrame = Draw(90.0f, level);
    const Rgb sprite = {200, 55, 100};
    EXPECT_TRUE(Near(mFrame.AtTop(w / 2 - w / 8, h / 10), cxFaces[0]));
    // The wider-than-tall view reaches the side faces: "W" on the left, "E" on the right.
    EXPECT_TRUE(Near(mFrame.AtTop(w / 20, h / 2), cxFaces[3]));
    EXPECT_TRUE(Near(mFrame.AtTop(w - w / 20, h / 2), cxFaces[1]));
    EXPECT_TRUE(Near(mFrame.AtTop(w / 2, h / 2 + h / 20), sprite));
    EXPECT_TRUE(Near(mFrame.AtTop(w / 2, h / 2 - h / 20), cxFaces[0])); // nothing above its top
    EXPECT_TRUE(Near(mFrame.AtTop(w / 2, h / 2 + h / 3), cxFaces[0]));  // below its foot at 40 units
}
