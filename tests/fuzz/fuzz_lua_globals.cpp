// Calls the engine's registered Lua globals with arbitrary argument lists.
//
// An input is text, one call a line: a function name, then its arguments
// separated by blanks: nil, true, false, a number, {} (an empty table), a
// "quoted text" (no escapes) or any other word as text. A name that is not a
// registered global picks one by its hash, so every mutation still calls
// something. Calls run in a scratch folder with the data library, lumps,
// options, the level managers and an adventure level present, and each is a
// protected call.
//
// With QUILL_FUZZ_WRITE_SEEDS=<folder> set, the program writes its seed
// corpus instead: every global with no arguments and with hostile ones, and
// every row of every property family with its argument count filled with
// hostile counts, sizes and paths.
//
// A run repeats itself: the same -seed over the same corpus makes the same
// calls and finds the same paths. Lua seeds its string hashes (and so the
// order of every table walk) from the clock and from addresses, so the
// program runs with address randomisation off (it starts itself again so
// when needed) and the clock stands still (time() is wrapped at link time).
// libFuzzer must not re-read its corpus folder on the wall clock (-reload=0),
// or the inputs it runs again depend on how fast the machine is. Each failing
// input is also a file libFuzzer names; run the program on it with the same
// -seed to replay it.
#include "../support/LuaStandardNames.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/OptionsManager.h"
#include "ZBoot/Startup.h"

#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <ctime>
#include <sys/personality.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kMaxCallsPerInput = 64;
constexpr int kMaxArguments = 16;

// Globals a random call must not reach.
const char* const cxSkipped[] = {
    "LM_ExecuteScript", // runs whatever script file the fuzzer names
    "LM_Call",          // runs a macro's text as a script
};

bool IsSkipped(const std::string& name)
{
    for(const char* skipped : cxSkipped)
        if(name == skipped) return true;
    return false;
}

struct Engine
{
    lua_State* mState = nullptr;
    std::vector<std::string> mGlobals; // the engine's own, sorted
};

