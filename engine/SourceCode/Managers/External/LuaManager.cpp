/*
 * Runs scripts on one Lua state. A successful load leaves a compiled chunk on the Lua stack and a
 * path at the head of the call stack, and ExecuteLoadedFile consumes both, so each load that
 * succeeds must be followed by one execution. Chunks come from the drive, from strings, from
 * expanded macros, or from an opened archive whose entries are kept as binary chunks. The
 * callbacks for lua_load and lua_dump take their sizes and first-call flags from static members,
 * which have to be set before each use. Engine functions reach scripts through one wrapper which,
 * together with a count hook, ends the running script when a quit is due.
 */
#include "Managers/External/LuaManager.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/TarballEntry.h"
#include "Managers/System/DebugManager.h"
#include "ZBoot/Platform.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <map>
#include <string>
#include <strings.h>
#include <time.h>

bool LuaManager::xFailSilently = false;
bool LuaManager::xIsFirstReaderCall = false;
// Serves both directions: the byte count ReaderFunction hands to Lua, and the running total
// WriterFunction builds. Whoever starts a load or a dump sets it first.
uint32_t LuaManager::xLastDumpedSize = 0;
bool LuaManager::xIsFirstWriterCall = false;
char* LuaManager::xDumpBuffer = nullptr;
volatile sig_atomic_t LuaManager::xQuitRequested = 0;

void RegisterLuaManagerFunctions(lua_State* L);

// Releases everything with free, so the entry and its three buffers must come from the malloc
// family. An entry that was never compiled has a null mCompiledData, which free accepts.
void TarballEntry::DeleteThis(void* pointer)
{
    auto* entry = static_cast<TarballEntry*>(pointer);
    if(!entry) return;
    free(entry->mPath);
    free(entry->mSource);
    free(entry->mCompiledData);
    free(entry);
}

namespace
{
// The coarse monotonic clock (a few milliseconds fine) costs a fraction of
// the exact one, and every engine call reads it.
struct QuitClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<QuitClock, duration>;
    // Monotonic time, so changing the system's date can neither shorten nor stretch the grace
    // period.
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

// What CheckQuitDue has seen of the platform's request: whether one was
// pending at the last poll and since when, and when the platform was asked.
struct QuitWatch
{
    bool mPending = false;
    // The time of the poll that first saw the request, not of the request itself, which may be a
    // little older.
    QuitClock::time_point mPendingSince{};
    // False until the first poll, when mLastPoll holds no real time yet; the first check therefore
    // asks the platform whatever the clock reads.
    bool mPolled = false;
    QuitClock::time_point mLastPoll{};
};
QuitWatch xQuitWatch;

// Ends the running script for a quit that is due: one line naming where,
// then an error that unwinds only Lua frames, to the protected call that ran
// the script. Level 0 inside the count hook is the Lua function it
// interrupted; inside an engine function, level 1 is its caller.
int EndScriptForQuit(lua_State* L, int level)
{
    lua_Debug where;
    // lua_getstack fails when the stack has no such level, for instance when no script function
    // called the engine. The placeholder then gives "?:-1" in place of a position.
    if(!lua_getstack(L, level, &where) || !lua_getinfo(L, "Sl", &where))
    {
        where.short_src[0] = '?';
        where.short_src[1] = '\0';
        where.currentline = -1;
    }
    fprintf(stderr, "Error: the program was asked to quit; ending the running script at %s:%d.\n", where.short_src,
            where.currentline);
    lua_pushfstring(L, "%s:%d: the program was asked to quit", where.short_src, where.currentline);
    // Never returns; the return statement only satisfies the signature. A Lua built as C leaves by
    // longjmp, so no C++ object with a destructor may be alive here or in the callers above.
    return lua_error(L);
}

// The count hook: a script that runs on without calling the engine.
void QuitCheckHook(lua_State* L, lua_Debug*)
{
    if(LuaManager::CheckQuitDue()) EndScriptForQuit(L, 0);
}

// Every registered engine function is called through this: its one upvalue
// is the function's row.
int CallEngineFunction(lua_State* L)
{
    const auto* hook = static_cast<const LuaHook*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Checked before the call, so a function with side effects does not start once the script is
    // to end.
    if(LuaManager::CheckQuitDue()) return EndScriptForQuit(L, 1);
    return hook->mFunction(L);
}
}

void LuaManager::ClearQuitRequest()
{
    xQuitRequested = 0;
    // The watch is reset along with the flag, or an old pending time would make the quit due again
    // at once. If the platform still reports a request, the next check sees it as new and starts a
    // fresh grace period.
    xQuitWatch = QuitWatch();
}

