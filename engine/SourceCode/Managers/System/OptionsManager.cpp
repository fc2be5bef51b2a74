/*
 * Keeps named, typed options whose values live in engine variables or in allocated memory, and
 * ties each to the script that owns it. At boot the options are registered and the configuration
 * scripts run, after which the change marks are cleared, so that only later changes count. The
 * typed setters mark an option as changed, and WriteConfigFiles then rewrites whole scripts for
 * the owners of changed options and for scripts that failed at boot. Load counters go to a file of
 * their own. A separate static list maps console words to handlers, which ExecuteCommand looks up
 * and runs.
 */
#include "Managers/System/OptionsManager.h"

#include "Classes/Debug/DeveloperTools.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsWriter.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include <lua.hpp>

bool OptionsManager::xIsDefiningOption = false;
bool OptionsManager::xErrorFlag = false;
AmberLinkedList* OptionsManager::xConsoleCommandList = new AmberLinkedList(false);
unsigned char OptionsManager::xAutoLaunch3DMode = 0;

// Packs are carved out of raw memory without a constructor running, so this assignment is what
// gives the fields their default values.
void OptionPack::Initialize() { *this = {}; }

namespace
{
// An option may really hold -700, so a caller that must tell a missing option from that value has
// to look at the error flag.
constexpr int cxMissingInt = -700;
constexpr float cxMissingFloat = -700.0f;

// Float to int toward zero, held inside the int range (NaN gives 0).
int32_t TruncateToInt(float value)
{
    if(std::isnan(value)) return 0;
    // The largest int has no exact float: 2147483647.0f is really 2147483648. Testing with >=
    // therefore catches the first value that does not fit, and a cast of such a value would be
    // undefined.
    if(value >= 2147483647.0f) return INT_MAX;
    if(value <= -2147483648.0f) return INT_MIN;
    return static_cast<int32_t>(value);
}

// Bool options occupy one byte, not a C++ bool. Any nonzero byte reads as true, while writing
// stores exactly 1 or 0.
bool ReadBool(const OptionPack* pack) { return *static_cast<const uint8_t*>(pack->rValue) != 0; }
void WriteBool(OptionPack* pack, bool value) { *static_cast<uint8_t*>(pack->rValue) = value ? 1 : 0; }
int32_t& IntOf(OptionPack* pack) { return *static_cast<int32_t*>(pack->rValue); }
float& FloatOf(OptionPack* pack) { return *static_cast<float*>(pack->rValue); }

// Walks a list from head to tail; the body sees each entry's name and data.
template <typename Body>
void WalkList(AmberLinkedList* list, Body body)
{
    // The body cannot stop the walk: a return inside it only moves on to the next entry, which the
    // callers below use as a "continue".
    for(void* data = list->PushIterator(); data; data = list->AutoIterate()) body(list->GetIteratorName(), data);
}

// Whether a Lua message carries its place as "name:line:".
bool HasLineMark(const std::string& message)
{
    // A colon counts only when at least one digit and then another colon follow.
    // "Config_Engine.lua:12: unexpected symbol" has a mark; "cannot read Config_Engine.lua:
    // denied" has none, because a blank follows its colon.
    for(size_t colon = message.find(':'); colon != std::string::npos; colon = message.find(':', colon + 1))
    {
        size_t end = colon + 1;
        while(end < message.size() && message[end] >= '0' && message[end] <= '9') end++;
        if(end > colon + 1 && end < message.size() && message[end] == ':') return true;
    }
    return false;
}

// Writes a configuration or load-counter script; a write that fails is
// reported with its cause, and the old file stays as it was.
bool ReportedReplace(const char* path, const std::string& text)
{
    // The folder check comes before anything is written, so a path that fails it never reaches
    // ReplaceFile.
    if(!SafeFileWrite::CheckInsideGameFolder("OptionsManager", path)) return false;
    int error = 0;
    if(OptionsWriter::ReplaceFile(path, text, &error)) return true;
    fprintf(stderr, "OptionsManager:  Error, could not write %s: %s. The old file is kept.\n", path, strerror(error));
    return false;
}

void FreeOptionPack(void* block)
{
    auto* pack = static_cast<OptionPack*>(block);
    if(!pack) return;
    // A text value always belongs to its pack, and other values only when mOwnsValue says so. The
    // rest point into the manager or at static variables, which must not be passed to free.
    if(pack->mType == OPTION_TYPE_STRING || pack->mOwnsValue) free(pack->rValue);
    free(pack);
}
}

