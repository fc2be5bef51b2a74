// The visual-novel settings panel by clicks on the title: the sliders move
// the volumes at once, the choices reach the dialogue layer's statics only
// through Accept, Defaults and the text-speed mapping, and the fade.
#include "NovelFixture.h"

#include "Managers/System/OptionsManager.h"

#include <cmath>
#include <string>
#include <vector>

using quilltest::NovelFixture;

namespace
{
// Drives the panel as a player would, through the title's gear button and the panel's own
// rectangles, and reads results from the engine's static values.
class NovelSettings : public NovelFixture
{
protected:
    // gtest calls only the most derived SetUp, so the base version has to be called by hand, and
    // first.
    void SetUp() override
    {
        NovelFixture::SetUp();
        RegisterSettingsImages();
        Panel()->Construct();
        // Known volumes for each test, as these statics would otherwise carry over from the test
        // before. They equal the values that Defaults goes back to.
        AudioManager::xMusicVolume = 0.5f;
        AudioManager::xSoundVolume = 0.75f;
    }
    VelvetchimeSettingsMenu* Panel() { return VelvetchimeSettingsMenu::Fetch(); }
    // The title with the panel opened by its gear button.
    VelvetchimeMenu* OpenPanel()
    {
        // Every call makes a new title, while Panel() keeps returning the one shared panel, so a
        // test can open, close and open it again.
        EXPECT_TRUE(fx->lua.Run("VelvetchimeMenu_SetProperty('Activate')"));
        auto* title = static_cast<VelvetchimeMenu*>(Active());
        const TwoDimensionReal& gear = title->GetButton(VelvetchimeMenu::cxButtonSettings);
        Click(static_cast<int>(gear.mXCenter), static_cast<int>(gear.mYCenter));
        EXPECT_TRUE(Panel()->IsOpen());
        return title;
    }
    void ClickRect(int rect)
    {
        // Asked of the panel by index at each click, so the tests hold no coordinates of their
        // own.
        const TwoDimensionReal& r = Panel()->GetRect(rect);
        Click(static_cast<int>(r.mXCenter), static_cast<int>(r.mYCenter));
    }
    // Presses on a slider at a fraction of its width, drags to x, releases.
    void Drag(int rect, float fraction, int toX)
    {
        const TwoDimensionReal& r = Panel()->GetRect(rect);
        // With a left edge of 100 and a width of 200, a fraction of 0.5 presses at x 200.
        MoveMouse(static_cast<int>(r.mLft + r.GetWidth() * fraction), static_cast<int>(r.mYCenter));
        // The mouse button goes in the second place; a keyboard key would go in the first. The
        // tick after it must run before the pointer moves, or the panel would see the press at the
        // far point and not on the slider.
        Controls()->InformOfPress(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
        Tick();
        // Moved 200 pixels below the slider as well, so a drag has to follow x alone and hold on
        // after leaving the rectangle.
        MoveMouse(toX, static_cast<int>(r.mYCenter) + 200);
        Tick();
        Controls()->InformOfRelease(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
        // Lets the panel see the release; without this tick the slider would still count as
        // dragged when the helper returns.
        Tick();
    }
};
}

TEST_F(NovelSettings, OpeningReadsTheEngineValuesAndFadesInAndOut)
{
    // Speed is the slider's place plus one sixth, so two thirds must show as 0.5.
    Layer()->SetAppendSpeed(2.0f / 3.0f);
    Layer()->SetUseSwagger(true);
    VelvetchimeDialogue::xAllowVoiceTicks = false;
    VelvetchimeDialogue::xShowInvestigationHints = true;
    OptionsManager::xAllowFlashingImages = false;
    // Differs from the 0.5 given in SetUp, so the slider can only have got it by reading the
    // volume on opening.
    AudioManager::xMusicVolume = 0.25f;
    OpenPanel();
    EXPECT_FLOAT_EQ(Panel()->GetMusicSlider(), 0.25f);
    EXPECT_FLOAT_EQ(Panel()->GetSoundSlider(), 0.75f);
    EXPECT_NEAR(Panel()->GetTextSpeedSlider(), 0.5f, 1e-6);
    EXPECT_TRUE(Panel()->GetPendingSwagger());
    EXPECT_FALSE(Panel()->GetPendingVoiceTicks());
    EXPECT_TRUE(Panel()->GetPendingHints());
    EXPECT_FALSE(Panel()->GetPendingFlashing());
    // More ticks than the fade needs, to show that the timer stops at 15.
    Tick(20);
    EXPECT_EQ(Panel()->GetOpenTimer(), 15);
    ClickRect(VelvetchimeSettingsMenu::cxRectClose);
    // Closed counts at once, while the picture is still fading: the timer needs further ticks to
    // fall back to 0.
    EXPECT_FALSE(Panel()->IsOpen());
    Tick(20);
    EXPECT_EQ(Panel()->GetOpenTimer(), 0);
}

TEST_F(NovelSettings, ChoicesReachTheLayerOnlyThroughAccept)
{
    struct Case
    {
        const char* what;
        std::vector<int> clicks;
        int closeWith;
        // The values expected in the engine after the panel has closed.
        bool swagger, voice, hints, flashing;
    };
    using S = VelvetchimeSettingsMenu;
    // The first two cases click the same choices and differ only in the closing button. In the
    // third, voice and flashing are never clicked and must come through Accept unchanged.
    const std::vector<Case> cases = {
        {"accept every other choice",
         {S::cxRectFontSwagger, S::cxRectVoiceOff, S::cxRectHintsOn, S::cxRectFlashingOff},
         S::cxRectAccept,
         true,
         false,
         true,
         false},
        {"close drops them",
         {S::cxRectFontSwagger, S::cxRectVoiceOff, S::cxRectHintsOn, S::cxRectFlashingOff},
         S::cxRectClose,
         false,
         true,
         false,
         true},
        {"the last click of a pair wins",
         {S::cxRectFontSwagger, S::cxRectFontOxygen, S::cxRectHintsOn, S::cxRectHintsOff},
         S::cxRectAccept,
         false,
         true,
         false,
         true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The starting values must be set before OpenPanel, which copies them into the pending
        // choices.
        Layer()->SetUseSwagger(false);
        VelvetchimeDialogue::xAllowVoiceTicks = true;
        VelvetchimeDialogue::xShowInvestigationHints = false;
        OptionsManager::xAllowFlashingImages = true;
        OpenPanel();
        for(int rect : c.clicks) ClickRect(rect);
        EXPECT_TRUE(Panel()->IsOpen());
        // The clicks so far have changed only pending choices; the layer still has the old font.
        EXPECT_FALSE(Layer()->IsUsingSwagger());
        ClickRect(c.closeWith);
        EXPECT_FALSE(Panel()->IsOpen());
        EXPECT_EQ(Layer()->IsUsingSwagger(), c.swagger);
        EXPECT_EQ(VelvetchimeDialogue::xAllowVoiceTicks, c.voice);
        EXPECT_EQ(VelvetchimeDialogue::xShowInvestigationHints, c.hints);
        EXPECT_EQ(OptionsManager::xAllowFlashingImages, c.flashing);
    }
}

TEST_F(NovelSettings, VolumeSlidersActAtOnceAndDragsClampAndEndOnRelease)
{
    OpenPanel();
    // A reference into the shared panel, used again after the drag to aim the pointer at the
    // slider's right end.
    const TwoDimensionReal& music = Panel()->GetRect(VelvetchimeSettingsMenu::cxRectMusic);
    // Dragged past the left end, far below the slider: the volume is 0 at once.
    Drag(VelvetchimeSettingsMenu::cxRectMusic, 0.5f, static_cast<int>(music.mLft) - 100);
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 0.0f);
    EXPECT_FLOAT_EQ(Panel()->GetMusicSlider(), 0.0f);
    // The value -1 means that no slider is held.
    EXPECT_EQ(Panel()->GetDraggedSlider(), -1);
    // After the release the pointer moves the slider no more.
    MoveMouse(static_cast<int>(music.mRgt), static_cast<int>(music.mYCenter));
    Tick(2);
    EXPECT_FLOAT_EQ(Panel()->GetMusicSlider(), 0.0f);
    ClickRect(VelvetchimeSettingsMenu::cxRectClose);
    // Close drops pending choices but does not undo a volume, since that was applied during the
    // drag.
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 0.0f);