// Answers from the flag if it is set, otherwise from the platform's request once its grace has run
// out. For example, a request first seen by the poll at 1000 ms is due at the first check from
// 1500 ms on. If a poll in between finds it withdrawn, the count starts over with the next
// request.
bool LuaManager::CheckQuitDue()
{
    bool due = IsQuitRequested();
    // Without a platform that can be asked (the tests, the fuzzers) nothing
    // reads the clock, so a run's paths never depend on its timing.
    if(!due && !Platform().IsQuitPending) return false;
    if(!due)
    {
        QuitWatch& watch = xQuitWatch;
        const QuitClock::time_point now = QuitClock::now();
        if(!watch.mPolled || now - watch.mLastPoll >= std::chrono::milliseconds(kQuitPollMs))
        {
            watch.mPolled = true;
            watch.mLastPoll = now;
            const bool was = watch.mPending;
            watch.mPending = Platform().IsQuitPending();
            // Set only on the change from not pending to pending. Setting it at every poll would
            // keep moving the start, and the grace would never end.
            if(watch.mPending && !was) watch.mPendingSince = now;
        }
        due = watch.mPending && now - watch.mPendingSince >= std::chrono::milliseconds(kQuitGraceMs);
        if(!due) return false;
    }
    // From here on the flag answers by itself, without the clock or the platform. It also stays
    // set, so a script that catches the error with its own pcall is stopped again at its next
    // check.
    RequestQuit();
    // Also reached when RequestQuit alone set the flag, so the main loop's flag follows at the
    // next check. The shared Global may not exist yet, or any more.
    if(Global* global = Global::Shared()) global->mQuit = 1;
    return true;
}

LuaManager::LuaManager()
    : mCallStack(new AmberLinkedList(true)), mMacroArguments(new AmberLinkedList(true)),
      mMacros(new AmberLinkedList(true)), mTimers(new AmberLinkedList(true))
{
    mMacros->SetCaseSensitivity(false);
    mLuaState = luaL_newstate();
    luaL_openlibs(mLuaState);
    RegisterLuaManagerFunctions(mLuaState);
    lua_sethook(mLuaState, &QuitCheckHook, LUA_MASKCOUNT, kQuitCheckInstructions);
}

LuaManager::~LuaManager()
{
    // Closing the state runs the remaining finalizers, so it comes first, while the lists and
    // arguments that an engine function might touch still exist.
    lua_close(mLuaState);
    ClearArgumentList();
    ClearTarball();
    delete mCallStack;
    delete mMacroArguments;
    delete mMacros;
    delete mTimers;
    free(mAltDirectoryFrom);
    free(mAltDirectoryTo);
}

// Needs the shared Global to exist; the manager it returns may still be null, which the error
// reporters allow for.
LuaManager* LuaManager::Fetch() { return Global::Shared()->mLuaManager; }

// ---- Script arguments -----------------------------------------------------------
void LuaManager::SetArgumentListSize(int n)
{
    // The old list goes first, so a size below 1 or a failed allocation leaves an empty list, and
    // AddArgument then does nothing.
    ClearArgumentList();
    if(n < 1) return;
    SetMemoryData(__FILE__, __LINE__);
    mArgs.mTexts = reinterpret_cast<char**>(quilmemoryallocarray(static_cast<size_t>(n), sizeof(char*)));
    if(!mArgs.mTexts) return;
    // Slots start null so that ClearArgumentList can free a list that was only partly filled.
    for(int i = 0; i < n; i++) mArgs.mTexts[i] = nullptr;
    mArgs.mTotal = n;
    mArgs.mNextSlot = 0;
}

void LuaManager::AddArgument(float value)
{
    // Arguments beyond the announced size are dropped silently.
    if(mArgs.mNextSlot >= mArgs.mTotal) return;
    // Sized to the number, so very large values are not cut.
    int len = snprintf(nullptr, 0, "%f", value);
    if(len < 0) return;
    SetMemoryData(__FILE__, __LINE__);
    // One byte more than the text for the terminator, and at least 32. For example, 1.5 prints as
    // "1.500000", 8 characters, and gets 32 bytes.
    char* text = quilmemoryalloc(static_cast<size_t>(len + 1 < 32 ? 32 : len + 1));
    if(!text) return;
    snprintf(text, static_cast<size_t>(len + 1), "%f", value);
    // The slot is used up only after everything has succeeded; after a failure the next argument
    // takes it.
    mArgs.mTexts[mArgs.mNextSlot++] = text;
}

void LuaManager::AddArgument(const char* text)
{
    // A null text takes no slot, so the arguments after it move down by one.
    if(mArgs.mNextSlot >= mArgs.mTotal || !text) return;
    mArgs.mTexts[mArgs.mNextSlot] = nullptr;
    ResetString(mArgs.mTexts[mArgs.mNextSlot], text);
    mArgs.mNextSlot++;
}

