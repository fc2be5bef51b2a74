// Scenes mode: where scene images are placed at each size and resolution,
// the cross-fade between images, the frame animation, and the scene rows.
#include "DialogueFixture.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/OptionsManager.h"

#include "LuaCallTable.h"

namespace dialoguetest
{
// Holds seven 400x300 images that exist only as library entries with a size. Tests look them up
// again by path, so comparing pointers is enough to tell which image the box is showing.
class ScenesTest : public DialogueTest
{
protected:
    void SetUp() override
    {
        DialogueTest::SetUp();
        // The engine's own options, the low-resolution mode among them.
        if(OptionsManager* options = OptionsManager::Fetch()) options->SetupOptionList();
        // F0 to F3 must be numbered from 0 without gaps, because the animation test builds their
        // paths in Lua by joining a loop index to "F".
        for(const char* name : {"A", "B", "C", "F0", "F1", "F2", "F3"}) Register(name, 400, 300);
    }
    void TearDown() override
    {
        // The placement test flips this option from case to case; it goes back to off here even if
        // a test stops early.
        if(OptionsManager* options = OptionsManager::Fetch()) options->SetOptionB("LowResAdventureMode", false);
        DialogueTest::TearDown();
    }
    static std::string Path(const char* name) { return std::string("Root/Images/Scenes/Test/") + name; }
    void Register(const char* name, int w, int h)
    {
        DataLibrary* library = DataLibrary::Fetch();
        // The path is added first and the image is then registered under the same text, which is
        // also the key Image() looks up.
        library->AddPath(Path(name).c_str());
        auto* image = new AmberBitmap();
        image->SetTrueSizes(w, h);
        // The library receives the deleting function together with the pointer; the fixture itself
        // deletes none of these images.
        library->RegisterPointer(Path(name).c_str(), image, &AmberBitmap::DeleteThis);
    }
    AmberBitmap* Image(const char* name) { return DataLibrary::Fetch()->GetBitmap(Path(name).c_str()); }
};

TEST_F(ScenesTest, ImagesArePlacedBySizeResolutionAndOffsets)
{
    struct Case
    {
        int w, h;
        // With ignore set, a small image loses its centring as well as its offsets and goes to 0,
        // 0 at scale 1.
        bool lowRes, ignore;
        float ox, oy;
        WorldDialogue::ScenePlacement expected;
    };
    // Small images are centred on (683, 307.2), half of 1366 and 0.4 of 768: 400x300 gives 683 -
    // 200 = 483 and 307.2 - 150 = 157.2, and offsets 10, -20 move that to 493, 137.2. In low
    // resolution the half sizes are divided by the scale 4, so x is 683 - 50 = 633 and y is 307.2
    // - 37.5 = 269.7. A 1366x768 image stays at 0, 0 despite its offsets, while 1366x700 is
    // centred: 307.2 - 350 = -42.8.
    const std::vector<Case> cases = {
        {2732, 1536, false, false, 0, 0, {0.0f, 0.0f, 0.5f}},
        {2732, 1536, true, false, 0, 0, {0.0f, 0.0f, 2.0f}},
        {1366, 768, false, false, 50, 50, {0.0f, 0.0f, 1.0f}},
        {1366, 768, true, false, 0, 0, {0.0f, 0.0f, 2.0f}},
        {400, 300, false, false, 0, 0, {483.0f, 157.2f, 1.0f}},
        {400, 300, false, false, 10, -20, {493.0f, 137.2f, 1.0f}},
        {400, 300, true, false, 0, 0, {633.0f, 269.7f, 4.0f}},
        {400, 300, false, true, 10, -20, {0.0f, 0.0f, 1.0f}},
        {1366, 700, false, false, 0, 0, {0.0f, -42.8f, 1.0f}},
    };
    OptionsManager* options = OptionsManager::Fetch();
    ASSERT_NE(options, nullptr);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.lowRes ? " low" : "") +
                     (c.ignore ? " ignore" : ""));
        options->SetOptionB("LowResAdventureMode", c.lowRes);
        AmberBitmap image;
        image.SetTrueSizes(c.w, c.h);
        const WorldDialogue::ScenePlacement at = WorldDialogue::PlaceSceneImage(&image, c.ox, c.oy, c.ignore);
        // Positions get a tolerance because values such as 157.2 have no exact float form.
        EXPECT_NEAR(at.mX, c.expected.mX, 0.01f);
        EXPECT_NEAR(at.mY, c.expected.mY, 0.01f);
        EXPECT_FLOAT_EQ(at.mScale, c.expected.mScale);
    }
}

