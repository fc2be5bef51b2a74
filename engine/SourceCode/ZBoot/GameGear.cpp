/*
 * Drives the game: RunMainLoop waits for an event, passes it to the event handler and then calls
 * the render handler, all through function pointers kept in Global. A tick runs LogicHandler,
 * which updates the managers in a fixed order and finishes with PostLogicHandler, where requested
 * clears and resets are carried out. The package's mLogicRan flag links the two halves: logic sets
 * it and RenderHandler draws only when it is set. Once the loop ends the options are written out.
 */
#include "ZBoot/GameGear.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/Root/IRenderable.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/NetworkManager.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/Game/CutsceneManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/Game/ResetManager.h"
#include "Managers/Game/TransitionManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/LoadInterrupt.h"
#include "Managers/System/MemoryManager.h"
#include "Managers/System/OptionsManager.h"
#include "ZBoot/Platform.h"

#include <cstdio>

void GameGear::ShiftTo()
{
    // The pointers are read anew at each use, so a change made inside a handler holds from the
    // next call on.
    Global* global = Global::Shared();
    global->mEventHandler = &GameGear::EventHandler;
    global->mLogicHandler = &GameGear::LogicHandler;
    global->mRenderHandler = &GameGear::RenderHandler;
}

void GameGear::EventHandler(MainPackage& package) { Platform().HandleEvent(package); }

void GameGear::HandleTickEvent(MainPackage& package)
{
    Global* global = Global::Shared();
    // Ticks of the first second are left out, which is why LogFPS divides this counter by the time
    // less one second. The time is the one LogFPS stored at the last drawn frame.
    if(package.mTimeNow >= 1.0) global->mTickCounter++;
    if(!global->mLogicHandler) global->mLogicHandler = &GameGear::LogicHandler;
    global->mLogicHandler(package);
}

void GameGear::LogicHandler(MainPackage& package)
{
    DebugManager::PushPrint(false, "[Timer] Begin\n");

    if(NetworkManager::Fetch()) NetworkManager::Fetch()->Update();

    DebugManager::Print("Controls\n");
    ControlManager* controls = ControlManager::Fetch();
    if(controls)
    {
        // The input must be refreshed before the managers below run, since they ask for first
        // presses in this same tick.
        controls->Update(1, 0);
        controls->CheckHotkeys();
    }

    // While the loading screen waits for a key only its redraw runs.
    LoadInterrupt* loading = LoadInterrupt::Fetch();
    if(loading && loading->IsAwaitingKeypress() && AmberBitmap::xInterruptCall)
    {
        AmberBitmap::xInterruptCall();
        // The controls were updated above, so a key pressed in this tick already ends the wait.
        // The return leaves out the managers and PostLogicHandler.
        if(controls && controls->IsAnyKeyPressed()) loading->ClearKeyWait();
        DebugManager::PopPrint("[Timer] Complete by Interrupt\n");
        return;
    }

    DebugManager::Print("Map Manager\n");
    if(MapManager::Fetch()) MapManager::Fetch()->Update();
    // Tested right after the map update, so a quit requested there skips the rest of the tick,
    // PostLogicHandler included, on platforms that ask for it.
    if(Platform().StopsTickOnQuit && Global::Shared()->mQuit)
    {
        DebugManager::PopPrint("[Timer] Quit\n");
        return;
    }

    DebugManager::Print("Transition Manager\n");
    TransitionManager* transitions = TransitionManager::Fetch();
    // Updated before the test below, so a transition that starts or ends here already counts in
    // this tick. Entities and the camera stand still during a transition, while PostLogicHandler
    // goes on running.
    if(transitions) transitions->Update();

    if(!transitions || !transitions->IsTransitioning())
    {
        DebugManager::Print("Entity Manager\n");
        if(EntityManager::Fetch()) EntityManager::Fetch()->Update();
        DebugManager::Print("Camera Manager\n");
        if(CameraManager::Fetch()) CameraManager::Fetch()->Update();
    }

    package.mLogicRan = 1;
    DebugManager::Print("Running post-tick logic.\n");
    GameGear::PostLogicHandler();
    DebugManager::PopPrint("[Timer] Complete\n");
}

