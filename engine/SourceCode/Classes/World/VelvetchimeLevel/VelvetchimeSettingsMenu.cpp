/*
 * Edits a working copy of the options: Open fills it from the live values, Update changes it by
 * mouse, and CloseAndSave writes it back, while Cancel leaves the live values alone. The two
 * volumes are the exception, since MoveSlider passes each change straight on to the audio. One
 * counter drives the fade: Update raises it while the panel is open, NotUpdate lowers it once
 * closed, and Render turns it into opacity. A caller therefore has to keep calling NotUpdate and
 * Render after closing, or the panel will not fade out.
 */
#include "Classes/World/VelvetchimeLevel/VelvetchimeSettingsMenu.h"

#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/OptionsManager.h"

namespace
{
AmberFont* Font(const char* path) { return DataLibrary::FetchFontEntry(path); }
AmberBitmap* Image(const char* path) { return DataLibrary::FetchBitmap(path); }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}

VelvetchimeSettingsMenu::VelvetchimeSettingsMenu() { mType = kTypeVelvetchimeSettingsMenu; }

VelvetchimeSettingsMenu* VelvetchimeSettingsMenu::Fetch()
{
    // The static initialiser runs once, on the first call, and Construct finishes before the
    // pointer is handed out. The images and fonts are thus looked up at that first call, and again
    // only if Construct is called anew.
    static VelvetchimeSettingsMenu* instance = []() {
        auto* panel = new VelvetchimeSettingsMenu();
        panel->Construct();
        return panel;
    }();
    return instance;
}

void VelvetchimeSettingsMenu::Construct()
{
    Resources& r = mResources;
    r.rBacking = Image("Root/Images/UI/Settings/Backing");
    r.rBoxChecked = Image("Root/Images/UI/Settings/BoxChecked");
    r.rBoxUnchecked = Image("Root/Images/UI/Settings/BoxUnchecked");
    r.rHeaderBox = Image("Root/Images/UI/Settings/HeaderBox");
    r.rAccept = Image("Root/Images/UI/Settings/LowerBtnAccept");
    r.rClose = Image("Root/Images/UI/Settings/LowerBtnClose");
    r.rDefaults = Image("Root/Images/UI/Settings/LowerBtnDefaults");
    r.rVolumeSliders = Image("Root/Images/UI/Settings/VolumeSliders");
    r.rHeadingFont = Font("Root/Fonts/System/TTF/Swagger40");
    r.rSecondLabelFont = r.rHeadingFont;
    r.rFirstLabelFont = Font("Root/Fonts/System/TTF/Oxygen40");
    // The struct is passed as a block of pointer-sized entries, so keep it to pointers only.
    // Render draws nothing while this result is false.
    mImagesReady = VerifyStructure(&mResources, sizeof(Resources), sizeof(void*));

    struct Row
    {
        int mRect;
        float mLft, mTop, mWidth, mHeight;
    };
    // Left, top, width and height of each clickable area. Each row names its rectangle, so row
    // order is free, but a new enum value needs a row here or it keeps an empty rectangle.
    const Row rows[] = {
        {cxRectDefaults, 830, 635, 71, 73},    {cxRectClose, 909, 635, 69, 73},
        {cxRectAccept, 986, 635, 69, 73},      {cxRectMusic, 654, 141, 274, 31},
        {cxRectSound, 654, 201, 274, 31},      {cxRectTextSpeed, 654, 261, 274, 31},
        {cxRectFontSwagger, 331, 570, 37, 37}, {cxRectFontOxygen, 331, 523, 37, 37},
        {cxRectFlashingOn, 766, 523, 37, 37},  {cxRectFlashingOff, 766, 570, 37, 37},
        {cxRectVoiceOn, 331, 364, 37, 37},     {cxRectVoiceOff, 331, 412, 37, 37},
        {cxRectHintsOn, 766, 364, 37, 37},     {cxRectHintsOff, 766, 412, 37, 37},
    };
    for(const Row& row : rows) mRects[row.mRect].SetWH(row.mLft, row.mTop, row.mWidth, row.mHeight);
}

void VelvetchimeSettingsMenu::Open()
{
    mIsOpen = true;
    // Starting from 0 makes the panel fade in from nothing, even when it is reopened halfway
    // through fading out.
    mOpenTimer = 0;
    mDraggedSlider = -1;
    mMusicSlider = AudioManager::xMusicVolume;
    mSoundSlider = AudioManager::xSoundVolume;
    VelvetchimeDialogue* layer = VelvetchimeDialogue::Fetch();
    // Speeds from 1/6 to 7/6 map onto 0 to 1, so a speed of 1.0 puts the slider at 5/6, about
    // 0.83. Without a dialogue layer the slider rests in the middle.
    mTextSpeedSlider = layer ? SliderFromSpeed(layer->GetAppendSpeed()) : 0.5f;
    mPendingFlashing = OptionsManager::xAllowFlashingImages;
    mPendingSwagger = layer && layer->IsUsingSwagger();
    mPendingVoiceTicks = VelvetchimeDialogue::xAllowVoiceTicks;
    mPendingHints = VelvetchimeDialogue::xShowInvestigationHints;
}

