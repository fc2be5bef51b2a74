// Temporaries a killed save write left beside its file: a later write or
// read of that file removes those of processes that no longer run, and keeps
// those of a process that still runs (it may be writing).
#include "TestSupport.h"

#include "CoreClasses/Files/SafeFileWrite.h"
#include "Libraries/PortableLuaState.h"
#include "Managers/External/SaveManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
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
}