void LuaManager::ClearArgumentList()
{
    for(int i = 0; i < mArgs.mTotal; i++) free(mArgs.mTexts[i]);
    free(mArgs.mTexts);
    // Resetting the counts with the pointer keeps a second clear from freeing the same texts
    // again.
    mArgs = {};
}

const char* LuaManager::GetScriptArgument(int i) const
{
    // Bounded by the announced size, not by the slots filled, so null can mean either a bad index
    // or a slot that got no value.
    if(i < 0 || i >= mArgs.mTotal) return nullptr;
    return mArgs.mTexts[i];
}

// ---- Call stack ---------------------------------------------------------------------
void LuaManager::PushCallStack(const char* path)
{
    // A null path is pushed as an empty string, so that the PopCallStack after the run still has
    // its own entry to remove.
    char* copy = InitializeString("%s", path ? path : "");
    if(copy) mCallStack->AddElementAsHead("X", copy, &FreeThis);
}

void LuaManager::PopCallStack() { mCallStack->DeleteHead(); }

const char* LuaManager::GetCallStack(int depth)
{
    return static_cast<const char*>(mCallStack->GetElementBySlot(depth));
}

// ---- Loading and running ---------------------------------------------------------------
bool LuaManager::LoadLuaFile(const char* path)
{
    if(!path) return false;
    if(mTarball.mIsActive && !mNextLoadFromDrive)
    {
        bool handled = false;
        // handled stays false only if the path does not fit the archive lookup's buffer, and the
        // drive is tried below. A missing entry or a failed compile counts as handled, and its
        // result is final.
        bool result = LoadFromArchive(path, handled);
        if(handled) return result;
    }
    // Cleared by whichever load gets here, so SetNextLoadFromDrive lasts for one load only.
    mNextLoadFromDrive = false;
    return LoadFromDrive(path, false);
}

// Calls itself at most once, with isReplacement set to stop a second retry. If the retry succeeds,
// the call stack holds the alternate path. If both fail, the alternate path's message is printed
// first, then the original one.
bool LuaManager::LoadFromDrive(const char* path, bool isReplacement)
{
    int top = lua_gettop(mLuaState);
    if(luaL_loadfilex(mLuaState, path, nullptr) == LUA_OK)
    {
        PushCallStack(path);
        return true;
    }
    const char* raw = lua_tostring(mLuaState, -1);
    // Copied before the stack is cut back, because Lua may collect the string once it is popped.
    std::string error = raw ? raw : "unknown error";
    lua_settop(mLuaState, top);

    // Retry under the alternate directory when the path begins with its prefix.
    if(!isReplacement && mAltDirectoryFrom && mAltDirectoryTo)
    {
        size_t prefixLen = strlen(mAltDirectoryFrom);
        // The prefix matches regardless of case. With "Data/" mapped to "Mods/", "data/a.lua"
        // skips 5 characters and becomes "Mods/a.lua".
        if(strncasecmp(path, mAltDirectoryFrom, prefixLen) == 0)
        {
            char altPath[512];
            snprintf(altPath, sizeof(altPath), "%s%s", mAltDirectoryTo, path + prefixLen);
            if(LoadFromDrive(altPath, true)) return true;
        }
    }

    if(!xFailSilently)
    {
        if(isReplacement)
        {
            fprintf(stderr, "Lua Error: %s\n", error.c_str());
            fprintf(stderr, " Alt Path: %s\n", path);
        }
        else
        {
            fprintf(stderr, "Lua Error during (B) Loading: %s\n", error.c_str());
            fprintf(stderr, " Reg Path: %s\n", path);
        }
    }
    return false;
}

