/*
 * Boots the engine, runs its main loop and frees what boot made. RunEngine drives the stages in a
 * fixed order: global record, command line, platform library, managers, resources, fonts, title
 * menu, loop, shut-down. The stages hand each other their results through the shared Global
 * record, whose quit flag also reports a failed start. Scripts run in between and rely on the
 * managers made before them, so moving a stage changes what they can reach. Boot also counts its
 * progress calls and stores the count for the next start.
 */
#include "ZBoot/Startup.h"

#include "Classes/AdvCombat/AdvCombatControls.h"
#include "Classes/Root/IResettable.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Camera/AmberCamera2D.h"
#include "CoreClasses/Files/AmberFileSystem.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "CoreClasses/Noise/QuillmossPerlin.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaManager.h"
#include "Managers/External/NetworkManager.h"
#include "Managers/External/SaveManager.h"
#include "Managers/External/SteamManager.h"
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
#include "Managers/System/LoadInterrupt.h"
#include "Managers/System/OptionsManager.h"
#include "Player/PlayerPony.h"
#include "ZBoot/GameGear.h"
#include "ZBoot/HeapSetup.h"
#include "ZBoot/Platform.h"

#include "ZBoot/RegistrarIncludes.inc"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <lua.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace
{
// The load counters file of this program ("LoadCountersSDL.lua" for the SDL programs).
std::string LoadCountersFileName()
{
    // A null tag falls back to "SDL". InitializeManagers reads the file of this name and
    // ProgramBoot writes it, so both must build the name here or the counts of one start would not
    // reach the next.
    const char* tag = Platform().FileTag ? Platform().FileTag : "SDL";
    return std::string("LoadCounters") + tag + ".lua";
}
}

namespace
{
using RegistrarFunc = void (*)(lua_State*);

// Every family's registrar, in registration order.
const RegistrarFunc xRegistrars[] = {
#include "ZBoot/Registrars.inc"
};
}

// Worked out from the array itself, so it follows the included list without a number to keep in
// step.
int GetRegistrarCount() { return static_cast<int>(sizeof(xRegistrars) / sizeof(xRegistrars[0])); }

// Boot steps call this between pieces of work. It does nothing while no callback is set, so it can
// be called at any stage.
void CallProgressCallback()
{
    if(AmberBitmap::xInterruptCall) AmberBitmap::xInterruptCall();
}

// ---- Globals and the command line ----------------------------------------------------
void InitializeGlobals()
{
    strcpy(gxMemoryFile, "Not Set");
    gxMemoryLine = 0;
    strcpy(gxLastIssue, "No issue.");

    AppendErrorLogLine("Begin program execution.\n");

    // The record starts all zero; only what is not zero is set here.
    Global* global = Global::Shared();
    // Owned by the global record until Free_All_Memory deletes it.
    global->mFileSystemStack = new AmberLinkedList(true);
    global->mWindowWidth = 1024;
    global->mWindowHeight = 768;
    global->mCanvasWidth = cxCanvasWidth;
    global->mCanvasHeight = cxCanvasHeight;
    global->mViewportWidth = 1024;
    global->mViewportHeight = 768;
    global->mTicksPerSecond = 60.0f;
    strcpy(global->mVersionString, "Not Set");

    // The shared noise generator takes its seed before the clock seeds the
    // generator, so the noise is the same on every run.
    QuillmossPerlin::xgStatic = new QuillmossPerlin();
    // No srand() has run yet at this point, and the C standard makes rand() then behave as if
    // seeded with 1. Calling srand() earlier in the program would change the noise.
    QuillmossPerlin::xgStatic->SetSeed(static_cast<uint32_t>(rand()));
    QuillmossPerlin::xgStatic->SetFrequency(16.0f);
    QuillmossPerlin::xgStatic->SetOctaves(4);
    QuillmossPerlin::xgStatic->Boot();

    // A single zeroed slot, so the list starts with one null entry. It comes from calloc and must
    // be released with free(), not delete.
    global->mDebugStrings = static_cast<char**>(calloc(1, sizeof(char*)));
    GameGear::ShiftTo();

    // Has to stay after the noise seed above. The clock counts whole seconds, so two starts within
    // the same second draw the same random sequence.
    srand(static_cast<unsigned>(time(nullptr)));
}

