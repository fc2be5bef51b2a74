/*
 * Collects an ordered list of file steps, shows them as command lines and carries them out through
 * std::filesystem. The Register methods drop null paths and pass the rest to Append, which stores
 * its own copies; Execute walks the list and gives each step to ExecuteCommand. That method
 * resolves the folders and paths afresh for each step, refuses what falls outside them, logs the
 * text from DescribeCommand and only then acts. The logged text is never run, so a change to what
 * a step does belongs in both DescribeCommand and ExecuteCommand.
 */
#include "Classes/Debug/BuildPackage.h"

#include "Classes/Debug/DeveloperTools.h"
#include "Classes/Debug/ScriptHunter.h"
#include "CoreClasses/Files/AmberFileSystem.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <vector>

// RunProgram passes this on, so the icon editor sees the same environment variables as the engine.
extern char** environ;

namespace fs = std::filesystem;

// Append takes raw memory from malloc, which runs no member initialisers; this assignment puts the
// defaults in place.
void BuildPackageInstruction::Initialize() { *this = {}; }

// Takes a void pointer because the list holds it as the deletion callback for its elements. The
// step comes from malloc in Append, so it is released with free and not with delete; a path that
// was not given is null, which free accepts.
void BuildPackageInstruction::DeleteThis(void* instruction)
{
    BuildPackageInstruction* step = static_cast<BuildPackageInstruction*>(instruction);
    if(!step) return;
    free(step->mPathA);
    free(step->mPathB);
    free(step);
}

// Both folders start as the working folder. ResolveRoot refuses that as a build folder, so
// SetBuildDirectory has to be called before any step can succeed.
BuildPackage::BuildPackage()
{
    mType = kTypeBuildPackage;
    mCoreDirectory = InitializeString("%s", "./");
    mBuildDirectory = InitializeString("%s", "./");
    mInstructionList = new AmberLinkedList(true);
}

BuildPackage::~BuildPackage()
{
    free(mCoreDirectory);
    free(mBuildDirectory);
    delete mInstructionList;
}

void BuildPackage::FixSlashes(char* text)
{
    for(; text && *text; text++)
        if(*text == '/') *text = '\\';
}

void BuildPackage::SetCoreDirectory(const char* path)
{
    if(!path) return;
    ResetString(mCoreDirectory, path);
    FixSlashes(mCoreDirectory);
}

void BuildPackage::SetBuildDirectory(const char* path)
{
    if(!path) return;
    ResetString(mBuildDirectory, path);
    FixSlashes(mBuildDirectory);
}

void BuildPackage::SetCommandForm(int form)
{
    // Any other number leaves the form as it was. The form changes only the logged text; the file
    // operations are the same for both.
    if(form == cxBuildFormWindows || form == cxBuildFormUnix) mCommandForm = form;
}

void BuildPackage::Append(int kind, const char* pathA, const char* pathB)
{
    BuildPackageInstruction* step = static_cast<BuildPackageInstruction*>(malloc(sizeof(BuildPackageInstruction)));
    // Must come before any path is set: a step with one path or none relies on the others being
    // null when DescribeCommand and DeleteThis read them.
    step->Initialize();
    step->mKind = kind;
    if(pathA)
    {
        step->mPathA = InitializeString("%s", pathA);
        FixSlashes(step->mPathA);
    }
    if(pathB)
    {
        step->mPathB = InitializeString("%s", pathB);
        FixSlashes(step->mPathB);
    }
    // Every step gets the same name, so steps are told apart by their slot; adding at the tail
    // makes slot order the order of registration, which Execute follows.
    mInstructionList->AddElementAsTail("X", step, &BuildPackageInstruction::DeleteThis);
}

void BuildPackage::RegisterSetupBuildDirectory() { Append(BUILD_COMMAND_SETUP_BUILD_DIRECTORY, nullptr, nullptr); }
void BuildPackage::RegisterCreateFolderCommand(const char* path)
{
    if(path) Append(BUILD_COMMAND_CREATE_DIRECTORY, path, nullptr);
}
void BuildPackage::RegisterCopyFileCommand(const char* source, const char* destination)
{
    if(source && destination) Append(BUILD_COMMAND_COPY_FILE, source, destination);
}
void BuildPackage::RegisterCopyFolderCommand(const char* source, const char* destination)
{
    if(source && destination) Append(BUILD_COMMAND_COPY_FOLDER, source, destination);
}
void BuildPackage::RegisterDeleteFileCommand(const char* path)
{
    if(path) Append(BUILD_COMMAND_DELETE_FILE, path, nullptr);
}
void BuildPackage::RegisterDeleteFolderCommand(const char* path)
{
    if(path) Append(BUILD_COMMAND_DELETE_FOLDER, path, nullptr);
}
void BuildPackage::RegisterChangeIconCommand(const char* program, const char* icon)
{
    if(program && icon) Append(BUILD_COMMAND_CHANGE_ICON, program, icon);
}