// ---- Construction ----------------------------------------------------------------------
OptionsManager::OptionsManager()
    : mOptionList(new AmberLinkedList(false)), mDebugFlagList(new AmberLinkedList(false)),
      mConfigPathList(new AmberLinkedList(true))
{
    // The two lists differ on purpose: option names must match in case, console words need not.
    // The command list is static, so it is shared between managers and the destructor leaves it
    // alone.
    mOptionList->SetCaseSensitivity(true);
    xConsoleCommandList->SetCaseSensitivity(false);
}

OptionsManager::~OptionsManager()
{
    // The option list refers to its records; they and the values allocated
    // for script-defined options are freed here.
    WalkList(mOptionList, [](const char*, void* data) { FreeOptionPack(data); });
    delete mOptionList;
    delete mDebugFlagList;
    delete mConfigPathList;
}

OptionsManager* OptionsManager::Fetch() { return Global::Shared()->mOptionsManager; }

// ---- Registration ----------------------------------------------------------------------
OptionPack* OptionsManager::AddOption(const char* name, void* storage, int type, const char* owningScript)
{
    // For a text option the storage itself becomes the value and is later released with free, so
    // it must come from malloc or its like. For the other types it must outlive the option unless
    // the caller sets mOwnsValue. On a null return the storage still belongs to the caller.
    if(!name || !storage || !owningScript || type < OPTION_TYPE_BOOL || type > OPTION_TYPE_STRING) return nullptr;
    if(!OptionsWriter::IsValidName(name) || !OptionsWriter::IsValidName(owningScript))
    {
        fprintf(stderr, "OptionsManager: Failed, option name or owning script is empty or holds control characters.\n");
        return nullptr;
    }
    SetMemoryData(__FILE__, __LINE__);
    auto* pack = reinterpret_cast<OptionPack*>(quilmemoryalloc(sizeof(OptionPack)));
    if(!pack) return nullptr;
    pack->Initialize();
    pack->mDefinedByScript = xIsDefiningOption ? 1 : 0;
    pack->rValue = storage;
    pack->mType = type;
    // At most cxOptionFileNameLength characters; the last byte stays a terminator.
    strncpy(pack->mFileName, owningScript, cxOptionFileNameLength);
    // strncpy adds no terminator when the source has 80 characters or more, so the 81st byte is
    // set by hand. WriteConfigFiles compares this text with the registered paths exactly, so an
    // owner has to fit in 80 characters to match.
    pack->mFileName[cxOptionFileNameLength] = '\0';
    if(!mOptionList->AddElementAsTail(name, pack))
    {
        // Only the record is freed here; the value stays with the caller, as for the earlier
        // refusals.
        free(pack);
        return nullptr;
    }
    return pack;
}

void OptionsManager::RemOption(const char* name)
{
    if(!name) return;
    auto* pack = static_cast<OptionPack*>(mOptionList->RemoveElementS(name));
    // FreeOptionPack accepts null, so removing an unknown name does nothing. Pointers obtained
    // earlier from GetOption or GetOptionS for this name are dead after this.
    FreeOptionPack(pack);
}

void OptionsManager::RegisterConfigPath(const char* path)
{
    if(!path) return;
    // The list owns this copy, so the caller's text may go away afterwards. A path registered
    // twice is entered twice; WriteConfigFiles drops the repeats.
    char* copy = InitializeString("%s", path);
    if(copy) mConfigPathList->AddElementAsTail("X", copy, &FreeThis);
}

int OptionsManager::GetConfigPathCount() const { return mConfigPathList->GetListSize(); }