namespace
{
// Compiles an archive entry's source into a binary chunk the entry keeps.
// Returns the load status; on failure the error text is left in error.
int CompileTarballEntry(lua_State* L, TarballEntry* entry, std::string& error)
{
    int top = lua_gettop(L);
    LuaManager::xIsFirstReaderCall = true;
    // ReaderFunction has no other way to learn the length of the source.
    LuaManager::xLastDumpedSize = entry->mSourceSize;
    // The leading "@" tells Lua that the name is a file. Messages then show the path, and
    // LuaCallerLocation accepts the chunk as one with a place to name.
    std::string chunkName = std::string("@") + (entry->mPath ? entry->mPath : "Tarball Chunk");
    int status = lua_load(L, &LuaManager::ReaderFunction, entry->mSource, chunkName.c_str(), "t");
    if(status == LUA_OK)
    {
        LuaManager::xIsFirstWriterCall = true;
        LuaManager::xDumpBuffer = nullptr;
        LuaManager::xLastDumpedSize = 0;
        lua_dump(L, &LuaManager::WriterFunction, nullptr);
        free(entry->mCompiledData);
        // The buffer now belongs to the entry. The static pointer must be cleared below, because
        // the first WriterFunction call of the next dump frees whatever it still points to.
        entry->mCompiledData = LuaManager::xDumpBuffer;
        entry->mCompiledSize = LuaManager::xDumpBuffer ? LuaManager::xLastDumpedSize : 0;
        LuaManager::xDumpBuffer = nullptr;
        if(!entry->mCompiledData) status = LUA_ERRMEM;
    }
    else
    {
        const char* text = lua_tostring(L, -1);
        error = text ? text : "unknown error";
    }
    // Drops the function or the error message, whichever was pushed; callers load the binary chunk
    // separately.
    lua_settop(L, top);
    return status;
}

// Folds ".." components the way archive paths are looked up: at the second
// '.' of a pair, the output is cut back to the second '/' before it. False
// when the path does not fit the 512-character buffer.
bool CleanArchivePath(const char* path, char* out, size_t capacity)
{
    size_t used = 0;
    for(size_t i = 0; path[i]; i++)
    {
        // For "a/b/../c" the second dot is at index 5 with "a/b/." already written. The second
        // slash back is at index 1, so 4 characters are cut, "a" remains, and the rest makes
        // "a/c".
        if(path[i] == '.' && i > 0 && path[i - 1] == '.')
        {
            size_t slashes = 0;
            size_t j = i;
            // Used when fewer than two slashes come before the dots: the cut is then longer than
            // anything written, and the output is emptied.
            size_t cut = i + 1;
            while(j > 0)
            {
                j--;
                if(path[j] == '/' && ++slashes == 2)
                {
                    cut = i - j;
                    break;
                }
            }
            used = cut > used ? 0 : used - cut;
            continue;
        }
        // Keeps one byte for the terminator: with a capacity of 512, 511 characters fit and one
        // more returns false.
        if(used + 1 >= capacity) return false;
        out[used++] = path[i];
    }
    out[used] = '\0';
    return true;
}
}

bool LuaManager::LoadFromArchive(const char* path, bool& handled)
{
    handled = false;
    char cleaned[512];
    if(!CleanArchivePath(path, cleaned, sizeof(cleaned))) return false;
    handled = true;

    // Binary search over the half-open range from low to high. It relies on the entries being in
    // strcmp order of mPath; SetTarballMode keeps the order in which the lump manager returns them
    // and does not sort. The comparison is case-sensitive.
    int low = 0;
    int high = mTarball.mEntriesTotal;
    TarballEntry* found = nullptr;
    while(low < high)
    {
        int middle = low + (high - low) / 2;
        int result = strcmp(cleaned, mTarball.mEntries[middle]->mPath);
        if(result == 0)
        {
            found = mTarball.mEntries[middle];
            break;
        }
        if(result < 0) high = middle;
        else low = middle + 1;
    }

    // A script that is not in the archive is read from the drive under the path as given, not the
    // folded one, and without the alternate-directory retry.
    if(!found)
    {
        mNextLoadFromDrive = false;
        if(luaL_loadfilex(mLuaState, path, nullptr) != LUA_OK)
        {
            if(!xFailSilently)
            {
                const char* error = lua_tostring(mLuaState, -1);
                fprintf(stderr, "Lua Error during Loading: %s\n", error ? error : "unknown error");
            }
            lua_pop(mLuaState, 1);
            return false;
        }
        PushCallStack(path);
        return true;
    }

    // An entry that failed to compile when the archive was opened has no binary chunk, so it is
    // compiled again here at each load, and the error is reported then.
    if(!found->mCompiledData)
    {
        std::string error;
        int status = CompileTarballEntry(mLuaState, found, error);
        if(status != LUA_OK)
        {
            if(!xFailSilently) fprintf(stderr, "Lua Error %i during Loading: %s\n", status, error.c_str());
            return false;
        }
    }
    xIsFirstReaderCall = true;
    xLastDumpedSize = found->mCompiledSize;
    // A binary chunk keeps the source name it was compiled under (the path).
    std::string chunkName = std::string("@") + found->mPath;
    int status = lua_load(mLuaState, &LuaManager::ReaderFunction, found->mCompiledData, chunkName.c_str(), "b");
    if(status != LUA_OK)
    {
        if(!xFailSilently)
        {
            const char* error = lua_tostring(mLuaState, -1);
            fprintf(stderr, "Lua Error %i during Loading: %s\n", status, error ? error : "unknown error");
        }
        lua_pop(mLuaState, 1);
        return false;
    }
    PushCallStack(path);
    return true;
}