namespace
{
// One named set of map drawing flags. ApplyRenderProfile copies the four numbers of a row into the
// WADFile statics of the same meaning, so the column order here must match the rows below.
struct RenderProfile
{
    const char* mName;
    uint8_t mVAOs, mTextures, mLightmaps, mDisallowAtlas;
};

const RenderProfile xRenderProfiles[] = {
    {"Standard", 0, 1, 0, 0},  {"Potato", 0, 1, 0, 1},  {"OnlyLightmap", 0, 0, 1, 1},
    {"FullNoVAO", 0, 1, 0, 0}, {"FullVAO", 1, 1, 1, 0},
};

// The name is compared without regard to case: "potato" finds the row {0, 1, 0, 1}, which turns
// textures on, turns vertex arrays and lightmaps off and disallows the atlas. An unknown name runs
// off the end of the table and leaves the flags as they were.
void ApplyRenderProfile(const char* name)
{
    for(const RenderProfile& profile : xRenderProfiles)
    {
        if(strcasecmp(profile.mName, name) != 0) continue;
        WADFile::xRenderWithVAOs = profile.mVAOs;
        WADFile::xRenderTextures = profile.mTextures;
        WADFile::xRenderLightmaps = profile.mLightmaps;
        WADFile::xDisallowTextureAtlas = profile.mDisallowAtlas;
        return;
    }
}

void RedirectErrorStream(const char* path)
{
    // A target that cannot be opened leaves the stream where it was.
    FILE* probe = fopen(path, "w");
    // The trial open is needed because freopen closes the old stream before it tries the new path.
    // Without it a bad path would cost the program its stderr. Opening with "w" also creates the
    // file or empties an existing one.
    if(!probe)
    {
        fprintf(stderr, "Error: cannot redirect diagnostics to %s.\n", path);
        return;
    }
    fclose(probe);
    // By now stderr itself is closed, so the message can only go to stdout.
    if(!freopen(path, "w", stderr)) fprintf(stdout, "Error: cannot redirect diagnostics to %s.\n", path);
}

using SwitchAction = void (*)(const char* value);

// One command line word and what it does. The action receives the word that follows when
// mTakesValue is set and null otherwise, so an action without a value must not read its argument.
// The lambdas in the table capture nothing, which is what lets them convert to plain function
// pointers.
struct CommandSwitch
{
    const char* mName;
    bool mTakesValue;
    SwitchAction mAction;
};

// Names are matched exactly, case included, so "-autorun3d" does not match "-autorun3D". The
// actions run before the platform library and the managers exist, so they may only touch the
// global record, static flags and the standard streams.
const CommandSwitch xSwitches[] = {
    {"-startupdebug", false, [](const char*) { Global::Shared()->mStartupDebug = 1; }},
    {"-redirect", true, [](const char* v) { RedirectErrorStream(v); }},
    {"-blockaudio", false, [](const char*) { AudioManager::xBlockAllAudio = true; }},
    {"-blockmusic", false, [](const char*) { AudioManager::xBlockMusic = true; }},
    {"-blocksound", false, [](const char*) { AudioManager::xBlockSound = true; }},
    {"-bootjoystick", false, [](const char*) { Global::Shared()->mBootJoystick = 1; }},
    {"-autorun3D", false, [](const char*) { OptionsManager::xAutoLaunch3DMode = 1; }},
    {"-logfps", false, [](const char*) { Global::Shared()->mLogFPS = 1; }},
    {"-renderprofile", true, [](const char* v) { ApplyRenderProfile(v); }},
    {"-wireframe", false, [](const char*) { WADFile::xAlwaysRenderWireframes = 1; }},
    {"-atlasNPOT", false, [](const char*) { WADFile::xForceNPOTAtlas = 1; }},
    {"-fasttitle", false, [](const char*) { Global::Shared()->mFastTitle = 1; }},
    {"-devkeys", false, [](const char*) { CombatPlayerInterface::xDeveloperKeys = true; }},
};
}