Engine& Boot()
{
    static Engine xEngine;
    if(xEngine.mState) return xEngine;

    char folder[] = "/tmp/quill_fuzz_lua_XXXXXX";
    if(!mkdtemp(folder) || chdir(folder) != 0) abort();
    Global::ZeroForTests();
    DebugManager::ResetForTests();
    Global* global = Global::Shared();
    global->mLuaManager = new LuaManager();
    RegisterLuaFunctions(global->mLuaManager->GetLuaState());
    global->mOptionsManager = new OptionsManager();
    global->mDataLibrary = new DataLibrary();
    global->mLumpManager = new AmberLumpManager();
    global->mFileSystemStack = new AmberLinkedList(true);
    global->mMapManager = new MapManager();
    global->mEntityManager = new EntityManager();
    global->mMapManager->ReceiveLevel(new AdventureLevel());
    xEngine.mState = global->mLuaManager->GetLuaState();

    std::set<std::string> standard = quilltest::LuaStandardNames();
    lua_State* L = xEngine.mState;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while(lua_next(L, -2))
    {
        if(lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
        {
            std::string name = lua_tostring(L, -2);
            if(!standard.count(name) && !IsSkipped(name)) xEngine.mGlobals.push_back(name);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(xEngine.mGlobals.begin(), xEngine.mGlobals.end());
    return xEngine;
}

// Text arguments never climb out of the scratch folder.
std::string Contained(std::string text)
{
    for(size_t at; (at = text.find("..")) != std::string::npos;) text.erase(at, 2);
    while(!text.empty() && text[0] == '/') text.erase(0, 1);
    return text;
}

// Pushes one argument word; false at the end of the line.
bool PushArgument(lua_State* L, const char*& c, const char* end)
{
    while(c < end && (*c == ' ' || *c == '\t')) c++;
    if(c >= end) return false;
    const char* start = c;
    std::string word;
    if(*c == '"')
    {
        start = ++c;
        while(c < end && *c != '"') c++;
        word.assign(start, c);
        if(c < end) c++;
        lua_pushstring(L, Contained(word).c_str());
        return true;
    }
    while(c < end && *c != ' ' && *c != '\t') c++;
    word.assign(start, c);
    if(word == "nil") lua_pushnil(L);
    else if(word == "true") lua_pushboolean(L, 1);
    else if(word == "false") lua_pushboolean(L, 0);
    else if(word == "{}") lua_newtable(L);
    else
    {
        char* stop = nullptr;
        double number = strtod(word.c_str(), &stop);
        if(stop && *stop == '\0' && !word.empty()) lua_pushnumber(L, number);
        else lua_pushstring(L, Contained(word).c_str());
    }
    return true;
}

void RunLine(Engine& engine, const char* c, const char* end)
{
    if(engine.mGlobals.empty()) return;
    while(c < end && (*c == ' ' || *c == '\t')) c++;
    const char* start = c;
    while(c < end && *c != ' ' && *c != '\t') c++;
    std::string name(start, c);
    if(!std::binary_search(engine.mGlobals.begin(), engine.mGlobals.end(), name))
    {
        uint32_t hash = 2166136261u;
        for(unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
        name = engine.mGlobals[hash % engine.mGlobals.size()];
    }
    lua_State* L = engine.mState;
    int base = lua_gettop(L);
    lua_getglobal(L, name.c_str());
    int args = 0;
    while(args < kMaxArguments && PushArgument(L, c, end)) args++;
    lua_pcall(L, args, 0, 0);
    lua_settop(L, base);
}

// ---- Seeds ----------------------------------------------------------------------------------
const char* const cxHostileWords[] = {
    "2147483648", "-2147483648", "4294967296", "1e300", "-1", "0", "nan", "\"Root/Images/System/System/WhitePixel\""};

// Seed files of at most the calls one input runs.
void WriteSeeds(const std::string& folder)
{
    Engine& engine = Boot();
    std::vector<std::string> lines;
    std::set<std::string> families;
    for(const luabind::FamilyBase* family : luabind::FamilyBase::All())
    {
        families.insert(family->Function());
        for(const luabind::RowInfo& row : family->Rows())
        {
            for(const char* hostile : cxHostileWords)
            {
                std::string line = std::string(family->Function()) + " \"" + row.mName + "\"";
                int count = row.mArgs > 1 ? row.mArgs - 1 : 1;
                for(int i = 0; i < count; i++) line += std::string(" ") + hostile;
                lines.push_back(line);
            }
        }
    }
    for(const std::string& name : engine.mGlobals)
    {
        if(families.count(name)) continue;
        lines.push_back(name);
        lines.push_back(name + " \"Root/Images/X/Y/Z\" 2147483648 -2147483648 \"\"");
    }
    int file = 0;
    for(size_t first = 0; first < lines.size(); first += kMaxCallsPerInput)
    {
        std::ofstream out(folder + "/seed" + std::to_string(file++) + ".txt");
        for(size_t i = first; i < lines.size() && i < first + kMaxCallsPerInput; i++) out << lines[i] << "\n";
    }
}
}

// The clock every caller of time() reads: a fixed moment.
extern "C" time_t __wrap_time(time_t* out)
{
    const time_t fixed = 1700000000;
    if(out) *out = fixed;
    return fixed;
}

namespace
{
// Starts the program again with address randomisation off, once; where the
// system refuses, the run goes on and says it may not repeat.
void RunWithFixedAddresses(char** argv)
{
    const int current = personality(0xffffffff);
    if(current == -1 || (current & ADDR_NO_RANDOMIZE)) return;
    if(personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1 ||
       (personality(0xffffffff) & ADDR_NO_RANDOMIZE) == 0)
    {
        fprintf(stderr, "fuzz_lua_globals: address randomisation stays on; a run may not repeat exactly.\n");
        return;
    }
    execv("/proc/self/exe", argv);
    fprintf(stderr, "fuzz_lua_globals: could not start again (%s); a run may not repeat exactly.\n", strerror(errno));
}
}

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    if(argv && *argv) RunWithFixedAddresses(*argv);
    if(const char* seeds = getenv("QUILL_FUZZ_WRITE_SEEDS"))
    {
        // Made, with its parents, before the engine moves into its scratch folder.
        std::string path = seeds;
        for(size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
            mkdir(path.substr(0, slash).c_str(), 0755);
        mkdir(seeds, 0755);
        char* folder = realpath(seeds, nullptr);
        if(!folder) return 1;
        WriteSeeds(folder);
        free(folder);
        exit(0);
    }
    Boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine& engine = Boot();
    const char* c = reinterpret_cast<const char*>(data);
    const char* end = c + size;
    for(int calls = 0; c < end && calls < kMaxCallsPerInput; calls++)
    {
        const char* line = static_cast<const char*>(memchr(c, '\n', static_cast<size_t>(end - c)));
        const char* stop = line ? line : end;
        RunLine(engine, c, stop);
        c = stop + 1;
    }
    return 0;
}