TEST_F(ScenesTest, ASecondChangeWithinTheFadeRestartsItFromTheFirstNewImage)
{
    mBox->Show();
    // The timer counts up from 0 to the fade length, so a timer equal to the length, here 20,
    // means that no cross-fade is running.
    Lua("WD_SetProperty('Activate Scene') WD_SetProperty('Set Scene Fade Time', 20)\n"
        "WD_SetProperty('Set Scene Image Fast', '" +
        Path("A") + "')");
    EXPECT_EQ(mBox->GetSceneImage(), Image("A"));
    EXPECT_EQ(mBox->GetSceneCrossFadeTimer(), 20) << "no cross-fade for the fast change";
    Lua("WD_SetProperty('Set Scene Image', '" + Path("B") + "')");
    for(int i = 0; i < 5; i++) Tick();
    EXPECT_EQ(mBox->GetSceneCrossFadeTimer(), 5);
    // C arrives at tick 5 of 20, with A still fading into B. The timer goes back to 0 and B
    // becomes the previous image, so A drops out of the blend at once.
    Lua("WD_SetProperty('Set Scene Image', '" + Path("C") + "')");
    EXPECT_EQ(mBox->GetSceneCrossFadeTimer(), 0);
    EXPECT_EQ(mBox->GetPreviousSceneImage(), Image("B"));
    EXPECT_EQ(mBox->GetSceneImage(), Image("C"));
    // Thirty ticks overshoot the length of 20, which shows that the timer is clamped.
    for(int i = 0; i < 30; i++) Tick();
    EXPECT_EQ(mBox->GetSceneCrossFadeTimer(), 20) << "the cross-fade stops at its length";
    Lua("WD_SetProperty('Set Scene Fade Time', 0) WD_SetProperty('Set Scene Image', "
        "'Root/Images/Scenes/Test/Nothing')");
    EXPECT_EQ(mBox->GetSceneFadeLength(), 45) << "lengths below 1 fall back to 45";
    EXPECT_EQ(mBox->GetSceneImage(), nullptr) << "a missing image shows none";

    // Wiping the box leaves scenes mode; a major sequence is switched off by a scene.
    mBox->SetMajorSequence(true);
    Lua("WD_SetProperty('Activate Scene Fast')");
    EXPECT_FALSE(mBox->IsMajorSequence());
    EXPECT_TRUE(mBox->IsScenesMode());
    Lua("WD_SetProperty('Deactivate Scene')");
    EXPECT_FALSE(mBox->IsScenesMode());
}

// A wipe ends scenes mode and drops the images, but the script's fade length
// and ignore-offsets setting stay for the next scene.
TEST_F(ScenesTest, AWipeKeepsTheFadeLengthAndTheIgnoreOffsetsSetting)
{
    mBox->Show();
    Lua("WD_SetProperty('Activate Scene') WD_SetProperty('Set Scene Fade Time', 20)\n"
        "WD_SetProperty('Set Scene Image Fast', '" +
        Path("A") +
        "')\n"
        "WD_SetProperty('Set Ignore Scene Offsets', true)");
    // Without this check, a setting that never took effect could be mistaken for one lost in the
    // wipe.
    ASSERT_TRUE(mBox->IsIgnoringSceneOffsets());
    mBox->Wipe();
    EXPECT_FALSE(mBox->IsScenesMode());
    EXPECT_EQ(mBox->GetSceneImage(), nullptr);
    // The script's 20 must remain, not the 45 used for invalid lengths.
    EXPECT_EQ(mBox->GetSceneFadeLength(), 20);
    EXPECT_TRUE(mBox->IsIgnoringSceneOffsets());
}