void HandleCommandLine(int argc, char** argv)
{
    // Without a program name there is nothing to record or scan, and mProgramPath keeps its value.
    if(argc < 1 || !argv) return;
    Global* global = Global::Shared();
    ResetString(global->mProgramPath, argv[0]);
    // Words are handled from left to right, so a later switch overrides an earlier one that sets
    // the same flags. With "-renderprofile Potato", i = 1 matches and passes argv[2] on; i = 2
    // then looks at "Potato" itself, which matches no entry and is passed over in silence.
    for(int i = 1; i < argc; i++)
    {
        if(!argv[i]) continue;
        for(const CommandSwitch& entry : xSwitches)
        {
            if(strcmp(argv[i], entry.mName) != 0) continue;
            // A value switch takes the next word when there is one; the scan
            // still moves on by one word.
            if(!entry.mTakesValue) entry.mAction(nullptr);
            else if(i + 1 < argc && argv[i + 1]) entry.mAction(argv[i + 1]);
            break;
        }
    }
}

// ---- Libraries and managers ---------------------------------------------------------------
bool InitializeLibraries()
{
    Global* global = Global::Shared();
    DebugManager::PushPrint(global->mStartupDebug != 0, "[Initializing Libraries]\n");
    // The quit flag is up while the library starts and comes down only on success, so a failed
    // start leaves the program marked as quitting.
    global->mQuit = 1;
    if(!Platform().StartLibrary())
    {
        DebugManager::PopPrint("[Libraries] Failed\n");
        return false;
    }
    global->mQuit = 0;
    DebugManager::PopPrint("[Libraries] Finished init\n");
    return true;
}

void RegisterLuaFunctions(lua_State* L)
{
    // The order is that of the included list. This has to happen before the first script runs,
    // since a script can only call functions already registered in its state.
    for(RegistrarFunc registrar : xRegistrars) registrar(L);
}

void RegisterConsoleFunctions()
{
    LuaManager::RegisterCommands();
    AmberCamera2D::RegisterCommands();
}