void LuaManager::ClearTarball()
{
    for(int i = 0; i < mTarball.mEntriesTotal; i++) TarballEntry::DeleteThis(mTarball.mEntries[i]);
    free(mTarball.mEntries);
    mTarball = {};
}

void LuaManager::SetTarballMode(const char* path)
{
    // Done before any check, so a null path or a failure further down leaves the manager reading
    // from the drive.
    ClearTarball();
    if(!path) return;
    // Tells a missing file, which is passed over in silence, from one that exists but does not
    // open as an archive, which is reported.
    FILE* probe = fopen(path, "rb");
    if(!probe) return;
    fclose(probe);

    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    if(!lumps || !lumps->Open(path))
    {
        DebugManager::ForcePrint("LuaManager:  File exists but tarball was invalid: %s\n", path);
        return;
    }

    int total = static_cast<int>(lumps->GetTotalLumps());
    if(total > 0)
    {
        mTarball.mEntries = static_cast<TarballEntry**>(calloc(static_cast<size_t>(total), sizeof(TarballEntry*)));
        if(!mTarball.mEntries) return;
    }
    for(int i = 0; i < total; i++)
    {
        TarballEntry* entry = lumps->GetTarball(i);
        // Null entries are left out, so the array has no gaps; the lookup reads mPath of whatever
        // entry it lands on. The entries belong to this manager from here on, and ClearTarball
        // frees them.
        if(entry) mTarball.mEntries[mTarball.mEntriesTotal++] = entry;
    }
    for(int i = 0; i < mTarball.mEntriesTotal; i++)
    {
        std::string error;
        // A failed compile only warns: the entry stays in the list, and the other scripts remain
        // usable.
        if(CompileTarballEntry(mLuaState, mTarball.mEntries[i], error) != LUA_OK)
            fprintf(stderr, "Warning:  There was an error in compilation of %i %s\n", i, mTarball.mEntries[i]->mPath);
    }
    // Set last, after the entries are in place. An archive with no entries is active too: each
    // lookup then misses and falls through to the drive.
    mTarball.mIsActive = true;
    DebugManager::ForcePrint("LuaManager:  Tarball is open!  %s\n", path);
}

bool LuaManager::LoadLuaString(const char* source)
{
    if(!source) return false;
    if(luaL_loadstring(mLuaState, source) == LUA_OK)
    {
        // A string has no path, so this name stands for it in error reports while it runs.
        PushCallStack("INTERNAL");
        return true;
    }
    const char* error = lua_tostring(mLuaState, -1);
    fprintf(stderr, "Lua Error during (C) string-loading: %s\n", error ? error : "unknown error");
    fprintf(stderr, " String: %s\n", source);
    lua_pop(mLuaState, 1);
    return false;
}

bool LuaManager::CompileLuaFile(const char* source)
{
    // Takes Lua source, not a path; null counts as an empty chunk. ExecuteLoadedFile has to
    // follow, as it removes the call stack entry pushed here.
    const char* text = source ? source : "";
    xIsFirstReaderCall = true;
    xLastDumpedSize = static_cast<uint32_t>(strlen(text));
    lua_load(mLuaState, &LuaManager::ReaderFunction, const_cast<char*>(text), "Passed Chunk", "t");
    PushCallStack("");
    return true;
}

bool LuaManager::ExecuteLoadedFile()
{
    // Takes the chunk off the stack and asks for no results, so after success the stack is as it
    // was before the load. A failure leaves one message, which is popped below.
    int status = lua_pcall(mLuaState, 0, 0, 0);
    if(status != LUA_OK && !xFailSilently)
    {
        const char* error = lua_tostring(mLuaState, -1);
        fprintf(stderr, "Lua Error during Execution A: %s\n", error ? error : "unknown error");
    }
    // Popped on success and failure alike, and only after the run, so engine functions called by
    // the script find its path at the head. Nested runs stack up in the same way.
    PopCallStack();
    if(status != LUA_OK) lua_pop(mLuaState, 1);
    return status == LUA_OK;
}

void LuaManager::ExecuteLuaFile(const char* path)
{
    if(!path) return;
    ClearArgumentList();
    // The Bypass variants leave the argument list alone, so a caller can fill it first; this one
    // runs the script with none.
    ExecuteLuaFileBypass(path);
}

void LuaManager::ExecuteLuaFileBypass(const char* path)
{
    if(!path) return;
    if(LoadLuaFile(path)) ExecuteLoadedFile();
}