// The volumes go through MoveSlider and are heard at once; the other defaults stay pending until
// CloseAndSave.
void VelvetchimeSettingsMenu::ResetToDefaults()
{
    MoveSlider(cxRectMusic, 0.5f);
    MoveSlider(cxRectSound, 0.75f);
    mTextSpeedSlider = SliderFromSpeed(1.0f);
    mPendingFlashing = true;
    mPendingSwagger = true;
    mPendingVoiceTicks = true;
    mPendingHints = false;
}

// The open timer is left as it is, so NotUpdate can fade the panel out from its present opacity.
// Volume changes already made stay in force.
void VelvetchimeSettingsMenu::Cancel()
{
    mIsOpen = false;
    mDraggedSlider = -1;
}

void VelvetchimeSettingsMenu::CloseAndSave()
{
    mIsOpen = false;
    mDraggedSlider = -1;
    // Text speed and font belong to the dialogue layer and are dropped when there is none; the
    // three static options below are saved either way.
    if(VelvetchimeDialogue* layer = VelvetchimeDialogue::Fetch())
    {
        layer->SetAppendSpeed(SpeedFromSlider(mTextSpeedSlider));
        layer->SetUseSwagger(mPendingSwagger);
    }
    OptionsManager::xAllowFlashingImages = mPendingFlashing;
    VelvetchimeDialogue::xAllowVoiceTicks = mPendingVoiceTicks;
    VelvetchimeDialogue::xShowInvestigationHints = mPendingHints;
}

float* VelvetchimeSettingsMenu::SliderValue(int rect)
{
    switch(rect)
    {
    case cxRectMusic: return &mMusicSlider;
    case cxRectSound: return &mSoundSlider;
    case cxRectTextSpeed: return &mTextSpeedSlider;
    default: return nullptr;
    }
}

// Sets a slider; the volume sliders move their volume by the same amount.
void VelvetchimeSettingsMenu::MoveSlider(int rect, float value)
{
    float* slider = SliderValue(rect);
    if(!slider) return;
    // The difference must be taken before the slider is overwritten. Moving from 0.5 to 0.75 gives
    // 0.25, and the volume is raised by that amount. A pointer held still gives 0 and leaves the
    // audio untouched.
    const float delta = Clamp01(value) - *slider;
    *slider = Clamp01(value);
    if(delta == 0.0f) return;
    AudioManager* audio = AudioManager::Fetch();
    if(rect == cxRectMusic)
    {
        if(audio) audio->ChangeMusicVolume(delta);
        else AudioManager::xMusicVolume = Clamp01(AudioManager::xMusicVolume + delta);
    }
    else if(rect == cxRectSound)
    {
        if(audio) audio->ChangeSoundVolume(delta);
        else AudioManager::xSoundVolume = Clamp01(AudioManager::xSoundVolume + delta);
    }
}

void VelvetchimeSettingsMenu::Update()
{
    if(!mIsOpen) return;
    if(mOpenTimer < cxOpenTicks) mOpenTimer++;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    float x = 0.0f, y = 0.0f, wheel = 0.0f;
    controls->GetMouseCoordsF(x, y, wheel);

    // A drag follows the pointer even outside the slider's rectangle, since only x counts and
    // MoveSlider clamps the result. For music, x = 791 gives (791 - 654) / 274 = 0.5. Running this
    // before the release check below lets the final position count.
    if(mDraggedSlider != -1)
    {
        const TwoDimensionReal& r = mRects[mDraggedSlider];
        MoveSlider(mDraggedSlider, (x - r.mLft) / r.GetWidth());
    }

    if(controls->IsFirstPress("MouseLft"))
    {
        int hit = -1;
        for(int i = 0; i < cxRectsTotal && hit == -1; i++)
            if(mRects[i].IsPointWithin(x, y)) hit = i;
        // A press that hits no rectangle makes no sound and leaves the panel open.
        if(hit == -1) return;
        if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound("UI|Select");
        switch(hit)
        {
        case cxRectDefaults: ResetToDefaults(); break;
        case cxRectClose: Cancel(); break;
        case cxRectAccept: CloseAndSave(); break;
        case cxRectMusic:
        case cxRectSound:
        case cxRectTextSpeed:
            // The press both moves the slider to the pointer and starts the drag, which later
            // ticks continue until the button is released.
            mDraggedSlider = hit;
            MoveSlider(hit, (x - mRects[hit].mLft) / mRects[hit].GetWidth());
            break;
        case cxRectFontSwagger: mPendingSwagger = true; break;
        case cxRectFontOxygen: mPendingSwagger = false; break;
        case cxRectFlashingOn: mPendingFlashing = true; break;
        case cxRectFlashingOff: mPendingFlashing = false; break;
        case cxRectVoiceOn: mPendingVoiceTicks = true; break;
        case cxRectVoiceOff: mPendingVoiceTicks = false; break;
        case cxRectHintsOn: mPendingHints = true; break;
        case cxRectHintsOff: mPendingHints = false; break;
        default: break;
        }
        return;
    }
    if(controls->IsFirstRelease("MouseLft")) mDraggedSlider = -1;
}