// ---- Log lines -------------------------------------------------------------------------
namespace
{
// The engine's formatted text as a std::string.
std::string Taken(char* text)
{
    // The copy is made before the engine's buffer is freed, so callers can nest InitializeString
    // directly in the call without leaking it. Null gives an empty string.
    std::string copy = text ? text : "";
    free(text);
    return copy;
}

// Takes off one separator at most, of either kind: "Out\" becomes "Out", and "Out" stays as it is.
std::string WithoutTrailingSlash(const char* path)
{
    std::string text = path ? path : "";
    if(!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

std::string UnixSlashes(std::string text)
{
    for(char& c : text)
        if(c == '\\') c = '/';
    return text;
}
}

// Builds text only and touches no file. The formats put nothing between folder and path, so the
// folder needs its own trailing separator for the line to read right: "Out\" and "Data" give
// "Out\Data". ExecuteCommand joins them as paths and does not depend on it.
std::string BuildPackage::DescribeCommand(const BuildPackageInstruction* step, long stamp) const
{
    if(!step) return std::string();
    const char* c = mCoreDirectory;
    const char* b = mBuildDirectory;
    const char* p1 = step->mPathA ? step->mPathA : "";
    const char* p2 = step->mPathB ? step->mPathB : "";
    bool windows = mCommandForm == cxBuildFormWindows;
    switch(step->mKind)
    {
    case BUILD_COMMAND_SETUP_BUILD_DIRECTORY:
    {
        // The folder is named without its trailing separator, as it is moved.
        std::string trimmed = WithoutTrailingSlash(b);
        const char* t = trimmed.c_str();
        std::string lines =
            windows
                ? Taken(InitializeString("if exist \"%s\" move \"%s\" \"%s Backup %li\"\n", t, t, t, stamp))
                : Taken(InitializeString("if test -e \"%s\"; then mv \"%s\" \"%s Backup %li\"; fi\n", t, t, t, stamp));
        lines += Taken(InitializeString("mkdir \"%s\"\n", t));
        return windows ? lines : UnixSlashes(lines);
    }
    case BUILD_COMMAND_CHANGE_ICON:
        // The Unix form has no line for this step, so the log shows nothing for it, though
        // ExecuteCommand still handles it.
        if(!windows) return std::string();
        return Taken(
            InitializeString("%s -open \"%s%s\" -save \"%s%s\" -action addoverwrite -res %s%s -mask ICONGROUP,A,\n",
                             xResourceEditorPath.c_str(), b, p1, b, p1, c, p2));
    default: break;
    }

    // The other steps: one line over the build folder, or from the core folder into it.
    struct Form
    {
        int mKind;
        const char* mWindows;
        const char* mUnix;
    };
    // Each format must match the argument count chosen below: four texts for the two copy kinds,
    // two for the others. With core "Core\" and build "Out\", copying "a.txt" to "b.txt" gives
    // copy "Core\a.txt" "Out\b.txt", or cp "Core/a.txt" "Out/b.txt" in the Unix form.
    static const Form kForms[] = {
        {BUILD_COMMAND_CREATE_DIRECTORY, "mkdir \"%s%s\"\n", "mkdir \"%s%s\"\n"},
        {BUILD_COMMAND_COPY_FILE, "copy \"%s%s\" \"%s%s\"\n", "cp \"%s%s\" \"%s%s\"\n"},
        {BUILD_COMMAND_COPY_FOLDER, "robocopy \"%s%s\" \"%s%s\" /E /NJH /NJS\n", "cp -a \"%s%s\" \"%s%s\"\n"},
        {BUILD_COMMAND_DELETE_FILE, "del \"%s%s\" /Q\n", "rm -f \"%s%s\"\n"},
        {BUILD_COMMAND_DELETE_FOLDER, "rmdir \"%s%s\" /Q /S\n", "rm -rf \"%s%s\"\n"},
    };
    for(const Form& form : kForms)
    {
        if(form.mKind != step->mKind) continue;
        const char* format = windows ? form.mWindows : form.mUnix;
        bool copies = step->mKind == BUILD_COMMAND_COPY_FILE || step->mKind == BUILD_COMMAND_COPY_FOLDER;
        std::string line =
            copies ? Taken(InitializeString(format, c, p1, b, p2)) : Taken(InitializeString(format, b, p1));
        return windows ? line : UnixSlashes(line);
    }
    return std::string();
}

// ---- Resolving paths -------------------------------------------------------------------
namespace
{
// The stored text as a path, with either slash as the separator.
fs::path AsPath(const char* stored) { return fs::path(UnixSlashes(stored ? stored : "")); }

// True when a is b or lies inside it (both absolute and normal).
bool IsWithin(const fs::path& a, const fs::path& b)
{
    // Compares whole path elements, not characters, so "/a/build2" is not inside "/a/build"
    // although the text begins the same. A trailing slash would add an empty last element and
    // spoil the match, which is why Normal strips it.
    auto ai = a.begin();
    for(auto bi = b.begin(); bi != b.end(); ++bi, ++ai)
    {
        if(ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

// Why a path inside the build or core folder is refused, or null when it is
// fine: it must be given, relative, and free of "..".
const char* PartFault(const char* stored)
{
    if(!stored || !stored[0]) return "the path is empty";
    // Backslashes are turned first, so that "\etc" is seen as absolute and "a\..\b" as containing
    // "..".
    std::string text = UnixSlashes(stored);
    fs::path part(text);
    if(part.is_absolute() || part.has_root_name() || part.has_root_directory() || text[0] == '/')
        return "the path is absolute";
    // Catches paths such as "./", which pass the other checks but would mean the whole folder.
    bool named = false;
    for(const fs::path& piece : part)
    {
        if(piece == "..") return "the path climbs out with \"..\"";
        if(!piece.empty() && piece != ".") named = true;
    }
    if(!named) return "the path names no file or folder";
    return nullptr;
}

// Absolute and normal, without a trailing separator (the root itself keeps its own).
fs::path Normal(const fs::path& path)
{
    std::string text = path.lexically_normal().string();
    while(text.size() > 1 && text.back() == '/') text.pop_back();
    return fs::path(text);
}

// The folder as an absolute, normal path with symbolic links followed as far
// as it exists. False with a reason when it is not allowed as a root.
bool ResolveRoot(const char* stored, bool isBuildFolder, fs::path& out, std::string& fault)
{
    std::string text = UnixSlashes(stored ? stored : "");
    if(text.empty())
    {
        fault = "the folder is empty";
        return false;
    }
    for(const fs::path& piece : fs::path(text))
        if(piece == "..")
        {
            fault = "the folder climbs out with \"..\"";
            return false;
        }
    std::error_code error;
    fs::path here = Normal(fs::weakly_canonical(fs::current_path(error), error));
    out = fs::weakly_canonical(fs::absolute(fs::path(text), error), error);
    if(error)
    {
        fault = "the folder cannot be resolved";
        return false;
    }
    out = Normal(out);
    // The setup step renames this folder, so it must not hold the running program's working
    // folder. With "/home/game" as the working folder, "/home/game" and "/home" are refused, while
    // "/home/game/Out" is accepted.
    if(isBuildFolder && IsWithin(here, out))
    {
        fault = "the build folder is the working folder or one of its parents";
        return false;
    }
    return true;
}

// root/part, resolved, when it lies strictly inside root.
bool ResolveInside(const fs::path& root, const char* stored, fs::path& out, std::string& fault)
{
    if(const char* why = PartFault(stored))
    {
        fault = why;
        return false;
    }
    std::error_code error;
    fs::path joined = Normal(root / AsPath(stored));
    // Links inside the folder are followed: a link that leads out is refused.
    fs::path real = fs::weakly_canonical(joined, error);
    real = error ? joined : Normal(real);
    // The root has had its links followed too, so the two compare like for like. Being equal to
    // the root is refused as well, otherwise a link back to the folder would let a step act on all
    // of it.
    if(real == root || !IsWithin(real, root))
    {
        fault = "the path leads out of its folder";
        return false;
    }
    // The unfollowed path is handed out, so deleting a link removes the link itself and leaves
    // what it points to.
    out = joined;
    return true;
}

// "<folder> Backup <n>" for the first n from the stamp up that is free.
fs::path FreeBackupName(const fs::path& folder, long& stamp)
{
    std::string base = folder.string();
    // The stamp is the caller's variable and ends on the number that was free: from 5200, with
    // 5200 and 5201 taken, it becomes 5202. If all the tries are taken, an empty path tells the
    // caller so.
    for(int tries = 0; tries < 100000; tries++, stamp++)
    {
        fs::path candidate(base + " Backup " + std::to_string(stamp));
        std::error_code error;
        // Looks at the entry itself without following links, so a link with a missing target still
        // counts as a taken name.
        if(!fs::exists(fs::symlink_status(candidate, error))) return candidate;
    }
    return fs::path();
}

// Starts the program with the arguments (no shell) and waits for it.
bool RunProgram(const std::vector<std::string>& arguments, std::string& fault)
{
    std::vector<char*> argv;
    // The pointers reach into the strings of arguments, which therefore must stay unchanged until
    // the program has been started. The null added after them marks the end of the vector.
    for(const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The result is the error number itself, so it goes to strerror in place of errno. The program
    // is taken as a path; PATH is not searched.
    int started = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if(started != 0)
    {
        fault = std::string("the icon editor could not be started: ") + strerror(started);
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR only means waiting
    // again.
    while(waitpid(child, &status, 0) < 0)
        if(errno != EINTR)
        {
            fault = "the icon editor was lost";
            return false;
        }
    // A program ended by a signal has no exit code and counts as failed too.
    if(!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        fault = "the icon editor reported a failure";
        return false;
    }
    return true;
}
}

bool BuildPackage::ExecuteCommand(BuildPackageInstruction* step, bool dryRun, FILE* log)
{
    if(!step) return true;
    // With no log a dry run has nothing to show, so it answers true before any check is made.
    if(dryRun && !log) return true;

    // Every target is checked before anything is logged or done.
    std::string fault;
    fs::path build, core, target, source;
    bool usable = ResolveRoot(mBuildDirectory, true, build, fault);
    int kind = step->mKind;
    // The core folder is resolved only for steps that read from it, so a bad one does not stop
    // folder creation or deletion.
    if(usable &&
       (kind == BUILD_COMMAND_COPY_FILE || kind == BUILD_COMMAND_COPY_FOLDER || kind == BUILD_COMMAND_CHANGE_ICON))
        usable = ResolveRoot(mCoreDirectory, false, core, fault);
    if(usable)
    {
        switch(kind)
        {
        case BUILD_COMMAND_SETUP_BUILD_DIRECTORY: break;
        case BUILD_COMMAND_CREATE_DIRECTORY:
        case BUILD_COMMAND_DELETE_FILE:
        case BUILD_COMMAND_DELETE_FOLDER: usable = ResolveInside(build, step->mPathA, target, fault); break;
        case BUILD_COMMAND_COPY_FILE:
        case BUILD_COMMAND_COPY_FOLDER:
            usable =
                ResolveInside(core, step->mPathA, source, fault) && ResolveInside(build, step->mPathB, target, fault);
            break;
        case BUILD_COMMAND_CHANGE_ICON:
            // The roles are swapped compared with a copy: path A is the program in the build
            // folder and path B the icon in the core folder.
            usable =
                ResolveInside(build, step->mPathA, target, fault) && ResolveInside(core, step->mPathB, source, fault);
            if(usable && xResourceEditorPath.empty())
            {
                fault = "no icon editor is set";
                usable = false;
            }
            break;
        default: return true;
        }
    }

    // clock() counts processor time, not the time of day, so another run can give the same number;
    // FreeBackupName moves it on if needed.
    long stamp = static_cast<long>(clock());
    std::error_code error;
    fs::path backup;
    if(usable && kind == BUILD_COMMAND_SETUP_BUILD_DIRECTORY)
    {
        // An earlier build is kept beside the new one under a name not yet taken.
        backup = FreeBackupName(build, stamp);
        if(backup.empty())
        {
            fault = "no free backup name";
            usable = false;
        }
    }

    // Made after the backup search, so the logged name carries the same number as the folder that
    // is really moved.
    std::string lines = DescribeCommand(step, stamp);
    if(!usable)
    {
        fprintf(stderr, "BuildPackage: Refused step %i: %s.\n", kind, fault.c_str());
        if(log) fprintf(log, "Refused: %s.\n", fault.c_str());
        return false;
    }
    if(log) fputs(lines.c_str(), log);
    // A dry run has passed the same checks as a real one by now, so it also reports refused steps
    // as false.
    if(dryRun) return true;

    bool done = true;
    switch(kind)
    {
    case BUILD_COMMAND_SETUP_BUILD_DIRECTORY:
    {
        std::error_code query;
        // The lookup has its own error code, since a folder that is not there yet must not be
        // taken for a failure of the step. If the rename fails, no new folder is made.
        if(fs::exists(fs::symlink_status(build, query))) fs::rename(build, backup, error);
        if(!error) fs::create_directories(build, error);
        break;
    }
    case BUILD_COMMAND_CREATE_DIRECTORY: fs::create_directories(target, error); break;
    case BUILD_COMMAND_COPY_FILE:
        if(std::error_code query; !fs::is_regular_file(source, query))
        {
            fault = "the source is no file";
            done = false;
            break;
        }
        // Replaces an existing file but creates no parent folders; an earlier step has to make
        // them.
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        break;
    case BUILD_COMMAND_COPY_FOLDER:
        if(std::error_code query; !fs::is_directory(source, query))
        {
            fault = "the source is no folder";
            done = false;
            break;
        }
        // Merges into a target folder that already exists: files of the same name are replaced and
        // others stay.
        fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        break;
    case BUILD_COMMAND_DELETE_FILE:
        // Like a plain file delete: a missing file is no failure, a folder is.
        if(std::error_code query; fs::is_directory(fs::symlink_status(target, query)))
        {
            fault = "the path is a folder";
            done = false;
            break;
        }
        fs::remove(target, error);
        break;
    case BUILD_COMMAND_DELETE_FOLDER: fs::remove_all(target, error); break;
    case BUILD_COMMAND_CHANGE_ICON:
        done = RunProgram({xResourceEditorPath, "-open", target.string(), "-save", target.string(), "-action",
                           "addoverwrite", "-res", source.string(), "-mask", "ICONGROUP,A,"},
                          fault);
        break;
    default: break;
    }
    // Only the file system calls report through error; the checks and RunProgram have already set
    // done and fault themselves.
    if(error)
    {
        fault = error.message();
        done = false;
    }
    if(!done)
    {
        fprintf(stderr, "BuildPackage: Step %i failed: %s.\n", kind, fault.c_str());
        if(log) fprintf(log, "Failed: %s.\n", fault.c_str());
    }
    return done;
}

bool BuildPackage::Execute(bool dryRun, FILE* log)
{
    if(!DeveloperTools::IsEnabled())
    {
        fprintf(stderr, "BuildPackage: Failed, the developer tools are off (option \"DebugTools\").\n");
        return false;
    }
    bool allDone = true;
    for(int i = 0; i < mInstructionList->GetListSize(); i++)
    {
        BuildPackageInstruction* step = static_cast<BuildPackageInstruction*>(mInstructionList->GetElementBySlot(i));
        // A failure does not stop the run. Later steps are still carried out, even after a failed
        // setup step, and the answer stays false.
        if(!ExecuteCommand(step, dryRun, log)) allDone = false;
    }
    return allDone;
}

bool BuildPackage::ExecuteToPath(bool dryRun, const char* path)
{
    if(!path) return false;
    // Tested before the log is opened, because "wb" would empty an existing log; Execute then
    // prints the message and answers false.
    if(!DeveloperTools::IsEnabled()) return Execute(dryRun, nullptr);
    FILE* log = fopen(path, "wb");
    if(!log)
    {
        fprintf(stderr, "BuildPackage: Failed, cannot write the build log %s.\n", path);
        return false;
    }
    bool allDone = Execute(dryRun, log);
    // Buffered text may be written only on closing, so a full disk can first show up here.
    if(fclose(log) != 0) allDone = false;
    return allDone;
}

// ---- The build list --------------------------------------------------------------------
AmberLinkedList* BuildPackage::FetchBuildList()
{
    // Made on first use and kept; ClearBuildList empties the list but leaves the object in place.
    if(!xBuildList) xBuildList = new AmberLinkedList(true);
    return xBuildList;
}

void BuildPackage::ClearBuildList()
{
    if(xBuildList) xBuildList->ClearList();
}

void BuildPackage::Scan()
{
    if(!DeveloperTools::IsEnabled())
    {
        fprintf(stderr,
                "BuildPackage: Build scripts are not run, the developer tools are off (option \"DebugTools\").\n");
        return;
    }
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    // Scripts run one after another in the order ListTree gives, and entries with another
    // extension are skipped. The build list is not cleared here first.
    for(const std::string& entry : ScriptHunter::ListTree("BuildFiles/Build Scripts"))
        if(AmberFileSystem::IsFileExtension(entry.c_str(), ".lua")) lua->ExecuteLuaFile(entry.c_str());
}