bool InitializeManagers()
{
    // Creates the managers one by one and stores each in the global record as soon as it exists,
    // so later constructors and scripts can find the earlier ones. Configuration scripts run
    // before the display is made, which lets their options shape the window. Returns false only
    // when the display could not be made; the managers created up to then stay in the record.
    Global* global = Global::Shared();
    DebugManager::PushPrint(true, "[Begin Manager Boot]\n");

    global->mLumpManager = new AmberLumpManager();

    global->mLuaManager = new LuaManager();
    RegisterLuaFunctions(global->mLuaManager->GetLuaState());
    global->mLuaManager->ExecuteLuaFile("Bootstrap.lua");
    DebugManager::Print("Lua Manager\n");

    global->mControlManager = new ControlManager();
    global->mControlManager->SetupControls();
    DebugManager::Print("Control Manager\n");

    global->mOptionsManager = new OptionsManager();
    global->mOptionsManager->SetupOptionList();
    RegisterConsoleFunctions();
    DebugManager::Print("Options Manager\n");

    global->mLuaManager->SetNextLoadFromDrive();
    global->mLuaManager->ExecuteLuaFile("Data/Scripts/ConfigList.lua");
    global->mOptionsManager->RunConfigFiles();
    // The flag is raised for this one optional script and then put back to its earlier value, not
    // simply to false, so a caller that had already silenced Lua errors keeps that setting.
    bool wasSilent = LuaManager::xFailSilently;
    LuaManager::xFailSilently = true;
    global->mLuaManager->ExecuteLuaFile("DeveloperLocal/Override.lua");
    LuaManager::xFailSilently = wasSilent;
    // Read after the configuration files and the override script, so that either of them can set
    // the option.
    VirtualFile::xUseRAMLoading = global->mOptionsManager->GetOptionB("UseRAMLoading");
    const std::string countersFile = LoadCountersFileName();
    SafeFileWrite::RemoveStaleTemporaries(countersFile.c_str());
    // The first start has no counters yet: that is no error. A counters
    // file that is there runs, and its errors are reported; anything else in
    // its place is said and left as it is.
    struct stat counters;
    // Three cases: a folder or other special file gets the message, an existing script is run, and
    // a missing one is passed over quietly. A failed stat does not settle the matter alone; the
    // Lua manager is still asked whether it knows the script.
    if(stat(countersFile.c_str(), &counters) == 0 && !S_ISREG(counters.st_mode))
        fprintf(stderr, "OptionsManager:  Error, load counter script %s is %s; it is not read.\n", countersFile.c_str(),
                S_ISDIR(counters.st_mode) ? "a folder, not a file" : "not a regular file");
    else if(global->mLuaManager->DoesScriptExist(countersFile.c_str()))
        global->mLuaManager->ExecuteLuaFile(countersFile.c_str());
    DebugManager::Print(" Configuration files executed.\n");

    // Runs once the scripts above have set their options and before the display manager is
    // created.
    global->mOptionsManager->PostProcess();
    DebugManager::Print(" Post Processing\n");

    global->mDisplayManager = new DisplayManager();
    // A constructor cannot return a result, so a failed display shows through the quit flag.
    // RunEngine then shuts the platform library down and ends.
    if(global->mQuit == 1) return false;
    DebugManager::Print("Display Created\n");

    DisplayManager::WrangleExec();
    global->mDisplayManager->ShaderExec();
    DisplayManager::SetSwapInterval();
    DebugManager::Print("Wrangle completed\n");

    global->mLoadInterrupt = new LoadInterrupt();
    global->mLoadInterrupt->SetSuppression(true);
    global->mLoadInterrupt->Init();
    global->mLoadInterrupt->SetSuppression(true);
    // The expected number of progress calls comes from the load counters script run above.
    // ProgramBoot stores this boot's own count under the same option: if this start makes 300
    // calls, the next one starts out expecting 300.
    global->mLoadInterrupt->Reset(global->mOptionsManager->GetOptionI("ExpectedLoad_BootSequence"));
    DebugManager::Print("Created LoadInterrupt\n");

    global->mDataLibrary = new DataLibrary();
    CallProgressCallback();
    DebugManager::Print("Created DataLibrary\n");

    // One opaque white pixel in red, green, blue, alpha order. It is registered twice as two
    // separate bitmaps, because each entry comes with a deleter and a shared bitmap would be
    // deleted twice.
    const uint8_t white[4] = {255, 255, 255, 255};
    global->mDataLibrary->AddPath("Root/Images/System/System/");
    global->mDataLibrary->RegisterPointer("Root/Images/System/System/WhitePixel", new AmberBitmap(white, 1, 1),
                                          &AmberBitmap::DeleteThis);
    global->mDataLibrary->RegisterPointer("Root/Images/System/System/DummyPixel", new AmberBitmap(white, 1, 1),
                                          &AmberBitmap::DeleteThis);
    // The control manager was made long before the data library, so its error image can only be
    // named now that the pixel is registered.
    global->mControlManager->SetErrorImage("Root/Images/System/System/WhitePixel");

    global->mAudioManager = new AudioManager();
    CallProgressCallback();
    DebugManager::Print(" Created Audio Manager.\n");

    global->mCameraManager = new CameraManager();
    CallProgressCallback();
    DebugManager::Print(" Created Camera Manager.\n");

    global->mEntityManager = new EntityManager();
    CallProgressCallback();
    DebugManager::Print(" Created Entity Manager.\n");

    global->mCutsceneManager = new CutsceneManager();
    CallProgressCallback();
    DebugManager::Print(" Created Cutscene Manager.\n");

    global->mEntityManager->BootSpecialLists();
    CallProgressCallback();
    DebugManager::Print(" Booted special lists.\n");

    global->mMapManager = new MapManager();
    CallProgressCallback();
    DebugManager::Print(" Created Map Manager.\n");

    global->mNetworkManager = new NetworkManager();
    CallProgressCallback();
    DebugManager::Print(" Created Network Manager.\n");

    global->mResetManager = new ResetManager();
    CallProgressCallback();
    DebugManager::Print(" Created Reset Manager.\n");

    global->mSaveManager = new SaveManager();
    CallProgressCallback();
    DebugManager::Print(" Created Save Manager.\n");

    global->mTransitionManager = new TransitionManager();
    CallProgressCallback();
    DebugManager::Print(" Created Transition Manager.\n");

    global->mSteamManager = new SteamManager();
    CallProgressCallback();
    DebugManager::Print(" Created Steam Manager.\n");

    DebugManager::Print("Created Misc Managers\n");
    // The options hold percentages while the audio manager is given a fraction: an option of 75
    // becomes 0.75. Both volumes wait until here because they need the audio manager.
    global->mAudioManager->ChangeMusicVolumeTo(global->mOptionsManager->GetOptionF("MusicVolume") / 100.0f);
    global->mAudioManager->ChangeSoundVolumeTo(global->mOptionsManager->GetOptionF("SoundVolume") / 100.0f);
    DebugManager::PopPrint("[Complete Manager Boot]\n");
    DebugManager::RegisterDebugFlag("KPopDance", false);
    return true;
}