namespace
{
// A reset and a return to the title bring both volumes back to what the
// player stored, the options "MusicVolume" and "SoundVolume" in percent, as
// the boot sets them: a fixed 0.75 here would lower a stored 100, and the
// title's Options would then show and save the lowered value. An option no
// script defined reads as 0.75.
float StoredVolume(const char* option)
{
    OptionsManager* options = OptionsManager::Fetch();
    const float percent = options ? options->GetOptionF(option) : -1.0f;
    // A stored 50 gives 0.5 and a stored 0 stays silent; only a negative value, as used here when
    // there is no manager, falls back to 0.75.
    return percent >= 0.0f ? percent / 100.0f : 0.75f;
}

void RestoreStoredVolumes()
{
    AudioManager* audio = AudioManager::Fetch();
    if(!audio) return;
    // The audio manager takes a change rather than a target: with a stored 100 and a current
    // volume of 0.75 it is given 0.25.
    audio->ChangeMusicVolume(StoredVolume("MusicVolume") - audio->GetMusicVolume());
    audio->ChangeSoundVolume(StoredVolume("SoundVolume") - audio->GetSoundVolume());
}

// Leaves the volumes alone; both callers restore them after it, so that the stored values have the
// last word over anything the resets did.
void IssueFullReset()
{
    ResetManager* resets = ResetManager::Fetch();
    if(resets)
    {
        resets->IssueReset("Full Game Reset");
        resets->IssueReset("Combat");
    }
    if(MapManager::Fetch()) MapManager::Fetch()->BeginFade();
    // A new game's field enemies are all there again.
    AdventureLevel::WipeDestroyedEnemies();
}
}

void GameGear::PostLogicHandler()
{
    Global* global = Global::Shared();
    ControlManager* controls = ControlManager::Fetch();
    EntityManager* entities = EntityManager::Fetch();
    MapManager* maps = MapManager::Fetch();

    if(controls) controls->PostUpdate();
    if(entities) entities->PostUpdate();
    if(AudioManager::Fetch()) AudioManager::Fetch()->Update();
    AdvCombatAbility::HandleCombatActionSounds();
    if(entities) entities->UpdateTurns();
    if(VisualLevel* level = VisualLevel::Fetch()) level->UpdateVisiblityTimers();
    if(DisplayManager::Fetch()) DisplayManager::Fetch()->UpdateMouseLock();

    // The clear waits until the entity updates and turns above are over, so entities are not
    // removed in the middle of them. The flag is lowered first, so a request made during the
    // clearing is kept for the next tick.
    if(entities && entities->mPendingClear)
    {
        entities->mPendingClear = false;
        entities->ClearAll();
    }

    if(global->mResetRequested)
    {
        // Lowered before the work, so a reset requested while this one runs is not lost.
        global->mResetRequested = 0;
        IssueFullReset();
        RestoreStoredVolumes();
    }

    if(maps && maps->mBackToTitle)
    {
        maps->mBackToTitle = false;
        IssueFullReset();
        // The return to the title does the same as a requested reset and also purges the variables
        // under this path.
        if(DataLibrary::Fetch()) DataLibrary::Fetch()->Purge("Root/Variables/");
        RestoreStoredVolumes();
    }

    if(controls && controls->IsFirstPress("RecompileShaders") && DisplayManager::Fetch())
    {
        DisplayManager::Fetch()->ClearAllShaderData();
        DisplayManager::Fetch()->ShaderExec();
    }
    if(controls && controls->IsFirstPress("RebuildKerning") && DataLibrary::Fetch())
        DataLibrary::Fetch()->RebuildAllKerning();

    if(CutsceneManager::Fetch()) CutsceneManager::Fetch()->DropListAtEndOfTick();
    // Stays last: objects given to AddGarbage during the tick, such as the context commands
    // PlayerPony wipes while one runs, must outlive the code that gave them up.
    MemoryManager::Tick();
}

void GameGear::RenderHandler(MainPackage& package)
{
    LoadInterrupt* loading = LoadInterrupt::Fetch();
    if(loading && loading->IsAwaitingKeypress()) return;

    DebugManager::PushPrint(false, "[GameGear Render Begin]\n");
    // Draws at most once per finished tick. With events still queued the frame is put off and the
    // flag stays set, so several waiting ticks are caught up first and end in a single frame.
    if(package.mLogicRan != 1 || Platform().HasPendingEvents())
    {
        DebugManager::PopPrint("[GameGear Render Unnecessary]\n");
        return;
    }

    DebugManager::Print("Clearing\n");
    package.mLogicRan = 0;
    DisplayManager* display = DisplayManager::Fetch();
    DisplayManager::xUseHardLetterbox = (VisualLevel::Fetch() == nullptr);
    // Read once, so that StartCanvasFrame and CleanOrtho stay paired even if the window's state
    // changes while the frame is drawn.
    bool drawing = display && display->IsWindowOpen();
    if(drawing) DisplayManager::StartCanvasFrame();

    RenderWorld();

    RenderDebugStrings();
    RenderFPS();
    RenderJoypadDepression();

    if(display) display->SwapBuffers();
    if(drawing) DisplayManager::CleanOrtho();
    DisplayManager::xHasHadRenderPassSinceFullscreen = true;
    LogFPS(package);
    DebugManager::PopPrint("[GameGear Render Complete]\n");
}