void VelvetchimeSettingsMenu::NotUpdate()
{
    if(mOpenTimer > 0) mOpenTimer--;
}

void VelvetchimeSettingsMenu::RenderChoice(bool upperChosen, float x, float upperY, float lowerY, float labelX,
                                           const char* upperLabel, const char* lowerLabel, AmberFont* upperFont,
                                           AmberFont* lowerFont)
{
    const Resources& r = mResources;
    // The ticked box is drawn larger, from 13 left and 19 up of the plain one.
    const float ys[2] = {upperY, lowerY};
    for(int row = 0; row < 2; row++)
    {
        // Exactly one row is ticked: with upperChosen false, row 0 compares true with false and
        // stays plain, while row 1 compares false with false and gets the tick.
        const bool chosen = (row == 0) == upperChosen;
        if(chosen) r.rBoxChecked->Draw(x - 13.0f, ys[row] - 19.0f);
        else r.rBoxUnchecked->Draw(x, ys[row]);
    }
    upperFont->DrawText(labelX, upperY - 8.0f, 0, 1.0f, upperLabel);
    lowerFont->DrawText(labelX, lowerY - 8.0f, 0, 1.0f, lowerLabel);
}

void VelvetchimeSettingsMenu::Render()
{
    // Tests the timer and not mIsOpen, so a closed panel is still drawn until its fade has run
    // out.
    if(!mImagesReady || mOpenTimer <= 0) return;
    const Resources& r = mResources;
    // The cast avoids integer division, which would give 0 until the last tick. At tick 5 of 15
    // the opacity is 1/3, and the black shade behind the panel is at 0.25.
    const float a = static_cast<float>(mOpenTimer) / cxOpenTicks;

    QuillmossColor shade;
    shade.SetRGBAF(0.0f, 0.0f, 0.0f, 0.75f * a);
    AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, shade);

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    // All six images are drawn at the origin, so the rectangles in Construct do not position them.
    // Moving a button in its art needs a matching change to its rectangle there.
    for(AmberBitmap* image : {r.rBacking, r.rHeaderBox, r.rAccept, r.rClose, r.rDefaults, r.rVolumeSliders})
        image->Draw(0.0f, 0.0f);

    struct Heading
    {
        const char* mText;
        float mX, mY;
    };
    const Heading headings[] = {
        {"Settings", 496, 60},       {"Music Volume", 351, 136},    {"Sound Volume", 351, 196},
        {"Text Speed", 351, 256},    {"Voice SFX", 336, 302},       {"Investigation Hints", 771, 302},
        {"Dialogue Font", 336, 463}, {"Flashing Images", 771, 463},
    };
    for(const Heading& h : headings) r.rHeadingFont->DrawText(h.mX, h.mY, 0, 1.0f, h.mText);

    RenderChoice(mPendingVoiceTicks, 331, 362, 409, 398, "On", "Off", r.rFirstLabelFont, r.rSecondLabelFont);
    RenderChoice(mPendingHints, 766, 362, 409, 831, "On", "Off", r.rHeadingFont, r.rHeadingFont);
    // Oxygen is the upper row, so the Swagger flag is negated. Each name is written in the font it
    // stands for.
    RenderChoice(!mPendingSwagger, 331, 523, 570, 398, "Oxygen", "Swagger", r.rFirstLabelFont, r.rSecondLabelFont);
    RenderChoice(mPendingFlashing, 766, 523, 570, 831, "On", "Off", r.rHeadingFont, r.rHeadingFont);

    QuillmossColor white;
    white.SetRGBAF(1.0f, 1.0f, 1.0f, a);
    for(int rect : {cxRectMusic, cxRectSound, cxRectTextSpeed})
    {
        const TwoDimensionReal& s = mRects[rect];
        const float v = *SliderValue(rect);
        // With music at 0.5, at is 654 + 137 = 791: the bar fills from 654 to 791 and the six-wide
        // handle spans 788 to 794. At 0 the bar has no width and is skipped, but the handle is
        // still drawn.
        const float at = s.mLft + s.GetWidth() * v;
        if(v > 0.0f) AmberBitmap::DrawRectFill(s.mLft, s.mTop + 13.0f, at, s.mTop + 18.0f, white);
        AmberBitmap::DrawRectFill(at - 3.0f, s.mTop, at + 3.0f, s.mBot, white);
    }
    // The mixer is shared by all drawing, so it is cleared here to keep the panel's fade from
    // tinting whatever is drawn next.
    QuillmossColor::ClearMixer();
}
