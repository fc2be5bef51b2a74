// The script checker: looks through every Lua script under a folder for three
// faults that break dialogue scripts (a byte outside ASCII, three closing
// square brackets in a row, and an unescaped double quote inside a long
// bracket string on a dialogue line) and reports them on the error stream.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class ScriptHunter
{
public:
    ScriptHunter() = default;
    ~ScriptHunter();
    ScriptHunter(const ScriptHunter&) = delete;
    ScriptHunter& operator=(const ScriptHunter&) = delete;

    void SetTargetDirectory(const char* path);
    const char* GetTargetDirectory() const { return mTargetDirectory; }
    // Checks every script under the target folder; nothing without one.
    // Answers how many scripts were checked.
    int Execute();
    // Checks one file; true when it reported anything. A file that cannot be
    // opened is skipped.
    static bool CheckBinaryForBugs(const char* path);
    // Checks what the stream holds, reporting under the given name to out.
    static bool CheckStream(FILE* in, const char* name, FILE* out);

    // Every entry under the folder, sub-folders included (each folder's own
    // entries sorted, folders first), without the parent entries.
    static std::vector<std::string> ListTree(const char* path);

    // Whether the path holds ".lua" in any case (not necessarily at its end).
    static bool IsScriptPath(const char* path);

private:
    char* mTargetDirectory = nullptr;
};