void GameGear::RenderWorld()
{
    DisplayManager* display = DisplayManager::Fetch();
    TransitionManager* transitions = TransitionManager::Fetch();
    bool transitioning = transitions && transitions->IsTransitioning();
    MapManager* maps = MapManager::Fetch();
    EntityManager* entities = EntityManager::Fetch();
    if(!transitioning)
    {
        float shakeX = 0.0f, shakeY = 0.0f;
        if(maps) maps->GetShakeFactors(shakeX, shakeY);
        // Moves everything drawn after it, so the map, the entities and the transition layer shake
        // together.
        if(display && display->IsWindowOpen()) gfx::Translate(shakeX, shakeY);
        if(display && display->UsesSortedRendering())
        {
            // The list is refilled for each frame, so it holds only what the map and entities add
            // now. Sorting has to wait until both have added their objects, as they are drawn
            // mixed by the comparison's order.
            AmberLinkedList* list = display->FetchRenderingList();
            list->ClearList();
            if(maps) maps->AddToRenderList(list);
            DebugManager::Print("Queued Map\n");
            if(entities) entities->AddToRenderingList(list);
            DebugManager::Print("Queued Entities\n");
            list->SortListUsing(&IRenderable::CompareRenderable);
            DebugManager::Print("Sorted Entities\n");
            for(void* entry = list->PushIterator(); entry; entry = list->AutoIterate())
            {
                DebugManager::Print("Rendering %p", entry);
                // The list holds untyped pointers, so the cast is right only if each object was
                // added as an IRenderable pointer; the compiler cannot check this.
                static_cast<IRenderable*>(entry)->Render();
            }
            DebugManager::Print("Rendered all objects.\n");
            if(transitions) transitions->Render();
            DebugManager::Print("Handled TransitionManager\n");
        }
        else
        {
            DebugManager::Print("Rendering Entities\n");
            // Without sorting, the call order decides what lies on top: entities, then the map,
            // then the transition.
            if(entities) entities->Render();
            DebugManager::Print("Rendered Entities\n");
            if(maps) maps->Render();
            if(transitions) transitions->Render();
            DebugManager::Print("Rendered TransitionManager\n");
        }
    }
    else
    {
        // No null check is needed, because transitioning is true only when the manager exists.
        transitions->Render();
    }
}

void LogFPS(MainPackage& package)
{
    Global* global = Global::Shared();
    double now = GetGameTime();
    package.mTimeNow = now;
    if(now - package.mLastSampleTime >= 1.0)
    {
        // Averages over the time since the last sample: 120 frames in 2 seconds give 60. The
        // current frame is counted after the sample and so belongs to the next one.
        global->mMeasuredFPS = static_cast<float>(package.mFrameCount / (now - package.mLastSampleTime));
        // Unlike the frame rate this is an average over the whole run: 3600 ticks counted by
        // second 61 give 60.
        global->mMeasuredLogicRate = static_cast<float>(global->mTickCounter / (now - 1.0));
        if(global->mLogFPS) fprintf(stderr, "FPS: %f\n", global->mMeasuredFPS);
        package.mFrameCount = 0;
        package.mLastSampleTime = now;
    }
    package.mFrameCount++;
}

void RenderDebugStrings()
{
    // The overlay table has no slots in this build.
}

void RenderFPS() {}
void RenderJoypadDepression() {}

void RunMainLoop(MainPackage& package)
{
    Global* global = Global::Shared();
    DebugManager::PushPrint(false, "[Begin Main Loop]\n");
    while(global->mQuit != 1)
    {
        DebugManager::PushPrint("Debug_MainLoop", "[Begin Main Iteration]\n");
        if(!Platform().WaitEvent())
        {
            fprintf(stderr, "Error: waiting for the next event failed: %s\n", Platform().GetError());
            // A failed wait ends the loop without calling the handlers, yet the options are still
            // written below.
            global->mQuit = 1;
        }
        else
        {
            // A cleared pointer falls back to the standard handler, so the calls in this loop
            // never go through null.
            if(!global->mEventHandler) global->mEventHandler = &GameGear::EventHandler;
            global->mEventHandler(package);
            DebugManager::Print("Handled Event\n");
            if(!global->mRenderHandler) global->mRenderHandler = &GameGear::RenderHandler;
            global->mRenderHandler(package);
            DebugManager::Print("Handled Render\n");
        }
        DebugManager::PopPrint("[Complete Main Iteration]\n");
    }
    // Done after the loop, so changes made in the last event and tick are written as well.
    if(OptionsManager::Fetch()) OptionsManager::Fetch()->WriteConfigFiles();
    DebugManager::PopPrint("[End Main Loop]\n");
}