// ---- Resources and the title ------------------------------------------------------------------
void LoadResources()
{
    DebugManager::PushPrint(true, "[Loading Resources]\n");
    CallProgressCallback();
    // Runs after the managers exist and before ProgramFlexibleResources, which looks up the font
    // sheet images this script is expected to have loaded.
    LuaManager::Fetch()->ExecuteLuaFile("Data/Scripts/Startup.lua");
    CallProgressCallback();
    DebugManager::PopPrint("[Done Loading Resources]\n");
}

void ProgramFlexibleResources()
{
    // Builds the system font and the two bitmap fonts, registers them by name and then lets a
    // script build the engine's other fonts. PostProcess calls it once FreeType has been started,
    // since the system font is made from a TrueType file.
    Global* global = Global::Shared();
    DataLibrary* library = global->mDataLibrary;

    // Without the file the system font is built empty and draws nothing.
    if(!AmberFileSystem::FileExists("%s", "Data/UIFont.ttf"))
        DebugManager::ForcePrint(
            "Warning: the system font Data/UIFont.ttf was not found, text in it will draw nothing.\n");
    global->mSystemFont = new AmberFont();
    global->mSystemFont->ConstructWith("Data/UIFont.ttf", 0, 1);

    // The two interface fonts are cut from sheet images a startup script
    // loaded. Without its image a font stays empty and draws nothing.
    auto makeBitmapFont = [library](const char* imagePath, const char* widthScript) {
        // The font is returned in every case, with or without its sheet, so the callers never have
        // to deal with a null font.
        AmberFont* font = new AmberFont();
        AmberBitmap* sheet = library ? library->GetBitmap(imagePath) : nullptr;
        if(!sheet)
        {
            DebugManager::ForcePrint("Error: bitmap font image %s was not found, the font will draw nothing.\n",
                                     imagePath);
            return font;
        }
        font->SetInternalBitmap(sheet);
        // The width script comes after the sheet is set, because it describes glyphs on that
        // sheet.
        font->RunVariableWidthScript(widthScript);
        return font;
    };
    global->mSmallUIFont = makeBitmapFont("Root/Images/GUI/System/UIFontSmall", "Data/Graphics/UIFontSmall.lua");
    CallProgressCallback();
    AmberFont* verySmall = makeBitmapFont("Root/Images/GUI/System/UIFontVSmall", "Data/Graphics/UIFontVSmall.lua");
    CallProgressCallback();

    // A font whose name a script took first stays with the global record (or
    // is dropped) and is freed at shut-down.
    if(library)
    {
        // The results of these two calls can be ignored, since the global record still points at
        // both fonts and Free_All_Memory asks the library which of them it took. The very small
        // font has no such second pointer, so a refusal must free it on the spot.
        library->RegisterFont("System Font", global->mSystemFont, "Null");
        library->RegisterFont("Bitmap Font", global->mSmallUIFont, "Null");
        if(!library->RegisterFont("Bitmap Font Small", verySmall, "Null")) delete verySmall;
    }
    else
    {
        // With no library to take it, nothing would hold this font after the function returns.
        delete verySmall;
    }
    DebugManager::Print("Set system fonts.\n");
    // Runs after the registrations so that the script can refer to the fonts above by name.
    LuaManager::Fetch()->ExecuteLuaFile("Data/Scripts/Fonts/EngineFonts.lua");
    DebugManager::Print("Built engine fonts.\n");
    AmberFont::SetDownfade(-1.0f, -1.0f);
    AmberFont::SetOutlineWidth(-1);
}

