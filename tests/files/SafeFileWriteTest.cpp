// Temporaries a killed save write left beside its file: a later write or
// read of that file removes those of processes that no longer run, and keeps
// those of a process that still runs (it may be writing). And a commit of a
// durable file and of a rebuildable one: either replaces the old file with
// the new bytes and leaves no temporary; a folder in the target's place stays
// and the commit fails.
#include "TestSupport.h"

#include "CoreClasses/Files/SafeFileWrite.h"
#include "Libraries/PortableLuaState.h"
#include "Managers/External/SaveManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The id of a process that ran and has ended.
long EndedProcess()
{
    const pid_t child = fork();
    if(child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

TEST(SafeFileWrite, AWriteOrReadOfASaveRemovesTheTemporariesOfEndedProcesses)
{
    struct Case
    {
        const char* mWhat;
        std::function<void(const std::string&)> mTouch;
    };
    const Case cases[] = {
        {"a save written", [](const std::string& target) { SafeFileWrite::WriteWhole(target.c_str(), "new", 3); }},
        {"an adventure save read",
         [](const std::string& target) {
             SaveManager saves;
             saves.LoadFrom(target.c_str());
         }},
        {"a text adventure save read",
         [](const std::string& target) {
             PortableLuaState table;
             table.ReadFromFile(target.c_str());
         }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        quilltest::ScratchDir dir;
        const std::string target = dir.File("Slot.sav");
        dir.Write("Slot.sav", "old");
        const std::string ended = "Slot.sav.tmp" + std::to_string(EndedProcess());
        const std::string running = "Slot.sav.tmp" + std::to_string(static_cast<long>(getppid()));
        const std::string other = "Other.sav.tmp" + std::to_string(EndedProcess());
        for(const std::string& name : {ended, running, other}) dir.Write(name, "half");
        {
            quilltest::StderrCapture quiet;
            c.mTouch(target);
        }
        EXPECT_FALSE(Exists(dir.File(ended)));
        EXPECT_TRUE(Exists(dir.File(running)));
        EXPECT_TRUE(Exists(dir.File(other))) << "only the temporaries of the file touched";
        EXPECT_FALSE(Exists(SafeFileWrite::TemporaryName(target.c_str())));
    }
}

TEST(SafeFileWrite, ACommitReplacesTheOldFileAndLeavesAFolderInItsPlace)
{
    struct Case
    {
        const char* mWhat;
        SafeFileWrite::Keep mKeep;
    };
    const Case cases[] = {{"durable", SafeFileWrite::Keep::Durable}, {"rebuildable", SafeFileWrite::Keep::Rebuildable}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        quilltest::ScratchDir dir;
        const std::string target = dir.File("Level.agd");
        dir.Write("Level.agd", "old contents");
        {
            SafeFileWrite out(target.c_str(), c.mKeep);
            ASSERT_TRUE(out.IsOpen());
            EXPECT_TRUE(out.Put("new", 3));
            EXPECT_TRUE(out.Commit());
        }
        EXPECT_EQ(dir.Read("Level.agd"), "new");
        EXPECT_FALSE(Exists(SafeFileWrite::TemporaryName(target.c_str())));

        const std::string folder = dir.File("Folder.agd");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        {
            SafeFileWrite out(folder.c_str(), c.mKeep);
            ASSERT_TRUE(out.IsOpen());
            out.Put("new", 3);
            EXPECT_FALSE(out.Commit());
        }
        struct stat status;
        ASSERT_EQ(stat(folder.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << "the folder stays";
        EXPECT_FALSE(Exists(SafeFileWrite::TemporaryName(folder.c_str())));
    }
}
}
