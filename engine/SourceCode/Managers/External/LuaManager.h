// Owner of the engine's one Lua 5.2 state: loading and running scripts,
// typed script arguments, the call stack, stopwatches, macros and the
// alternate-directory retry.
#pragma once

#include <string>

#include <csignal>
#include <cstddef>
#include <cstdint>

struct lua_State;
class AmberLinkedList;
struct TarballEntry;

class LuaManager
{
public:
    LuaManager();
    ~LuaManager();
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    static LuaManager* Fetch();
    lua_State* GetLuaState() { return mLuaState; }

    // Script arguments: one list shared by all scripts.
    void SetArgumentListSize(int n);
    void AddArgument(float value);
    void AddArgument(const char* text);
    void ClearArgumentList();
    int GetTotalScriptArguments() const { return mArgs.mTotal; }
    const char* GetScriptArgument(int i) const;

    // Call stack of running script paths, the running one at the head.
    void PushCallStack(const char* path);
    void PopCallStack();
    const char* GetCallStack(int depth);

    // Loading and running.
    bool LoadLuaFile(const char* path);
    bool LoadLuaString(const char* source);
    bool CompileLuaFile(const char* source);
    bool ExecuteLoadedFile();
    void ExecuteLuaFile(const char* path);
    void ExecuteLuaFileBypass(const char* path);
    void ExecuteLuaFile(const char* path, int n, ...);
    void PushExecPop(void* object, const char* path);
    void PushExecPopBypass(void* object, const char* path);
    void PushExecPop(void* object, const char* path, int n, ...);
    bool DoesScriptExist(const char* path);
    // The next load skips the script archive and reads from the drive.
    void SetNextLoadFromDrive() { mNextLoadFromDrive = true; }

    // Stopwatches, stored in whole seconds of game time.
    void AddTimer(const char* name);
    float CheckTimer(const char* name);
    float FinishTimer(const char* name);

    void SetAltDirectory(const char* from, const char* to);

    // Macros.
    void CreateMacro(const char* name, const char* text);
    void AppendMacro(const char* name, const char* text);
    void ClearMacroArguments();
    void AppendMacroArgument(const char* text);
    void CallMacro(const char* name);
    char* GetArgumentAddedMacro(const char* text);

    // Script archive mode.
    void SetTarballMode(const char* path);
    bool IsTarballMode() const { return mTarball.mIsActive; }

    static void RegisterCommands();

    // A request to quit ends whatever script runs, so that a script stuck in
    // a loop cannot keep the program open, nor a script whose engine calls
    // are slow. A request is this flag (RequestQuit, safe to call from a
    // signal handler; due at once) or the platform's (an interrupt or
    // termination signal, the window's close). The platform's waits for the
    // main loop like any event for kQuitGraceMs, so that a script running
    // when it came (a save, say) finishes; past that it is due. Once one is
    // due, CheckQuitDue answers true and raises this flag and the global quit
    // flag: the running script ends with an error line at its next engine
    // call (every registered function checks before it runs) or within
    // kQuitCheckInstructions instructions (the state's count hook), and the
    // engine's long walks stop. The platform is asked at most every
    // kQuitPollMs.
    static constexpr int kQuitCheckInstructions = 1000000;
    static constexpr int kQuitGraceMs = 500;
    static constexpr int kQuitPollMs = 50;
    static void RequestQuit() { xQuitRequested = 1; }
    static bool IsQuitRequested() { return xQuitRequested != 0; }
    static void ClearQuitRequest();
    static bool CheckQuitDue();

    // One-shot chunk reader and accumulating writer for lua_load / lua_dump.
    static const char* ReaderFunction(lua_State* L, void* data, size_t* size);
    static int WriterFunction(lua_State* L, const void* p, size_t size, void* data);

    static bool xFailSilently;
    static bool xIsFirstReaderCall;
    static uint32_t xLastDumpedSize;
    static bool xIsFirstWriterCall;
    static char* xDumpBuffer;
    static volatile sig_atomic_t xQuitRequested;

private:
    bool LoadFromDrive(const char* path, bool isReplacement);
    bool LoadFromArchive(const char* path, bool& handled);
    void ClearTarball();

    lua_State* mLuaState = nullptr;
    // The arguments handed to the script being run.
    struct ScriptArguments
    {
        int mTotal = 0;
        int mNextSlot = 0;
        char** mTexts = nullptr;
    };
    ScriptArguments mArgs;
    AmberLinkedList* mCallStack;
    // Scripts read from a tarball in place of the drive.
    struct Tarball
    {
        bool mIsActive = false;
        int mEntriesTotal = 0;
        TarballEntry** mEntries = nullptr;
    };
    Tarball mTarball;
    AmberLinkedList* mMacroArguments;
    AmberLinkedList* mMacros;
    char* mAltDirectoryFrom = nullptr;
    char* mAltDirectoryTo = nullptr;
    AmberLinkedList* mTimers;
    bool mNextLoadFromDrive = false;
};

// One Lua global and what a script reads of it in the reference: what it
// takes and gives, written "arguments -> results" like a property row's usage
// ("" before the arrow for no arguments, "[...]" around optional ones), and
// one sentence on what it does. A property function (its rows say the rest)
// leaves both null.
struct LuaHook
{
    const char* mName;
    int (*mFunction)(lua_State* L);
    const char* mUsage = nullptr;
    const char* mLine = nullptr;
};

// Registers a table of Lua functions as globals, and keeps the table for the
// reference (LuaHooksRegistered): the table must last as long as the state.
// Each is called through a check that ends the script once a quit is due
// (LuaManager::CheckQuitDue).
template <int N>
void RegisterHookTable(lua_State* L, const LuaHook (&table)[N]);
void RegisterHookArray(lua_State* L, const LuaHook* table, int count);
template <int N>
void RegisterHookTable(lua_State* L, const LuaHook (&table)[N])
{
    RegisterHookArray(L, table, N);
}
// Every hook registered so far in this program, by name (the last table
// that registered a name wins).
const LuaHook* LuaHookRegistered(const char* name);

// Lua error reporters: print (unless silenced) and return what the calling
// Lua function hands back to its script.
int LuaArgError(const char* name);
int LuaArgError(const char* name, lua_State* L);
int LuaArgError(const char* name, const char* text, int n);
int LuaTypeError(const char* name);
int LuaTypeError(const char* name, lua_State* L);
int LuaPropertyError(const char* name, const char* property, int args);
// " [file:line]" of the script line that called the engine function being
// run, or "" outside a script file: what the reporters add to their lines.
std::string LuaCallerLocation();
int LuaPropertyNoMatchError(const char* name, const char* property);