    // Sound moved to 0.2, then Defaults: the volume follows back to 0.75.
    OpenPanel();
    const TwoDimensionReal& sound = Panel()->GetRect(VelvetchimeSettingsMenu::cxRectSound);
    // The cast cuts the target down to a whole pixel, which is why the check below allows 0.01.
    Drag(VelvetchimeSettingsMenu::cxRectSound, 0.9f, static_cast<int>(sound.mLft + sound.GetWidth() * 0.2f));
    EXPECT_NEAR(AudioManager::xSoundVolume, 0.2f, 0.01f);
    ClickRect(VelvetchimeSettingsMenu::cxRectDefaults);
    // Music was at 0 when the panel was opened this time, so the 0.5 below cannot be a value
    // remembered from opening; Defaults brings its own.
    EXPECT_FLOAT_EQ(Panel()->GetSoundSlider(), 0.75f);
    EXPECT_NEAR(AudioManager::xSoundVolume, 0.75f, 1e-6);
    EXPECT_NEAR(AudioManager::xMusicVolume, 0.5f, 1e-6);
    EXPECT_TRUE(Panel()->GetPendingSwagger());
    EXPECT_TRUE(Panel()->GetPendingFlashing());
    // A slider at five sixths stands for speed 1.0, by the same one-sixth offset.
    EXPECT_NEAR(Panel()->GetTextSpeedSlider(), 5.0f / 6.0f, 1e-6);
}

TEST_F(NovelSettings, TextSpeedMapsLinearlyFromOneSixthToSevenSixths)
{
    struct Case
    {
        const char* what;
        float dragTo; // a fraction of the slider's width, or < -1 for no drag
        float speed;
    };
    // Ends at -0.5 and 1.5 lie outside the slider and must clamp to 0 and 1, giving speeds of 1/6
    // and 7/6. The middle gives 1/6 + 1/2 = 2/3.
    const std::vector<Case> cases = {
        {"untouched keeps 0.9", -2.0f, 0.9f},
        {"left end", -0.5f, 1.0f / 6.0f},
        {"right end", 1.5f, 7.0f / 6.0f},
        {"middle", 0.5f, 2.0f / 3.0f},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layer()->SetAppendSpeed(0.9f);
        OpenPanel();
        // The limit is -1 and not 0 because -0.5 is a real drag past the left end.
        if(c.dragTo > -1.0f)
        {
            const TwoDimensionReal& r = Panel()->GetRect(VelvetchimeSettingsMenu::cxRectTextSpeed);
            // The press at 0.3 already moves the slider away from the 0.9 speed, so each result
            // has to come from the end of the drag.
            Drag(VelvetchimeSettingsMenu::cxRectTextSpeed, 0.3f,
                 static_cast<int>(std::lround(r.mLft + r.GetWidth() * c.dragTo)));
        }
        EXPECT_NEAR(Layer()->GetAppendSpeed(), 0.9f, 1e-6) << "only Accept applies the speed";
        ClickRect(VelvetchimeSettingsMenu::cxRectAccept);
        // Rounding to the nearest pixel leaves at most half a pixel of error, so a tighter margin
        // than for the volumes will do.
        EXPECT_NEAR(Layer()->GetAppendSpeed(), c.speed, 0.005f);
    }
}