namespace
{
// Reads n typed pairs ("N" + double, "S" + text) into the argument list.
void ReadTypedPairs(LuaManager* manager, int n, va_list args, const char* errorFormat)
{
    // n counts pairs, not single values. With n = 2 and "N", 1.5, "S", "hi", slot 0 gets
    // "1.500000" and slot 1 gets "hi".
    manager->SetArgumentListSize(n);
    for(int i = 0; i < n; i++)
    {
        const char* type = va_arg(args, const char*);
        if(type && type[0] == 'N')
        {
            // Floats arrive as double through a variable argument list. An int passed after "N"
            // would be read with the wrong type.
            manager->AddArgument(static_cast<float>(va_arg(args, double)));
        }
        else if(type && type[0] == 'S')
        {
            manager->AddArgument(va_arg(args, const char*));
        }
        else
        {
            fprintf(stderr, errorFormat, type ? type : "NULL");
        }
    }
}
}

void LuaManager::ExecuteLuaFile(const char* path, int n, ...)
{
    va_list args;
    va_start(args, n);
    ReadTypedPairs(this, n, args, "LuaManager::ExecuteLuaFile:  Error, cannot resolve type %s\n");
    va_end(args);
    ExecuteLuaFileBypass(path);
}

void LuaManager::PushExecPop(void* object, const char* path)
{
    if(!path) return;
    ClearArgumentList();
    PushExecPopBypass(object, path);
}

void LuaManager::PushExecPopBypass(void* object, const char* path)
{
    if(!path) return;
    DataLibrary* library = DataLibrary::Fetch();
    // The object is the active entity only while the script runs. A script error ends in
    // ExecuteLoadedFile's protected call, so the matching pop below is still reached.
    if(library) library->PushActiveEntity(object);
    ExecuteLuaFileBypass(path);
    if(library) library->PopActiveEntity();
}

void LuaManager::PushExecPop(void* object, const char* path, int n, ...)
{
    // Comes after the path check, so a null path also leaves the previous arguments in place.
    if(!path) return;
    va_list args;
    va_start(args, n);
    ReadTypedPairs(this, n, args, "LuaManager:PushExecPop - Error, cannot resolve type %s\n");
    va_end(args);
    PushExecPopBypass(object, path);
}

bool LuaManager::DoesScriptExist(const char* path)
{
    if(!path) return false;
    // Looks at the drive only; a script that exists just in the open archive is not found.
    FILE* file = fopen(path, "r");
    if(!file) return false;
    fclose(file);
    return true;
}

// ---- Chunk reader and writer ------------------------------------------------------------
const char* LuaManager::ReaderFunction(lua_State*, void* data, size_t* size)
{
    // Hands over the whole block at the first call; the zero size and null at the second tell Lua
    // that the chunk is complete. The data must stay valid until lua_load returns.
    if(xIsFirstReaderCall)
    {
        xIsFirstReaderCall = false;
        *size = xLastDumpedSize;
        return static_cast<const char*>(data);
    }
    *size = 0;
    return nullptr;
}

int LuaManager::WriterFunction(lua_State*, const void* p, size_t size, void*)
{
    if(xIsFirstWriterCall)
    {
        xIsFirstWriterCall = false;
        free(xDumpBuffer);
        SetMemoryData(__FILE__, __LINE__);
        // At least one byte, so that an empty first piece still yields a buffer, and null can only
        // mean that the allocation failed.
        xDumpBuffer = quilmemoryalloc(static_cast<size_t>(size ? size : 1));
        xLastDumpedSize = 0;
        if(!xDumpBuffer) return 0;
        memcpy(xDumpBuffer, p, size);
        xLastDumpedSize = static_cast<uint32_t>(size);
        return 0;
    }
    // Lua delivers a dump in many pieces. After a first piece of 4 bytes, one of 12 is copied to
    // offset 4 and the total becomes 16.
    char* grown = static_cast<char*>(realloc(xDumpBuffer, xLastDumpedSize + size));
    if(!grown) return 0;
    xDumpBuffer = grown;
    memcpy(xDumpBuffer + xLastDumpedSize, p, size);
    xLastDumpedSize += static_cast<uint32_t>(size);
    return 0;
}

// ---- Stopwatches ---------------------------------------------------------------------------
void LuaManager::AddTimer(const char* name)
{
    if(!name) return;
    // The fraction is cut off, so elapsed times can read up to a second long: a start at 12.7 is
    // stored as 12, and a check at 15.2 gives 3.2.
    int32_t start = static_cast<int32_t>(GetGameTime());
    auto* existing = static_cast<int32_t*>(mTimers->GetElementByName(name));
    // Adding a name that exists restarts that stopwatch in place rather than storing a second one.
    if(existing)
    {
        *existing = start;
        return;
    }
    SetMemoryData(__FILE__, __LINE__);
    auto* stored = reinterpret_cast<int32_t*>(quilmemoryalloc(sizeof(int32_t)));
    if(!stored) return;
    *stored = start;
    mTimers->AddElementAsTail(name, stored, &FreeThis);
}