void OptionsManager::SetupOptionList()
{
    struct EngineOption
    {
        const char* mName;
        int mType;
        void* mStorage;
        const char* mScript;
    };
    const char* engine = "Config_Engine.lua";
    const char* classic = "Config_Classic.lua";
    const char* adventure = "Config_Adventure.lua";
    // The type in a row must agree with its variable, as values are read and written through a
    // cast: one byte for a bool, 32 bits for an int. The last column decides which script the
    // option is written to.
    const EngineOption table[] = {
        {"Fullscreen", OPTION_TYPE_BOOL, &mFullscreen, engine},
        {"MemoryMode", OPTION_TYPE_BOOL, &mMemoryMode, engine},
        {"BlockDepthBuffer", OPTION_TYPE_BOOL, &mBlockDepthBuffer, engine},
        {"BlockStencilBuffer", OPTION_TYPE_BOOL, &mBlockStencilBuffer, engine},
        {"StartWinX", OPTION_TYPE_INT, &mStartWinX, engine},
        {"StartWinY", OPTION_TYPE_INT, &mStartWinY, engine},
        {"WinSizeX", OPTION_TYPE_INT, &mWinSizeX, engine},
        {"WinSizeY", OPTION_TYPE_INT, &mWinSizeY, engine},
        {"ForcePowerOfTwo", OPTION_TYPE_BOOL, &mForcePowerOfTwo, engine},
        {"MusicVolume", OPTION_TYPE_INT, &mMusicVolume, engine},
        {"SoundVolume", OPTION_TYPE_INT, &mSoundVolume, engine},
        {"AccelVisual", OPTION_TYPE_INT, &mAccelVisual, engine},
        {"OpenGLMajor", OPTION_TYPE_INT, &mOpenGLMajor, engine},
        {"OpenGLMinor", OPTION_TYPE_INT, &mOpenGLMinor, engine},
        {"NoAudioSuppression", OPTION_TYPE_BOOL, &mNoAudioSuppression, engine},
        {"ForceDirectAspectRatios", OPTION_TYPE_BOOL, &DisplayManager::xForceDirectAspectRatios, engine},
        {"UseRAMLoading", OPTION_TYPE_BOOL, &mUseRAMLoading, engine},
        {"AutoRun3DMode", OPTION_TYPE_BOOL, &xAutoLaunch3DMode, engine},
        {"DebugTools", OPTION_TYPE_BOOL, &DeveloperTools::xEnabled, engine},
        {"UseAlternate3DUI", OPTION_TYPE_BOOL, &VisualLevel::xUseAlternateUI, classic},
        {"UseClassic2DUI", OPTION_TYPE_BOOL, &FlexMenu::xUseClassicUI, classic},
        {"ActorsAnimateMove", OPTION_TYPE_BOOL, &BrackenholdLevel::xActorIconsMove, classic},
        {"ActorsAnimateMoveTicks", OPTION_TYPE_INT, &BrackenholdLevel::xActorMoveTicks, classic},
        {"ShowDamageAnimations", OPTION_TYPE_BOOL, &BrackenholdLevel::xAnimateDamage, classic},
        {"Show2DUnderlays", OPTION_TYPE_BOOL, &BrackenholdLevel::xShow2DUnderlays, classic},
        {"UseSmallConsoleFont", OPTION_TYPE_BOOL, &BrackenholdLevel::xUseSmallConsoleFont, classic},
        {"DisableDynamicFog", OPTION_TYPE_BOOL, &BrackenholdLevel::xDisableDynamicFog, classic},
        {"AllowDamageOverlay", OPTION_TYPE_BOOL, &VisualLevel::xAllowDamageOverlay, classic},
        {"LowResAdventureMode", OPTION_TYPE_BOOL, &DisplayManager::xLowDefinitionFlag, adventure},
        {"DisallowPerlinNoise", OPTION_TYPE_BOOL, &Global::Shared()->mDisallowPerlinNoise, adventure},
    };
    // Rows of this table must not be recorded as defined by a script, so the flag is lowered for
    // the loop and then put back as it was.
    bool wasDefining = xIsDefiningOption;
    xIsDefiningOption = false;
    for(const EngineOption& row : table)
    {
        OptionPack* pack = AddOption(row.mName, row.mStorage, row.mType, row.mScript);
        // The row is recognised by the address of its variable. Scripts can still set the option,
        // but its value is never written to a file.
        if(pack && row.mStorage == &xAutoLaunch3DMode) pack->mNeverWrite = 1;
    }
    xIsDefiningOption = wasDefining;
}