void PostProcess()
{
    DebugManager::PushPrint(true, "[Post Process] Begin\n");
    PlayerPony* player = PlayerPony::Fetch();
    if(player) player->Construct();
    CallProgressCallback();
    // FreeType is started only if it is not running yet; FT_Init_FreeType returns 0 on success.
    // After a failure the handle is set back to null, which keeps Free_All_Memory from closing a
    // library that never started.
    if(!AmberFont::xFTLibrary && FT_Init_FreeType(&AmberFont::xFTLibrary) != 0)
    {
        AmberFont::xFTLibrary = nullptr;
        DebugManager::ForcePrint("Error: FreeType failed to start, fonts will draw nothing.\n");
    }
    CallProgressCallback();
    DebugManager::Print("Booted freetype\n");
    ProgramFlexibleResources();
    DebugManager::Print("Finished flexible resource load.\n");
    CallProgressCallback();
    ControlManager::Fetch()->RefreshMousePosition();
    CallProgressCallback();
    OptionsManager::Fetch()->PrintReport();
    DebugManager::Print("Printed loading report\n");
    DebugManager::PopPrint("[Post Process] Complete\n");
}

namespace
{
// The title menu draws nothing at all unless its frame, its arrows and its
// font were loaded before it was made (by the startup and font scripts). Each
// missing one gets a line naming what the scripts must provide.
void WarnAboutTitleMenuNeeds(FlexMenu* menu)
{
    // Only reports: the menu is made and shown whatever is missing. One line is printed for each
    // missing item, so a single start lists them all.
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !menu) return;
    const char* const images[] = {"Root/Images/GUI/System/CardBorder", "Root/Images/GUI/System/UpArrow",
                                  "Root/Images/GUI/System/DnArrow"};
    for(const char* path : images)
    {
        if(!library->GetBitmap(path))
            DebugManager::ForcePrint("Warning: the title menu needs the image %s, which was not loaded; the menu draws "
                                     "nothing without it.\n",
                                     path);
    }
    if(!library->FontAliasExists("Flex Menu Main"))
        DebugManager::ForcePrint("Warning: the title menu needs the font alias Flex Menu Main, which no font has; the "
                                 "menu draws nothing without it.\n");
}
}

void ProgramFlexibleBoot()
{
    auto* menu = new FlexMenu();
    WarnAboutTitleMenuNeeds(menu);
    // The menu goes onto the map manager's stack and no pointer to it is kept here. The script
    // that fills it runs afterwards, with the menu passed along as its object.
    MapManager::Fetch()->PushMenuStack(menu);
    LuaManager::Fetch()->PushExecPop(menu, "Data/Scripts/MainMenu/000 PopulateMainMenu.lua");
    MapManager::Fetch()->BeginFade();
    CallProgressCallback();
}