float LuaManager::CheckTimer(const char* name)
{
    auto* stored = static_cast<int32_t*>(mTimers->GetElementByName(name));
    // An unknown name reads as 0, the same as a stopwatch just started.
    if(!stored) return 0.0f;
    return GetGameTime() - static_cast<float>(*stored);
}

float LuaManager::FinishTimer(const char* name)
{
    float elapsed = CheckTimer(name);
    mTimers->RemoveElementS(name);
    return elapsed;
}

void LuaManager::SetAltDirectory(const char* from, const char* to)
{
    ResetString(mAltDirectoryFrom, from);
    ResetString(mAltDirectoryTo, to);
}

// ---- Macros ------------------------------------------------------------------------------------
namespace
{
char** NewHolder(const char* text)
{
    SetMemoryData(__FILE__, __LINE__);
    // The extra level of pointer lets AppendMacro swap the text while the list element keeps
    // pointing at the same holder.
    auto** holder = reinterpret_cast<char**>(quilmemoryalloc(sizeof(char*)));
    if(!holder) return nullptr;
    *holder = nullptr;
    ResetString(*holder, text);
    return holder;
}
}

void LuaManager::CreateMacro(const char* name, const char* text)
{
    // An existing macro is kept as it is; its text can only be extended, through AppendMacro.
    if(!name || !text || mMacros->GetElementByName(name)) return;
    char** holder = NewHolder(text);
    if(holder) mMacros->AddElementAsTail(name, holder, &FreeDubChar);
}

void LuaManager::AppendMacro(const char* name, const char* text)
{
    if(!name || !text) return;
    auto** holder = static_cast<char**>(mMacros->GetElementByName(name));
    if(!holder) return;
    // Joined before the old text is freed, since it reads from it. The newline keeps the added
    // part from running into the last statement or a trailing comment.
    char* joined = InitializeString("%s\n%s", *holder ? *holder : "", text);
    free(*holder);
    *holder = joined;
}

void LuaManager::ClearMacroArguments() { mMacroArguments->ClearList(); }

void LuaManager::AppendMacroArgument(const char* text)
{
    char** holder = NewHolder(text);
    if(holder) mMacroArguments->AddElementAsTail("X", holder, &FreeDubChar);
}

void LuaManager::CallMacro(const char* name)
{
    if(!name) return;
    auto** holder = static_cast<char**>(mMacros->GetElementByName(name));
    if(!holder) return;
    // The expanded text is a malloc buffer that belongs to this caller. The macro arguments stay
    // in their list after the call, until ClearMacroArguments.
    char* expanded = GetArgumentAddedMacro(*holder ? *holder : "");
    if(!expanded) return;
    CompileLuaFile(expanded);
    ExecuteLoadedFile();
    free(expanded);
}

char* LuaManager::GetArgumentAddedMacro(const char* text)
{
    if(!text) return nullptr;
    size_t capacity = strlen(text) + 64;
    size_t used = 0;
    char* out = static_cast<char*>(malloc(capacity));
    if(!out) return nullptr;
    auto append = [&](const char* piece, size_t len) -> bool {
        // The extra 1 keeps room for the terminator written at the end. With 60 of 70 bytes used,
        // a piece of 20 needs 81, and the buffer grows to 162.
        if(used + len + 1 > capacity)
        {
            size_t grown = (used + len + 1) * 2;
            char* bigger = static_cast<char*>(realloc(out, grown));
            if(!bigger) return false;
            out = bigger;
            capacity = grown;
        }
        memcpy(out + used, piece, len);
        used += len;
        return true;
    };

    for(size_t i = 0; text[i];)
    {
        // A backslash before "%" gives a plain percent sign and is itself dropped. Reading one
        // character ahead stays in bounds, as at worst it is the terminator.
        if(text[i] == '\\' && text[i + 1] == '%')
        {
            append("%", 1);
            i += 2;
            continue;
        }
        if(text[i] != '%')
        {
            append(&text[i], 1);
            i++;
            continue;
        }
        // An argument reference: '%', up to 31 digits, an optional '|'.
        i++;
        char digits[32];
        int count = 0;
        while(count < 31 && text[i] >= '0' && text[i] <= '9') digits[count++] = text[i++];
        digits[count] = '\0';
        int slot = 0;
        // "%i" takes a leading zero as octal: "%10" names slot 10, but "%010" names slot 8. With
        // no digits the slot stays 0.
        if(count > 0) sscanf(digits, "%i", &slot);
        // The bar ends a reference that is followed by a digit: with "7" in slot 0, "x=%0|1"
        // becomes "x=71", while "%01" would ask for slot 1.
        if(text[i] == '|') i++;

        auto** holder = static_cast<char**>(mMacroArguments->GetElementBySlot(slot));
        const char* value = (holder && *holder) ? *holder : nullptr;
        if(value)
        {
            fprintf(stderr, "String was %s\n", value);
            append(value, strlen(value));
        }
        else
        {
            append("NULL", 4);
        }
    }
    out[used] = '\0';
    return out;
}

