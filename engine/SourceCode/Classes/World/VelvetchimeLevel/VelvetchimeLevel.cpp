/*
 * Runs and draws a visual-novel story: a background that cross-fades, the dialogue over it, two
 * corner buttons, and the checkpoint a saved story is replayed to. Each Update moves the fade and
 * shake timers first, then stops early for a return to the title or an open settings panel, and
 * otherwise runs the cutscenes, the buttons and the dialogue in that order. Cutscenes and the
 * return to the title can replace the level and delete it, so the code after them must not touch
 * its members. Render reads the same timers and undoes each shift it makes to the drawing
 * position.
 */
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"

#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeSettingsSeam.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaManager.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/CutsceneManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

// Static, so the replay flag and the play time outlast any one level object.
bool VelvetchimeLevel::xIsRunningToCheckpoint = false;
int32_t VelvetchimeLevel::xPlayTime = 0;
char* VelvetchimeLevel::xActiveGamePath = nullptr;

namespace
{
const char* const kGameFolderVariable = "Root/Paths/System/Startup/sVelvetchimePath";
const char* const kBackgroundVariable = "Root/Variables/System/Player/LastBackground";

AmberBitmap* Image(const char* path) { return DataLibrary::FetchBitmap(path); }

bool FlashingAllowed() { return OptionsManager::xAllowFlashingImages; }
}

VelvetchimeLevel::VelvetchimeLevel()
{
    // Fetch casts the active level to this class on the strength of this tag alone.
    mType = kTypeVelvetchimeLevel;
    // These texts stand for "not set yet". RunToCheckpointAfterLoading compares against "No
    // Script", so the wording there and here must stay the same.
    ResetString(mCheckpointName, "No Checkpoint");
    ResetString(mCheckpointScript, "No Script");
    ResetString(mCheckpointArg, "No Argument");
    ResetString(mBackgroundPath, "No Background");
    rCurrentBackground = Image("Root/Images/Backgrounds/All/Classroom");
    mCloseButton.SetWH(2.0f, 2.0f, 30.0f, 27.0f);
    mSettingsButton.SetWH(41.0f, 3.0f, 25.0f, 25.0f);
    rCloseImage = Image("Root/Images/UI/Common/Close");
    rSettingsImage = Image("Root/Images/UI/Common/Settings");
    // Render draws nothing until both button images are found, because RenderScene uses them
    // without null checks.
    mImagesReady = rCloseImage && rSettingsImage;
}

VelvetchimeLevel::~VelvetchimeLevel()
{
    // The four texts belong to this object and are released with free, so they must come from the
    // malloc family. The bitmaps are borrowed and are left alone.
    free(mCheckpointName);
    free(mCheckpointScript);
    free(mCheckpointArg);
    free(mBackgroundPath);
}

// Gives the active level when it is of this kind, and otherwise one standing object made on first
// need and kept for the rest of the run. Callers therefore need no null check, but what they set
// on the standing object does not carry over to a level made later.
VelvetchimeLevel* VelvetchimeLevel::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* active = maps ? maps->GetActiveLevel() : nullptr;
    if(active && active->GetType() == kTypeVelvetchimeLevel) return static_cast<VelvetchimeLevel*>(active);
    static VelvetchimeLevel* standing = new VelvetchimeLevel();
    return standing;
}

const char* VelvetchimeLevel::GetGameFolder() { return DataLibrary::GetGamePath(kGameFolderVariable); }

void VelvetchimeLevel::SetCheckpoint(const char* name, const char* script, const char* argument)
{
    // All three texts change together or not at all, so a name cannot end up paired with another
    // checkpoint's script.
    if(!name || !script || !argument) return;
    ResetString(mCheckpointName, name);
    ResetString(mCheckpointScript, script);
    ResetString(mCheckpointArg, argument);
}

void VelvetchimeLevel::SetBackground(const char* path)
{
    if(!path) return;
    // Restarts the cross-fade. The picture shown until now becomes the lower layer that
    // RenderBackground draws beneath the new one.
    mBackgroundFadeTimer = 0;
    rPreviousBackground = rCurrentBackground;
    if(strcasecmp(path, "Null") == 0)
    {
        ResetString(mBackgroundPath, "No Background");
        rCurrentBackground = nullptr;
    }
    else
    {
        rCurrentBackground = Image(path);
        ResetString(mBackgroundPath, path);
    }
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->GetSysVar(kBackgroundVariable) : nullptr;
    // The path is mirrored into a library variable when that variable exists. After "Null" it
    // receives the "No Background" text.
    if(variable) ResetString(variable->mText, mBackgroundPath);
}

float VelvetchimeLevel::GetLowestBackgroundOffset() const
{
    if(!rCurrentBackground) return 0.0f;
    // How far the scaled picture reaches past the canvas, as a negative offset: 200 units too wide
    // gives -200, which lines up the right edges. A picture that is no wider than the canvas gives
    // 0 and cannot scroll.
    float past = rCurrentBackground->GetWidth() * cxBackgroundScale - cxCanvasWidthF;
    return past > 0.0f ? -past : 0.0f;
}

