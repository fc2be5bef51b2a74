// One automated build: a core folder to copy from, a build folder to copy
// into, and an ordered list of steps. Build scripts under
// "BuildFiles/Build Scripts" describe the packages through the BP_ family.
//
// Every step runs through the file system (no shell is ever started), and
// every path it touches must lie strictly inside the build folder (copies read
// from inside the core folder). The one outside program, the icon editor, is
// started with an argument vector. Nothing runs unless the developer switch
// is on (Classes/Debug/DeveloperTools.h).
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdio>
#include <string>

struct lua_State;
class AmberLinkedList;

// What a step does.
enum BuildCommandType : int32_t
{
    BUILD_COMMAND_SETUP_BUILD_DIRECTORY = 0,
    BUILD_COMMAND_CREATE_DIRECTORY = 1,
    BUILD_COMMAND_COPY_FILE = 2,
    BUILD_COMMAND_COPY_FOLDER = 3,
    BUILD_COMMAND_DELETE_FILE = 4,
    BUILD_COMMAND_DELETE_FOLDER = 5,
    BUILD_COMMAND_CHANGE_ICON = 6,
};

// Which command lines the log shows: 0 the Windows ones, 1 the Unix ones.
constexpr int32_t cxBuildFormWindows = 0;
constexpr int32_t cxBuildFormUnix = 1;

struct BuildPackageInstruction
{
    int32_t mKind = -1;
    char* mPathA = nullptr;
    char* mPathB = nullptr;

    void Initialize();
    static void DeleteThis(void* instruction);
};

class BuildPackage : public RootObject
{
public:
    BuildPackage();
    ~BuildPackage() override;

    // Property setters; null is ignored. Paths are stored with each "/" turned
    // into "\\"; both are read as folder separators when a step runs.
    void SetCoreDirectory(const char* path);
    void SetBuildDirectory(const char* path);
    void SetCommandForm(int form);
    const char* GetCoreDirectory() const { return mCoreDirectory; }
    const char* GetBuildDirectory() const { return mBuildDirectory; }
    int GetCommandForm() const { return mCommandForm; }
    AmberLinkedList* GetInstructionList() { return mInstructionList; }

    // Appending steps; a null path leaves the list as it was.
    void RegisterSetupBuildDirectory();
    void RegisterCreateFolderCommand(const char* path);
    void RegisterCopyFileCommand(const char* source, const char* destination);
    void RegisterCopyFolderCommand(const char* source, const char* destination);
    void RegisterDeleteFileCommand(const char* path);
    void RegisterDeleteFolderCommand(const char* path);
    void RegisterChangeIconCommand(const char* program, const char* icon);

    // Runs every step in order; a dry run only logs. Answers false when the
    // developer switch is off or any step was refused or failed (the failure
    // is printed to the error stream and, with a log, written to it).
    bool Execute(bool dryRun, FILE* log);
    // Execute with a log file at the path (replaced); false when it cannot be opened.
    bool ExecuteToPath(bool dryRun, const char* path);
    // One step; false when it was refused or failed.
    bool ExecuteCommand(BuildPackageInstruction* instruction, bool dryRun, FILE* log);

    // The command lines a step is shown as, each ending in a line feed.
    std::string DescribeCommand(const BuildPackageInstruction* instruction, long backupStamp) const;

    // Turns every "/" of the text into "\\".
    static void FixSlashes(char* text);

    // Runs every ".lua" script under "BuildFiles/Build Scripts" (only with the
    // developer switch on).
    static void Scan();
    static AmberLinkedList* FetchBuildList();
    static void ClearBuildList();

    // The icon editor's executable; empty: the change-icon step fails.
    static inline std::string xResourceEditorPath;

    static void HookToLuaState(lua_State* L);

private:
    void Append(int kind, const char* pathA, const char* pathB);

    int32_t mCommandForm = cxBuildFormWindows;
    char* mCoreDirectory;
    char* mBuildDirectory;
    AmberLinkedList* mInstructionList;

    static inline AmberLinkedList* xBuildList = nullptr;
};