// ---- Registration and error reporters ---------------------------------------------------------
namespace
{
std::map<std::string, const LuaHook*>& HooksByName()
{
    // Created at first use, so hooks can be registered without depending on the order in which
    // static objects are set up.
    static std::map<std::string, const LuaHook*> hooks;
    return hooks;
}
}

void RegisterHookArray(lua_State* L, const LuaHook* table, int count)
{
    for(int i = 0; i < count; i++)
    {
        // The address of the row itself, which CallEngineFunction reads back as its upvalue; one C
        // function thus serves the whole table.
        lua_pushlightuserdata(L, const_cast<LuaHook*>(&table[i]));
        lua_pushcclosure(L, &CallEngineFunction, 1);
        lua_setglobal(L, table[i].mName);
        HooksByName()[table[i].mName] = &table[i];
    }
}

const LuaHook* LuaHookRegistered(const char* name)
{
    auto found = HooksByName().find(name);
    return found == HooksByName().end() ? nullptr : found->second;
}

namespace
{
const char* RunningScript()
{
    LuaManager* manager = LuaManager::Fetch();
    const char* path = manager ? manager->GetCallStack(0) : nullptr;
    return path ? path : "No Script";
}
}

std::string LuaCallerLocation()
{
    LuaManager* manager = LuaManager::Fetch();
    lua_State* L = manager ? manager->GetLuaState() : nullptr;
    if(!L) return std::string();
    lua_Debug frame;
    for(int level = 0; level < 16 && lua_getstack(L, level, &frame); level++)
    {
        // C functions report no current line, so the engine function at level 0 is passed over and
        // the script line that called it is found.
        if(!lua_getinfo(L, "Sl", &frame) || frame.currentline <= 0) continue;
        // Only script files have a place to name; a chunk run from a string has none.
        if(!frame.source || frame.source[0] != '@') return std::string();
        return " [" + std::string(frame.source + 1) + ":" + std::to_string(frame.currentline) + "]";
    }
    return std::string();
}

int LuaArgError(const char* name)
{
    if(!name || LuaManager::xFailSilently) return 0;
    fprintf(stderr, "%s: Failed, invalid argument list. %s.%s\n", name, RunningScript(), LuaCallerLocation().c_str());
    // Zero is the number of results for Lua, so the calling script receives nothing.
    return 0;
}

int LuaArgError(const char* name, lua_State* L)
{
    LuaArgError(name);
    // Pushed even when the message is silenced, so a script that uses the result always gets one
    // nil value.
    lua_pushnil(L);
    return 1;
}

int LuaArgError(const char* name, const char* text, int n)
{
    if(!name || LuaManager::xFailSilently) return 0;
    fprintf(stderr, "%s: Failed, invalid argument list. %s %i - %s.%s\n", name, text ? text : "", n, RunningScript(),
            LuaCallerLocation().c_str());
    return 0;
}

int LuaTypeError(const char* name)
{
    if(!name || LuaManager::xFailSilently) return 0;
    fprintf(stderr, "%s: Failed, rActiveObject was wrong type, or NULL. %s%s\n", name, RunningScript(),
            LuaCallerLocation().c_str());
    return 0;
}

int LuaTypeError(const char* name, lua_State* L)
{
    LuaTypeError(name);
    lua_pushnil(L);
    return 1;
}

int LuaPropertyError(const char* name, const char* property, int args)
{
    if(!name || !property || LuaManager::xFailSilently) return 0;
    fprintf(stderr, "%s: Failed, cannot resolve %s with %i args. %s.%s\n", name, property, args, RunningScript(),
            LuaCallerLocation().c_str());
    return 0;
}

int LuaPropertyNoMatchError(const char* name, const char* property)
{
    // Unlike the other reporters, this one does not look at xFailSilently and prints even when
    // they are muted.
    if(!name || !property) return 0;
    fprintf(stderr, "%s: Failed, %s does not match any property. %s.%s\n", name, property, RunningScript(),
            LuaCallerLocation().c_str());
    return 0;
}