TEST_F(ScenesTest, AnAnimationOfFourFramesHoldsItsLastFrame)
{
    mBox->Show();
    // The numbers are the frame count, the ticks per frame and the starting tick. The last call
    // names frame 4, one past the end of 0 to 3, and must leave the count at 4.
    Lua("WD_SetProperty('Activate Scene') WD_SetProperty('Allocate Animation', 4, 10, 0)\n"
        "for i = 0, 3 do WD_SetProperty('Set Animation Frame', i, '" +
        Path("F") +
        "' .. i) end\n"
        "WD_SetProperty('Set Animation Frame', 4, '" +
        Path("A") + "')");
    ASSERT_EQ(mBox->GetSceneFrameCount(), 4);
    std::vector<int> shown;
    for(int tick = 0; tick <= 45; tick += 1)
    {
        // The index is read before the tick, so the first sample sees tick 0. At 10 ticks per
        // frame, samples at 30 and 35 give frame 3, and those at 40 and 45 stay there instead of
        // wrapping.
        if(tick % 5 == 0) shown.push_back(mBox->GetSceneFrameIndex());
        Tick();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 3, 3}));

    Lua("WD_SetProperty('Allocate Animation', 2, 0, -5)");
    EXPECT_EQ(mBox->GetSceneFrameIndex(), -1) << "a negative start waits";
    // The count runs from -5 to 0 in five ticks, and reaching 0 shows frame 0. The requested 0
    // ticks per frame is raised to 1, so a single further tick moves on to frame 1.
    for(int i = 0; i < 5; i++) Tick();
    EXPECT_EQ(mBox->GetSceneFrameIndex(), 0);
    Tick();
    EXPECT_EQ(mBox->GetSceneFrameIndex(), 1) << "ticks per frame are at least 1";

    // The end of a flash releases the frames.
    mBox->ActivateFlash(310);
    for(int i = 0; i < 6; i++) Tick();
    EXPECT_EQ(mBox->GetSceneFrameCount(), 0);
}

TEST_F(ScenesTest, SceneRowsTakeTheirCountsAndLimitTheFrames)
{
    // The count in the message includes the property name, so one value after the name is reported
    // as 2 args.
    const auto unknown = [](const char* property, int args) {
        return std::string("WD_SetProperty: Failed, cannot resolve ") + property + " with " + std::to_string(args) +
               " args. No Script.\n";
    };
    // Two kinds of misuse differ here: a wrong number of arguments is reported, while a value of
    // the wrong type in a row with the right count, such as 12 for an image path, is ignored
    // silently.
    quilltest::ExpectLuaCalls(
        mLua->L(), {
                       {"WD_SetProperty('Activate Scene', 1)", unknown("Activate Scene", 2), 0},
                       {"WD_SetProperty('Set Scene Offsets', 1)", unknown("Set Scene Offsets", 2), 0},
                       {"WD_SetProperty('Set Scene Image')", unknown("Set Scene Image", 1), 0},
                       {"WD_SetProperty('Allocate Animation', 4, 10)", unknown("Allocate Animation", 3), 0},
                       {"WD_SetProperty('Set Animation Frame', 0)", unknown("Set Animation Frame", 2), 0},
                       {"WD_SetProperty('Set Scene Image', 12)", "", 0},
                       {"WD_SetProperty('Allocate Animation', 100000, 1, 0)",
                        "WD_SetProperty: Error, \"Allocate Animation\" asks for 100000, the limit is 4096.\n", 0},
                       {"WD_SetProperty('Set Scene Offsets', 12, 'x')", "", 0},
                   });
    // Neither the call with too few arguments nor the one above the limit of 4096 may leave frames
    // behind.
    EXPECT_EQ(mBox->GetSceneFrameCount(), 0);
    EXPECT_EQ(mBox->GetSceneImage(), nullptr);
}
} // namespace dialoguetest