void ProgramBoot()
{
    Global* global = Global::Shared();
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    // The existence test comes first, so a missing lump file just leaves the window without this
    // icon and prints nothing.
    if(AmberFileSystem::FileExists("%s", "Data/UISystem.alf") && lumps->Open("Data/UISystem.alf"))
    {
        AmberBitmapPrecache* icon = lumps->GetImageData("Icon");
        if(icon)
        {
            // Only raw pixels of the lump's own size can become the icon.
            bool made = AmberBitmapPrecache::HoldsRawPixels(icon) &&
                        Platform().SetWindowIcon(icon->mData, icon->mWidth, icon->mHeight);
            // Also reached when the pixels are not raw: the && above then skips the platform call
            // altogether. The details printed here help to tell a compressed icon from one the
            // platform refused.
            if(!made)
            {
                fprintf(stderr, "SDL Error: Couldn't build an SDL_Surface from the Icon bitmap.\n");
                fprintf(stderr, " Compression Flag: %i.\n", icon->mKind);
                fprintf(stderr, " Sizes: %ix%i.\n", icon->mWidth, icon->mHeight);
                fprintf(stderr, " Data Length: %i.\n", icon->mDataLen);
            }
            // The image data belongs to this function and is freed whether or not the icon was
            // set.
            AmberBitmapPrecache::FreePrecache(icon);
        }
        else
        {
            fprintf(stderr, "SDL Error: Couldn't find Icon in UI.alf.\n");
        }
    }
    // Runs even when the lump was not found or did not open.
    lumps->Close();
    CallProgressCallback();

    ResetManager* resets = global->mResetManager;
    // The number given is how many slots the sequence has, and the indices run from 0 to one less.
    // Adding a manager means raising the 4 as well. The entity manager has two slots, one on each
    // side of the map manager.
    resets->AllocateReset("Full Game Reset", 4);
    resets->SetResetIndex("Full Game Reset", 0, global->mEntityManager);
    resets->SetResetIndex("Full Game Reset", 1, global->mMapManager);
    resets->SetResetIndex("Full Game Reset", 2, global->mEntityManager);
    resets->SetResetIndex("Full Game Reset", 3, global->mCameraManager);
    resets->AllocateReset("Combat", 1);
    resets->SetResetIndex("Combat", 0, global->mMapManager);

    ProgramFlexibleBoot();

    // The count is read only after Finish and after the title menu was built, so that the progress
    // calls made along the way are part of the number saved for the next start.
    global->mLoadInterrupt->Finish();
    global->mOptionsManager->SetOptionI("ExpectedLoad_BootSequence", global->mLoadInterrupt->GetCallCount());
    global->mOptionsManager->WriteLoadFile(LoadCountersFileName().c_str());
}

// ---- Shut-down ----------------------------------------------------------------------------------
namespace
{
// Takes the slot by reference so that it can be nulled after the delete. A slot that is already
// empty is skipped without a line in the report, which makes this usable after a boot that stopped
// early.
template <typename T>
void DeleteManager(T*& slot, const char* line)
{
    if(!slot) return;
    DebugManager::Print("%s", line);
    delete slot;
    slot = nullptr;
}
}