void VelvetchimeLevel::SetBackgroundOffset(float offset)
{
    float lowest = GetLowestBackgroundOffset();
    // Keeps the offset between the lowest value and 0 so that no gap opens beside a wide picture.
    // With a lowest value of -200, 30 becomes 0 and -250 becomes -200.
    if(offset > 0.0f) offset = 0.0f;
    if(offset < lowest) offset = lowest;
    mBackgroundOffset = offset;
}

void VelvetchimeLevel::HandleCheckpoint(const char* name)
{
    if(!name || !xIsRunningToCheckpoint) return;
    // The replay ends at the stored checkpoint, matched without regard to case. Other checkpoints
    // passed on the way leave the flag set.
    if(strcasecmp(name, mCheckpointName) == 0) xIsRunningToCheckpoint = false;
}

// True means that the script was handed to Lua, not that it succeeded. Once it has run this level
// may be gone, so no member is read after the call.
bool VelvetchimeLevel::RunToCheckpointAfterLoading()
{
    // A story not yet past its first checkpoint has nothing to replay.
    if(strcasecmp(mCheckpointScript, "No Script") == 0 || strcasecmp(mCheckpointScript, "Null") == 0) return false;
    // The checkpoint comes from a save file: only the game's own scripts run.
    if(!SaveManager::IsFileInsideFolder(mCheckpointScript, GetGameFolder()))
    {
        fprintf(stderr,
                "VelvetchimeLevel::RunToCheckpointAfterLoading:  Error, checkpoint script \"%s\" is not inside the "
                "game folder. It is not run.\n",
                mCheckpointScript);
        return false;
    }
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return false;
    // The script may replace this level: run it from copies.
    std::string script = mCheckpointScript, argument = mCheckpointArg;
    lua->ExecuteLuaFile(script.c_str(), 1, "S", argument.c_str());
    return true;
}

// Clears the dialogue and the pending cutscene events, then hands the map manager a new title
// level. That deletes the active level, so a caller inside this object must return without
// touching its members. With no map manager to take it, the title is deleted here.
void VelvetchimeLevel::ReturnToTitle()
{
    VelvetchimeDialogue::Fetch()->FactoryZero();
    if(CutsceneManager* cutscenes = CutsceneManager::Fetch()) cutscenes->DropAllEvents();
    VelvetchimeMenu* title = new VelvetchimeMenu();
    if(MapManager* maps = MapManager::Fetch()) maps->ReceiveLevel(title);
    else delete title;
}

void VelvetchimeLevel::Update()
{
    // The timers stand above the early returns, so fades and shakes go on while the settings panel
    // is open.
    if(mFadeInTimer < cxFadeTicks) mFadeInTimer++;

    // Fifteen ticks of jolts, a new one on every even timer down to 0; the
    // tick after the last jolt puts the picture back.
    if(mShakeTimer > 0)
    {
        mShakeTimer--;
        if(mShakeTimer % 2 == 0)
        {
            // A jolt is 5 to 9 units and changes side each time, starting to the right from rest.
            // A timer of 15 jolts at 14, 12 and so on down to 0, eight times in all.
            const float jolt = static_cast<float>(5 + rand() % 5);
            mShakeOffset = mShakeOffset <= 0.0f ? jolt : -jolt;
        }
    }
    else
    {
        mShakeTimer = 0;
        mShakeOffset = 0.0f;
    }
    if(mBackgroundFadeTimer < cxFadeTicks) mBackgroundFadeTimer++;

    if(mReturnToTitle)
    {
        ReturnToTitle();
        return;
    }

    // An open panel pauses the story: play time, cutscenes, buttons and dialogue all lie below
    // this return.
    if(velvetchime::IsSettingsPanelOpen())
    {
        velvetchime::UpdateSettingsPanel();
        return;
    }
    velvetchime::NotUpdateSettingsPanel();

    xPlayTime++;
    MapManager* maps = MapManager::Fetch();
    // Noted before the cutscenes run, because the standing object from Fetch is not the active
    // level and must not be taken for a replaced one. The later test compares addresses and reads
    // no member.
    const bool wasActive = maps && maps->GetActiveLevel() == this;
    if(CutsceneManager* cutscenes = CutsceneManager::Fetch()) cutscenes->Update();
    // A cutscene script may have handed the map manager another level, which
    // deleted this one.
    if(wasActive && maps->GetActiveLevel() != this) return;

    ControlManager* controls = ControlManager::Fetch();
    if(controls)
    {
        float wheel = 0.0f;
        controls->GetMouseCoordsF(mMouseX, mMouseY, wheel);
        if(controls->IsFirstPress("MouseLft"))
        {
            if(mCloseButton.IsPointWithin(mMouseX, mMouseY))
            {
                if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound("UI|Select");
                // Built as a local string before the level is given up. The script runs after
                // ReturnToTitle so that it finds the title already in place.
                std::string controller = std::string(GetGameFolder()) + "/GalleryController.lua";
                ReturnToTitle();
                // This level is gone now.
                if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(controller.c_str());
                return;
            }
            if(mSettingsButton.IsPointWithin(mMouseX, mMouseY))
            {
                if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound("UI|Select");
                velvetchime::OpenSettingsPanel();
            }
        }
    }
    // Tested again because the click above may just have opened the panel. The dialogue is skipped
    // so that the same click does not act on it too.
    if(velvetchime::IsSettingsPanelOpen()) return;
    VelvetchimeDialogue::Fetch()->Update();
}

