// Writes the Lua API reference from the engine itself: every global the
// registrars install, grouped by family, with the source file that registers
// it, what each plain function takes, gives and does (the LuaHook texts of its
// registration table), and for each property function the rows of its binding
// table (name and argument count) and the file that declares them. The files come from a table
// the build reads out of the engine's <Class>Lua.cpp files
// (ScanSources.cmake writes LuaSources.inc).
//
//   luaapi OUT.md          writes the reference
//   luaapi --check REF.md  exits 1 (and says what differs) when REF.md is not
//                          what the engine would write now, or a row or a
//                          plain function does not say what it takes and gives
//   luaapi --unsigned      lists the property functions whose rows do not
//                          yet say what they take and give (Row::mUsage), and
//                          the plain functions without their texts (LuaHook)
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "ZBoot/Startup.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

void RegisterLuaManagerFunctions(lua_State* L);

namespace
{
struct FamilyText
{
    const char* mPrefix;
    const char* mSentence;
};

// One sentence per family, by hand. A family the engine registers without
// a sentence here makes --check fail, so new families get one.
const FamilyText kFamilies[] = {
#include "FamilySentences.inc"
};

struct SourceEntry
{
    const char* mGlobal;
    const char* mFile; // from the repository's root
    bool mRows;        // the file declares the global's rows, not its registration
};

// Where each global is registered and its rows declared, as the build found
// them in the source tree. A registered global missing here makes --check fail.
const SourceEntry kSources[] = {
#include "LuaSources.inc"
    {nullptr, nullptr, false},
};

// The files that register (rows false) or declare the rows of (rows true) a
// global, in path order, joined with ", "; empty when none does.
std::string FilesOf(const std::string& global, bool rows)
{
    std::string files;
    for(const SourceEntry* entry = kSources; entry->mGlobal; entry++)
    {
        if(entry->mRows != rows || global != entry->mGlobal) continue;
        std::string file = std::string("`") + entry->mFile + "`";
        if(files.find(file) != std::string::npos) continue;
        files += (files.empty() ? "" : ", ") + file;
    }
    return files;
}

std::string PrefixOf(const std::string& global)
{
    size_t cut = global.find('_');
    return cut == std::string::npos ? global : global.substr(0, cut + 1);
}

const char* SentenceOf(const std::string& prefix)
{
    for(const FamilyText& family : kFamilies)
        if(prefix == family.mPrefix) return family.mSentence;
    return nullptr;
}

std::string FlagText(unsigned flags)
{
    std::string text;
    if(flags & luabind::kStatic) text += "no object needed";
    if(flags & luabind::kAnyCount) text += std::string(text.empty() ? "" : ", ") + "any count";
    if(flags & luabind::kExactCase) text += std::string(text.empty() ? "" : ", ") + "case kept";
    return text;
}

// A row's usage split at its arrow: what it takes after the name, and what
// it gives ("nothing" when it says nothing after the arrow, or has none).
// Both empty for a row not written down yet.
std::pair<std::string, std::string> UsageOf(const char* usage)
{
    if(!usage) return {"", ""};
    std::string text = usage;
    size_t arrow = text.find("->");
    std::string takes = text.substr(0, arrow);
    std::string gives = arrow == std::string::npos ? "" : text.substr(arrow + 2);
    auto trim = [](std::string& t) {
        while(!t.empty() && t.back() == ' ') t.pop_back();
        while(!t.empty() && t.front() == ' ') t.erase(0, 1);
    };
    trim(takes);
    trim(gives);
    return {takes.empty() ? "nothing" : takes, gives.empty() ? "nothing" : gives};
}

// The registered C functions, by name.
std::vector<std::string> RegisteredGlobals()
{
    lua_State* L = luaL_newstate();
    RegisterLuaManagerFunctions(L);
    RegisterLuaFunctions(L);
    std::vector<std::string> names;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while(lua_next(L, -2) != 0)
    {
        if(lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) names.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_close(L);
    return names;
}

// A plain function's texts, or null when its registration table gives none
// (or only one of the two).
const LuaHook* DescribedHook(const std::string& global)
{
    const LuaHook* hook = LuaHookRegistered(global.c_str());
    return hook && hook->mUsage && hook->mLine ? hook : nullptr;
}

// The registered globals that are not property functions, and have no texts.
std::vector<std::string> UndescribedFunctions()
{
    std::set<std::string> tables;
    for(const luabind::FamilyBase* family : luabind::FamilyBase::All()) tables.insert(family->Function());
    std::vector<std::string> left;
    for(const std::string& global : RegisteredGlobals())
        if(!tables.count(global) && !DescribedHook(global)) left.push_back(global);
    std::sort(left.begin(), left.end());
    return left;
}

void WriteRow(std::ostream& out, const luabind::RowInfo& row, const std::string& extra)
{
    std::string count = (row.mFlags & luabind::kAnyCount) ? "any" : std::to_string(row.mArgs);
    auto usage = UsageOf(row.mUsage);
    std::string note = FlagText(row.mFlags);
    if(!extra.empty()) note += (note.empty() ? "" : ", ") + extra;
    out << "  | " << row.mName << " | " << count << " | " << usage.first << " | " << usage.second << " | " << note
        << " |\n";
}

std::string Reference(std::vector<std::string>* missing, std::vector<std::string>* unplaced)
{
    std::map<std::string, std::set<std::string>> families;
    for(const std::string& global : RegisteredGlobals()) families[PrefixOf(global)].insert(global);
    std::map<std::string, const luabind::FamilyBase*> tables;
    for(const luabind::FamilyBase* family : luabind::FamilyBase::All()) tables[family->Function()] = family;

    size_t total = 0;
    for(const auto& family : families) total += family.second.size();
    std::ostringstream out;
    out << "# Lua API reference\n\n";
    out << "Generated by `tools/luaapi` from the engine's own registrars and binding tables; do not edit by hand\n";
    out << "(the build writes it again and a test compares). " << total << " globals in " << families.size()
        << " families.\n\n";
    out << "A property function takes the property name first; the count is the total number of arguments,\n";
    out << "the name included. Names are matched without case unless the row says \"case kept\".\n";
    out << "\"takes\" names the arguments after the property name (with their kinds: int, number, bool, text,\n";
    out << "id), \"gives\" what the call returns. A plain function lists its arguments the same way (in\n";
    out << "\"[...]\" those it may be called without), what it gives, and one sentence on what it does.\n";
    out << "Each family names the file that registers its globals (paths from the repository's root); a global\n";
    out << "registered elsewhere, and rows declared in another file, name theirs.\n";
    for(const auto& family : families)
    {
        const char* sentence = SentenceOf(family.first);
        if(!sentence && missing) missing->push_back(family.first);
        out << "\n## " << family.first << "\n\n" << (sentence ? sentence : "(not described yet)") << "\n\n";

        // The family's file: the one that registers most of its globals
        // (the first in path order on a tie).
        std::map<std::string, int> counts;
        for(const std::string& global : family.second)
        {
            std::string files = FilesOf(global, false);
            if(files.empty())
            {
                if(unplaced) unplaced->push_back(global);
                files = "(not found)";
            }
            counts[files]++;
        }
        std::string home;
        int most = 0;
        for(const auto& count : counts)
            if(count.second > most) home = count.first, most = count.second;
        out << "Source: " << home << (counts.size() > 1 ? " (and the files named below)" : "") << "\n\n";

        for(const std::string& global : family.second)
        {
            std::string files = FilesOf(global, false);
            if(files.empty()) files = "(not found)";
            std::string where = files == home ? "" : ", in " + files;
            auto table = tables.find(global);
            if(table == tables.end())
            {
                const LuaHook* hook = DescribedHook(global);
                out << "- `" << global << "`" << where;
                if(hook)
                {
                    auto usage = UsageOf(hook->mUsage);
                    out << ": takes " << usage.first << "; gives " << usage.second << ". " << hook->mLine;
                }
                out << "\n";
                continue;
            }
            std::string rows = FilesOf(global, true);
            if(rows.empty() && unplaced) unplaced->push_back(global + " (its rows)");
            if(rows.empty()) rows = "(not found)";
            std::string rowsWhere = rows == files ? "" : " (rows in " + rows + ")";
            out << "- `" << global << "`" << where << ", properties" << rowsWhere << ":\n\n";
            out << "  | property | arguments | takes | gives | note |\n  |---|---|---|---|---|\n";
            std::set<std::string> own;
            for(const luabind::RowInfo& row : table->second->Rows())
            {
                WriteRow(out, row, "");
                own.insert(row.mName);
            }
            // The rows of the function this one hands unmatched names on to,
            // which answer here as well.
            const char* shared = table->second->SharesRowsOf();
            auto lender = shared ? tables.find(shared) : tables.end();
            if(lender != tables.end())
                for(const luabind::RowInfo& row : lender->second->Rows())
                    if(!own.count(row.mName)) WriteRow(out, row, std::string("from `") + shared + "`");
            out << "\n";
        }
    }
    return out.str();
}
}

int main(int argc, char** argv)
{
    if(argc == 2 && !strcmp(argv[1], "--unsigned"))
    {
        std::map<std::string, std::pair<int, int>> left; // function: rows without usage, rows
        for(const luabind::FamilyBase* family : luabind::FamilyBase::All())
        {
            int without = 0;
            for(const luabind::RowInfo& row : family->Rows())
                if(!row.mUsage) without++;
            if(without) left[family->Function()] = {without, static_cast<int>(family->Rows().size())};
        }
        for(const auto& entry : left)
            printf("%s: %d of %d rows without usage\n", entry.first.c_str(), entry.second.first, entry.second.second);
        for(const std::string& global : UndescribedFunctions()) printf("%s: no texts\n", global.c_str());
        return 0;
    }
    if(argc == 3 && !strcmp(argv[1], "--check"))
    {
        std::vector<std::string> missing, unplaced;
        std::string expected = Reference(&missing, &unplaced);
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream actual;
        actual << in.rdbuf();
        int status = 0;
        for(const std::string& prefix : missing)
        {
            fprintf(stderr, "luaapi: family %s has no sentence in tools/luaapi/FamilySentences.inc\n", prefix.c_str());
            status = 1;
        }
        for(const luabind::FamilyBase* family : luabind::FamilyBase::All())
            for(const luabind::RowInfo& row : family->Rows())
                if(!row.mUsage)
                {
                    fprintf(stderr, "luaapi: %s row \"%s\" (%d arguments) does not say what it takes and gives\n",
                            family->Function(), row.mName, row.mArgs);
                    status = 1;
                }
        for(const std::string& global : UndescribedFunctions())
        {
            fprintf(stderr,
                    "luaapi: %s does not say what it takes, gives and does (the usage and the line of its entry "
                    "in the table that registers it)\n",
                    global.c_str());
            status = 1;
        }
        for(const std::string& global : unplaced)
        {
            fprintf(stderr,
                    "luaapi: %s was not found in any <Class>Lua.cpp of engine/SourceCode "
                    "(tools/luaapi/ScanSources.cmake)\n",
                    global.c_str());
            status = 1;
        }
        if(actual.str() != expected)
        {
            fprintf(stderr,
                    "luaapi: %s is not what the engine registers now; run the build and copy "
                    "build/docs/lua-api.md over it\n",
                    argv[2]);
            status = 1;
        }
        return status;
    }
    if(argc != 2)
    {
        fprintf(stderr, "usage: luaapi OUT.md | luaapi --check REFERENCE.md\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << Reference(nullptr, nullptr);
    return out ? 0 : 1;
}
