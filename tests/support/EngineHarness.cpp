#include "EngineHarness.h"

#include "Global/Utilities.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/OptionsManager.h"
#include "SDLPlatform.h"
#include "ZBoot/GameGear.h"
#include "ZBoot/Platform.h"
#include "ZBoot/Startup.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace quilltest
{
namespace
{
uint32_t xClockMs = 0;
uint32_t DrivenClock() { return xClockMs; }
}

std::string FixturePath(const std::string& name)
{
    if(fs::path(name).is_absolute()) return name;
    // The sample game as staged by the build, with its generated files.
    if(name == "sample") return QUILL_STAGED_SAMPLE;
    fs::path fixtures = fs::path(QUILL_SOURCE_DIR) / "tests" / "fixtures" / name;
    if(fs::exists(fixtures)) return fixtures.string();
    return (fs::path(QUILL_SOURCE_DIR) / name).string();
}

uint32_t EngineHarness::Now() { return xClockMs; }
void EngineHarness::AdvanceClock(uint32_t ms) { xClockMs += ms; }

EngineHarness::EngineHarness(const std::string& fixture, std::vector<std::string> args)
    : mArgs(std::move(args)), mBooted(false), mShutDown(false), mCapture(nullptr)
{
    fs::copy(FixturePath(fixture), mScratch.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The sample game's font is staged at build time; copy it in when the
    // fixture expects one.
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if(fs::exists(fs::path(mScratch.Path()) / "Data") && !fs::exists(fs::path(mScratch.Path()) / "Data/UIFont.ttf") &&
       fs::exists(font))
        fs::copy_file(font, fs::path(mScratch.Path()) / "Data/UIFont.ttf");
    mScratch.Enter();
}

EngineHarness::~EngineHarness()
{
    Shutdown();
    delete mCapture;
}

bool EngineHarness::Boot()
{
    Global::ZeroForTests();
    DebugManager::ResetForTests();
    // Tests run silent unless the caller chose an audio driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InstallSDLPlatform();
    gxManualTicking = true;
    xClockMs = 0;
    SetTickSource(&DrivenClock);

    delete mCapture;
    mCapture = new StderrCapture();

    std::vector<char*> argv;
    std::string program = "QuillmossEngineSDL";
    argv.push_back(program.data());
    for(std::string& arg : mArgs) argv.push_back(arg.data());

    InitializeGlobals();
    srand(cxFixedSeed);
    HandleCommandLine(static_cast<int>(argv.size()), argv.data());
    if(!InitializeLibraries()) return false;
    if(!InitializeManagers()) return false;
    LoadResources();
    PostProcess();
    ProgramBoot();
    mPackage = MainPackage();
    mPackage.mLastSampleTime = GetGameTime();
    if(ControlManager::Fetch()) ControlManager::Fetch()->NullifyStateData();
    mBooted = true;
    return Global::Shared()->mQuit != 1;
}

void EngineHarness::Tick(int n)
{
    for(int i = 0; i < n; i++)
    {
        AdvanceClock(16);
        GameGear::HandleTickEvent(mPackage);
    }
    DrainEvents();
}

void EngineHarness::DrainEvents()
{
    while(Platform().HasPendingEvents())
    {
        if(!Platform().WaitEvent()) break;
        GameGear::EventHandler(mPackage);
    }
}

void EngineHarness::Render() { GameGear::RenderHandler(mPackage); }

void EngineHarness::Shutdown()
{
    if(mShutDown) return;
    mShutDown = true;
    // The program rewrites its configuration scripts when its loop ends.
    if(mBooted && OptionsManager::Fetch()) OptionsManager::Fetch()->WriteConfigFiles();
    Free_All_Memory();
    Platform().ShutdownLibrary();
    ResetPlatformHooks();
    SetTickSource(nullptr);
    gxManualTicking = false;
}

std::string EngineHarness::Diagnostics()
{
    if(mCapture)
    {
        mCaptured += mCapture->Take();
        delete mCapture;
        mCapture = new StderrCapture();
    }
    return mCaptured;
}
}