void VelvetchimeLevel::RenderBackground()
{
    const float s = cxBackgroundScale;
    if(mBackgroundFadeTimer < cxFadeTicks)
    {
        // Moves the background back in depth, behind the dialogue and buttons. The opposite shift
        // at the end of the branch has to match it.
        gfx::Translate(0.0f, 0.0f, -1.0f);
        DisplayManager* display = DisplayManager::Fetch();
        const bool invert = VelvetchimeDialogue::Fetch()->IsBackgroundInverted() && FlashingAllowed();
        if(invert && display) display->ActivateProgram("VelvetchimeLevel ColorInvert");
        // The old picture stays at full strength while the new one gains alpha over it, so nothing
        // behind them shows through halfway.
        if(rPreviousBackground) rPreviousBackground->DrawScaled(mBackgroundOffset, 0.0f, s, s);
        const float alpha = mBackgroundFadeTimer / static_cast<float>(cxFadeTicks);
        if(rCurrentBackground)
        {
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
            rCurrentBackground->DrawScaled(mBackgroundOffset, 0.0f, s, s);
        }
        else
        {
            // With no new picture the fade goes to black instead. Once it is over, neither branch
            // draws anything.
            QuillmossColor black;
            black.SetRGBAF(0.0f, 0.0f, 0.0f, alpha);
            AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, black);
        }
        QuillmossColor::ClearMixer();
        if(invert && display) display->ActivateProgram(nullptr);
        gfx::Translate(0.0f, 0.0f, 1.0f);
    }
    else if(rCurrentBackground)
    {
        gfx::Translate(0.0f, 0.0f, -1.0f);
        DisplayManager* display = DisplayManager::Fetch();
        const bool invert = VelvetchimeDialogue::Fetch()->IsBackgroundInverted() && FlashingAllowed();
        if(invert && display) display->ActivateProgram("VelvetchimeLevel ColorInvert");
        rCurrentBackground->DrawScaled(mBackgroundOffset, 0.0f, s, s);
        if(invert && display) display->ActivateProgram(nullptr);
        gfx::Translate(0.0f, 0.0f, 1.0f);
    }
}

void VelvetchimeLevel::RenderScene()
{
    RenderBackground();
    VelvetchimeDialogue::Fetch()->Render();
    rCloseImage->Draw(0.0f, 0.0f);
    rSettingsImage->Draw(0.0f, 0.0f);
}

void VelvetchimeLevel::AddToRenderList(AmberLinkedList* list) { IRenderable::AddToRenderList(list); }

void VelvetchimeLevel::Render()
{
    // Set ahead of the image test, so it is marked even on a frame where this level draws nothing.
    MapManager::xHasRenderedMenus = 1;
    if(!mImagesReady) return;

    gfx::Translate(mShakeOffset, 0.0f, 0.0f);
    const float roll = FlashingAllowed() ? VelvetchimeDialogue::Fetch()->GetRenderDoubleOffset() : 0.0f;
    if(roll != 0.0f) gfx::Translate(0.0f, roll, 0.0f);

    RenderScene();
    if(roll != 0.0f)
    {
        // A rolled scene leaves a strip of the canvas bare, and a second copy one canvas height
        // away fills it. With a roll of 100 the first copy sits at 100 and the second at 100 minus
        // the height. The last shift takes back both moves and ends at 0.
        const float away = roll > 0.0f ? -cxCanvasHeightF : cxCanvasHeightF;
        gfx::Translate(0.0f, away, 0.0f);
        RenderScene();
        gfx::Translate(0.0f, -away - roll, 0.0f);
    }

    AmberBitmap* creepy = VelvetchimeDialogue::Fetch()->GetCreepyOverlay();
    if(creepy && FlashingAllowed())
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 0.12f);
        creepy->Draw(0.0f, 0.0f);
        QuillmossColor::ClearMixer();
    }
    // The shake is undone before the settings panel and the fade cover, so neither of them jolts
    // with the scene.
    gfx::Translate(-mShakeOffset, 0.0f, 0.0f);
    velvetchime::RenderSettingsPanel();

    if(mFadeInTimer < cxFadeTicks)
    {
        QuillmossColor black;
        // Starts fully black at timer 0 and thins out as the timer nears cxFadeTicks, after which
        // the cover is no longer drawn.
        black.SetRGBAF(0.0f, 0.0f, 0.0f, 1.0f - mFadeInTimer / static_cast<float>(cxFadeTicks));
        AmberBitmap::DrawRectFill(-100.0f, 0.0f, cxCanvasWidthF + 100.0f, cxCanvasHeightF, black);
    }
}