// ---- Boot --------------------------------------------------------------------------------
void OptionsManager::RunConfigFiles()
{
    LuaManager* lua = LuaManager::Fetch();
    LuaManager::xFailSilently = true;
    if(lua)
    {
        // Copy the paths first: a configuration script may register more.
        std::vector<std::string> paths;
        // The walk finishes before the first script runs, so a path registered by one of these
        // scripts is not run in this pass.
        WalkList(mConfigPathList, [&](const char*, void* data) { paths.emplace_back(static_cast<char*>(data)); });
        for(const std::string& path : paths) RunConfigFile(path);
    }
    LuaManager::xFailSilently = false;
    // The scripts set options through setters that mark them as changed; without this, values just
    // read from disk would cause a rewrite at exit.
    ClearUpdateFlags();
}

void OptionsManager::RunConfigFile(const std::string& path)
{
    // Left behind by a run that ended in the middle of writing this script.
    SafeFileWrite::RemoveStaleTemporaries(path.c_str());

    // A script that is not on the drive (the first run, or one the script
    // archive serves) is looked up the ordinary way, and its absence is no fault.
    LuaManager* lua = LuaManager::Fetch();
    struct stat info;
    const bool onDrive = stat(path.c_str(), &info) == 0;
    // Something else in the script's place is left as it is, and said; the
    // ordinary lookup below still runs (a script archive may serve it).
    if(onDrive && !S_ISREG(info.st_mode))
        fprintf(stderr, "OptionsManager:  Error, configuration script %s is %s; it is not read from the drive.\n",
                path.c_str(), S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
    FILE* probe = onDrive && S_ISREG(info.st_mode) ? fopen(path.c_str(), "rb") : nullptr;
    // This covers a script that is absent, one that is not a regular file and one that cannot be
    // opened. Such a path is not renamed or listed as broken.
    if(!probe)
    {
        lua->ExecuteLuaFile(path.c_str());
        return;
    }
    fclose(probe);

    // The engine writes these scripts as text; a precompiled chunk is refused.
    lua_State* L = lua->GetLuaState();
    // The stack height is noted so that lua_settop below can drop an error message, whichever step
    // left it there.
    const int top = lua_gettop(L);
    lua->ClearArgumentList();
    std::string error;
    if(luaL_loadfilex(L, path.c_str(), "t") != LUA_OK)
    {
        const char* text = lua_tostring(L, -1);
        // The message is copied because Lua owns the text, and it may be collected once the stack
        // is cut back.
        error = text ? text : "the script could not be read";
    }
    else
    {
        // The call stack entry surrounds only the run. It is popped whether or not the script
        // fails, since lua_pcall returns here in both cases.
        lua->PushCallStack(path.c_str());
        if(lua_pcall(L, 0, 0, 0) != LUA_OK)
        {
            const char* text = lua_tostring(L, -1);
            error = text ? text : "(error object is not a string)";
        }
        lua->PopCallStack();
    }
    lua_settop(L, top);
    if(error.empty()) return;

    // Lua names the script and line itself except when the file cannot be
    // read as text at all; then the fault is on its first line.
    if(!HasLineMark(error)) error = path + ":1: " + error;
    fprintf(stderr, "OptionsManager:  Error in configuration script %s\n", error.c_str());
    const std::string kept = path + ".broken";
    // Moving the script aside keeps the user's text from being overwritten at exit. If the move
    // fails, the path is not listed as broken, and the script is rewritten only if one of its
    // options changes.
    if(rename(path.c_str(), kept.c_str()) != 0)
    {
        fprintf(stderr, "OptionsManager:  Error, could not keep %s as %s: %s. It is left as it is.\n", path.c_str(),
                kept.c_str(), strerror(errno));
        return;
    }
    fprintf(stderr, "OptionsManager:  Kept it as %s; the options' values are written in its place at exit.\n",
            kept.c_str());
    // Each path is listed once, which lets WriteConfigFiles stop after erasing a single match.
    if(!IsBrokenConfigPath(path)) mBrokenConfigPaths.push_back(path);
}

bool OptionsManager::IsBrokenConfigPath(const std::string& path) const
{
    for(const std::string& broken : mBrokenConfigPaths)
        if(broken == path) return true;
    return false;
}

void OptionsManager::ClearUpdateFlags()
{
    WalkList(mOptionList, [](const char*, void* data) { static_cast<OptionPack*>(data)->mChanged = 0; });
}

void OptionsManager::PostProcess()
{
    // ForcePowerOfTwo is kept and written back; no uploader reads it.
    AmberBitmap::xForcePowerOfTwo = mForcePowerOfTwo != 0;
    // Whatever was set up to this point counts as a starting value and does not by itself cause a
    // script to be written.
    ClearUpdateFlags();
}

void OptionsManager::PrintReport()
{
    const DisplayManager::ContextFigures gl = DisplayManager::ReadContextFigures();
    fprintf(stderr, "\n== Program Status Report: ==\n");
    // The expected version is a fixed 4.5, not the values of the OpenGLMajor and OpenGLMinor
    // options.
    fprintf(stderr, " Expected OpenGL Version %i.%i\n", 4, 5);
    fprintf(stderr, " Received OpenGL Version %i.%i\n", gl.mMajor, gl.mMinor);
    fprintf(stderr, " Bit sizes: %i %i %i\n", gl.mRed, gl.mGreen, gl.mBlue);
    fprintf(stderr, " Total auxillary draw buffers: %i\n", gl.mAuxBuffers);
    fprintf(stderr, " Max texture size: %i\n", gl.mMaxTexture);
    fprintf(stderr, "==     End of Report      ==\n\n");
}

// ---- Writing -------------------------------------------------------------------------------
void OptionsManager::WriteConfigFiles()
{
    if(mConfigPathList->GetListSize() < 1) return;

    // Owning scripts of every changed option, never-written ones included.
    std::vector<std::string> changedOwners;
    // The owners are gathered first because a script is replaced as a whole: one changed option
    // means that the others in the same script must be written again too.
    WalkList(mOptionList, [&](const char*, void* data) {
        auto* pack = static_cast<OptionPack*>(data);
        if(!pack->mChanged) return;
        for(const std::string& owner : changedOwners)
            if(owner == pack->mFileName) return;
        changedOwners.emplace_back(pack->mFileName);
    });
    // These are added even when no option changed, so that a script moved aside gets a
    // replacement. Repeats do no harm, as the list is only searched for a match.
    for(const std::string& broken : mBrokenConfigPaths) changedOwners.push_back(broken);
    if(changedOwners.empty()) return;

    // Registered paths to rewrite, each once, in registration order.
    struct Target
    {
        std::string mPath;
        std::string mText;
    };
    std::vector<Target> targets;
    // An owner that matches no registered path drops out here, so its options are not written by
    // this method.
    WalkList(mConfigPathList, [&](const char*, void* data) {
        const char* path = static_cast<char*>(data);
        bool owned = false;
        for(const std::string& owner : changedOwners) owned = owned || owner == path;
        if(!owned) return;
        for(const Target& target : targets)
            if(target.mPath == path) return;
        targets.push_back({path, std::string()});
    });

    // Unchanged options are included, or they would vanish from the replaced file. If only
    // MusicVolume changed and Config_Engine.lua is registered, that script gets a line for each of
    // its options except AutoRun3DMode, which is never written.
    WalkList(mOptionList, [&](const char* name, void* data) {
        auto* pack = static_cast<OptionPack*>(data);
        if(pack->mNeverWrite || OptionsWriter::IsLoadCounterName(name)) return;
        for(Target& target : targets)
        {
            if(target.mPath != pack->mFileName) continue;
            target.mText += OptionsWriter::FormatLine(name, pack, false);
            return;
        }
    });

    for(const Target& target : targets)
    {
        // A path leaves the broken list only after a successful write; if the write fails it stays
        // there, and the next call tries it again.
        if(!ReportedReplace(target.mPath.c_str(), target.mText)) continue;
        for(size_t i = 0; i < mBrokenConfigPaths.size(); i++)
        {
            if(mBrokenConfigPaths[i] != target.mPath) continue;
            mBrokenConfigPaths.erase(mBrokenConfigPaths.begin() + static_cast<long>(i));
            break;
        }
    }
    ClearUpdateFlags();
}

void OptionsManager::WriteLoadFile(const char* path)
{
    if(!path) return;
    std::string text;
    // The reverse of the selection in WriteConfigFiles: only load counters pass. Change marks are
    // neither consulted nor cleared, so each call writes the current counters.
    WalkList(mOptionList, [&](const char* name, void* data) {
        auto* pack = static_cast<OptionPack*>(data);
        if(pack->mNeverWrite || !OptionsWriter::IsLoadCounterName(name)) return;
        text += OptionsWriter::FormatLine(name, pack, true);
    });
    ReportedReplace(path, text);
}

// ---- Typed access ----------------------------------------------------------------------------
bool OptionsManager::GetErrorFlag()
{
    // Reading the flag also lowers it. It stays raised across later successful calls, so a caller
    // that wants the result of one access should read it once beforehand to discard an old error.
    bool flag = mErrorFlag;
    mErrorFlag = false;
    return flag;
}

OptionPack* OptionsManager::GetOption(const char* name)
{
    if(!name) return nullptr;
    return static_cast<OptionPack*>(mOptionList->GetElementByName(name));
}

int OptionsManager::GetOptionType(const char* name)
{
    // An unknown name gives OPTION_TYPE_NONE without raising the error flag, so this can be used
    // to probe for an option before a typed access.
    OptionPack* pack = GetOption(name);
    return pack ? pack->mType : OPTION_TYPE_NONE;
}

OptionPack* OptionsManager::FindTyped(const char* name, int type)
{
    OptionPack* pack = GetOption(name);
    if(pack && pack->mType == type) return pack;
    mErrorFlag = true;
    return nullptr;
}

OptionPack* OptionsManager::FindNumber(const char* name, int type)
{
    // FindTyped has already raised the error flag when the fallback below succeeds. The caller
    // thus gets a usable number and a raised flag together.
    if(OptionPack* pack = FindTyped(name, type)) return pack;
    OptionPack* pack = GetOption(name);
    const int other = type == OPTION_TYPE_INT ? OPTION_TYPE_FLOAT : OPTION_TYPE_INT;
    return pack && pack->mType == other ? pack : nullptr;
}

bool OptionsManager::GetOptionB(const char* name)
{
    OptionPack* pack = FindTyped(name, OPTION_TYPE_BOOL);
    return pack ? ReadBool(pack) : false;
}

int OptionsManager::GetOptionI(const char* name)
{
    OptionPack* pack = FindNumber(name, OPTION_TYPE_INT);
    if(!pack) return cxMissingInt;
    // A float option is cut toward zero: 2.9 answers 2 and -2.9 answers -2.
    return pack->mType == OPTION_TYPE_INT ? IntOf(pack) : TruncateToInt(FloatOf(pack));
}

float OptionsManager::GetOptionF(const char* name)
{
    OptionPack* pack = FindNumber(name, OPTION_TYPE_FLOAT);
    if(!pack) return cxMissingFloat;
    // Asking for MusicVolume at its default of 75 answers 75.0 and raises the error flag, as the
    // option is an int.
    return pack->mType == OPTION_TYPE_FLOAT ? FloatOf(pack) : static_cast<float>(IntOf(pack));
}

const char* OptionsManager::GetOptionS(const char* name)
{
    OptionPack* pack = FindTyped(name, OPTION_TYPE_STRING);
    // The pointer leads to the option's own text, not a copy. It is valid only until SetOptionS
    // replaces the text or the option is removed.
    return pack ? static_cast<const char*>(pack->rValue) : nullptr;
}

void OptionsManager::SetOptionB(const char* name, bool value)
{
    OptionPack* pack = FindTyped(name, OPTION_TYPE_BOOL);
    if(!pack) return;
    WriteBool(pack, value);
    // The mark is set even when the new value equals the old one, and so the owning script is
    // rewritten.
    pack->mChanged = 1;
}

void OptionsManager::SetOptionI(const char* name, int value)
{
    OptionPack* pack = FindNumber(name, OPTION_TYPE_INT);
    if(!pack) return;
    // The option keeps its type and the value is converted. A float holds whole numbers exactly
    // only up to 16777216, so 16777217 would be stored as 16777216.
    if(pack->mType == OPTION_TYPE_INT) IntOf(pack) = value;
    else FloatOf(pack) = static_cast<float>(value);
    pack->mChanged = 1;
}

void OptionsManager::SetOptionF(const char* name, float value)
{
    OptionPack* pack = FindNumber(name, OPTION_TYPE_FLOAT);
    if(!pack) return;
    // An int option loses the fraction for good: after setting 2.9, GetOptionF answers 2.0.
    if(pack->mType == OPTION_TYPE_FLOAT) FloatOf(pack) = value;
    else IntOf(pack) = TruncateToInt(value);
    pack->mChanged = 1;
}

void OptionsManager::SetOptionS(const char* name, const char* text)
{
    OptionPack* pack = FindTyped(name, OPTION_TYPE_STRING);
    if(!pack || !text) return;
    // The copy is made before the old text is freed, because the argument may be the very pointer
    // that GetOptionS returned. A failed copy leaves the old value in place. The "%s" keeps
    // percent signs in the text from being read as a format.
    char* copy = InitializeString("%s", text);
    if(!copy) return;
    free(pack->rValue);
    pack->rValue = copy;
    pack->mChanged = 1;
}

// ---- Debug values ------------------------------------------------------------------------------
bool OptionsManager::GetDebugFlag(const char* name)
{
    // A name that is not in the list reads as false, and the error flag is not touched.
    auto* flag = static_cast<uint8_t*>(mDebugFlagList->GetElementByName(name));
    return flag ? *flag != 0 : false;
}

float OptionsManager::GetDebugVar(int slot)
{
    // Slots run from 0 to 9. Outside them a read gives 0.0 and a write is dropped, both without an
    // error.
    if(slot < 0 || slot >= 10) return 0.0f;
    return mDebugVars[slot];
}

void OptionsManager::SetDebugVar(int slot, float value)
{
    if(slot < 0 || slot >= 10) return;
    mDebugVars[slot] = value;
}

// ---- Console commands ------------------------------------------------------------------------
void OptionsManager::RegisterCommand(const char* name, ConsoleCommandFunc handler)
{
    if(!name || !handler) return;
    // Appended: a word registered again keeps its first handler, which the
    // lookup finds first.
    xConsoleCommandList->AddElementAsTail(name, reinterpret_cast<void*>(handler), &DontDeleteThis);
}

ConsoleCommandFunc OptionsManager::GetCommand(const char* name)
{
    if(!name) return nullptr;
    // Handlers are stored in the list as plain data pointers and cast back here, so nothing but
    // RegisterCommand's entries may be in it.
    return reinterpret_cast<ConsoleCommandFunc>(xConsoleCommandList->GetElementByName(name));
}

void OptionsManager::ExecuteCommand(const char* line)
{
    if(!line || !line[0]) return;
    const char* blank = strchr(line, ' ');
    std::string word = blank ? std::string(line, blank) : std::string(line);
    std::string full = line;
    // A leading slash is shorthand for LM_Call: "/Intro 1 2" becomes LM_Call "Intro" 1 2, with the
    // name in quotes and the rest unchanged. Both the word and the line are replaced, so the
    // lookup below finds the LM_Call handler.
    if(word[0] == '/')
    {
        const char* rest = blank ? blank + 1 : "";
        full = "LM_Call \"" + word.substr(1) + "\" " + rest;
        word = "LM_Call";
    }
    ConsoleCommandFunc handler = GetCommand(word.c_str());
    if(!handler)
    {
        DebugManager::ForcePrint("Failed to execute command %s\n", word.c_str());
        return;
    }
    // The handler receives the entire line with the command word still in front, and has to split
    // off its arguments itself.
    handler(full.c_str());
    // A handler returns nothing, so it reports failure through this static flag, which is separate
    // from the mErrorFlag of the typed access. Lowering it here keeps the next command from being
    // blamed.
    if(xErrorFlag)
    {
        xErrorFlag = false;
        DebugManager::ForcePrint("Error in command: %s\n", full.c_str());
    }
}