void Free_All_Memory()
{
    // Frees what boot stored in the global record and nulls each pointer. The order matters: fonts
    // before the data library that knows their owners, both before FreeType, and all of these
    // before the display manager. The platform library must still be running.
    Global* global = Global::Shared();
    DebugManager::PushPrint(true, "[Cleaning Memory] Begin\n");
    AppendErrorLogLine("Program execution completing, deallocating memory.\n");
    float start = GetGameTime();

    DebugManager::Print("Managers:\n");
    // The slot is null from here on, so code run by the later deletes has to cope with there being
    // no Lua manager.
    DeleteManager(global->mLuaManager, " Lua Manager\n");
    DeleteManager(global->mNetworkManager, " Network Manager\n");
    DeleteManager(global->mSaveManager, " Save Manager\n");
    DeleteManager(global->mLumpManager, " AmberLump Manager\n");
    DeleteManager(global->mEntityManager, " Entity Manager\n");
    DeleteManager(global->mMapManager, " Map Manager\n");
    DeleteManager(global->mAudioManager, " Audio Manager\n");
    DeleteManager(global->mCameraManager, " Camera Manager\n");
    DeleteManager(global->mControlManager, " Control Manager\n");
    // Textures and display lists go while the context still exists. The
    // library owns the registered fonts; the global record's may be its own.
    if(global->mDataLibrary)
    {
        // Asked while the library still exists, as it alone knows which fonts it took; those it
        // owns are freed with it below. The comparison of the two pointers keeps a font held in
        // both slots from being deleted twice.
        if(!global->mDataLibrary->IsFontRegistered(global->mSystemFont)) delete global->mSystemFont;
        if(global->mSmallUIFont != global->mSystemFont && !global->mDataLibrary->IsFontRegistered(global->mSmallUIFont))
            delete global->mSmallUIFont;
    }
    else
    {
        delete global->mSystemFont;
        if(global->mSmallUIFont != global->mSystemFont) delete global->mSmallUIFont;
    }
    global->mSystemFont = nullptr;
    global->mSmallUIFont = nullptr;
    DeleteManager(global->mDataLibrary, "Data Library\n");
    if(AmberFont::xFTLibrary)
    {
        // Comes after the fonts are gone, because FT_Done_FreeType also destroys every face still
        // open on the library, and a font releasing its face later would touch freed memory.
        FT_Done_FreeType(AmberFont::xFTLibrary);
        AmberFont::xFTLibrary = nullptr;
    }
    delete global->mLoadInterrupt;
    global->mLoadInterrupt = nullptr;
    DeleteManager(global->mDisplayManager, " Display Manager\n");
    DeleteManager(global->mOptionsManager, " Options Manager\n");
    DeleteManager(global->mTransitionManager, " Transition Manager\n");
    DeleteManager(global->mSteamManager, " Steam Manager\n");

    // Not named in the report, but freed all the same.
    delete global->mCutsceneManager;
    global->mCutsceneManager = nullptr;
    delete global->mResetManager;
    global->mResetManager = nullptr;
    delete global->mFileSystemStack;
    global->mFileSystemStack = nullptr;
    // This array and the program path are C allocations, hence free() where the objects around
    // them use delete. Passing null to either is harmless.
    free(global->mDebugStrings);
    global->mDebugStrings = nullptr;
    free(global->mProgramPath);
    global->mProgramPath = nullptr;
    delete QuillmossPerlin::xgStatic;
    QuillmossPerlin::xgStatic = nullptr;

    DebugManager::PopPrint("Destruction complete, took %f seconds.\n", GetGameTime() - start);
}

// ---- The program --------------------------------------------------------------------------------
int RunEngine(int argc, char** argv)
{
    // Comes first so that the allocations of the stages below already draw on the enlarged heap.
    // Its result is not needed, as boot works the same without huge pages.
    PrepareHeap();
    // Must come before the command line, whose switches write into the record these defaults fill.
    InitializeGlobals();
    HandleCommandLine(argc, argv);
    if(!InitializeLibraries()) return 0;
    if(!InitializeManagers())
    {
        // The library did start in this case, so it has to be shut down, unlike after the failure
        // above.
        Platform().ShutdownLibrary();
        return 0;
    }
    LoadResources();
    PostProcess();
    ProgramBoot();

    Global* global = Global::Shared();
    MainPackage package;
    if(global->mQuit == 1) return 0;

    package.mLastSampleTime = GetGameTime();
    ControlManager::Fetch()->NullifyStateData();

    // Returns once the quit flag is set.
    RunMainLoop(package);

    // Memory goes before the platform library, because freeing textures and the display needs the
    // OpenGL context that the platform provides.
    Free_All_Memory();
    AppendErrorLogLine("Program execution finished normally.\n");
    Platform().ShutdownLibrary();
    return 0;
}
