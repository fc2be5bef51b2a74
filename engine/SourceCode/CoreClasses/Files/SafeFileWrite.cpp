#include "CoreClasses/Files/SafeFileWrite.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

SafeFileWrite::SafeFileWrite(const char* target, Keep keep) : mKeep(keep)
{
    if(!target) return;
    mTarget = target;
    // Temporaries of earlier writes of this file that were killed before
    // their rename go first.
    RemoveEndedRunsTemporaries(target);
    mTemp = TemporaryName(target);
    mFile = fopen(mTemp.c_str(), "wb");
    if(!mFile) Fail(errno);
}

SafeFileWrite::~SafeFileWrite()
{
    if(mFile)
    {
        fclose(mFile);
        remove(mTemp.c_str());
    }
}

void SafeFileWrite::Fail(int error)
{
    mFailed = true;
    if(!mError) mError = error ? error : EIO;
}

bool SafeFileWrite::Put(const void* bytes, size_t length)
{
    if(!mFile) return false;
    if(length && fwrite(bytes, 1, length, mFile) != length) Fail(errno);
    return !mFailed;
}

bool SafeFileWrite::Commit()
{
    if(!mFile) return false;
    if(!mFailed && (fflush(mFile) != 0 || ferror(mFile))) Fail(errno);
    if(!mFailed && mKeep == Keep::Durable && fsync(fileno(mFile)) != 0) Fail(errno);
    if(fclose(mFile) != 0 && !mFailed) Fail(errno);
    mFile = nullptr;
    // Only a file goes (unlink leaves a folder, and the rename then fails as
    // it would have); when it cannot be removed the rename replaces it.
    if(!mFailed && mKeep == Keep::Rebuildable) unlink(mTarget.c_str());
    if(!mFailed && rename(mTemp.c_str(), mTarget.c_str()) == 0) return true;
    if(!mFailed) Fail(errno);
    remove(mTemp.c_str());
    return false;
}

bool SafeFileWrite::WriteWhole(const char* target, const void* bytes, size_t length, int* error)
{
    SafeFileWrite writer(target);
    bool ok = writer.IsOpen();
    if(ok)
    {
        writer.Put(bytes, length);
        ok = writer.Commit();
    }
    if(error) *error = ok ? 0 : (writer.GetError() ? writer.GetError() : EINVAL);
    return ok;
}

std::string SafeFileWrite::TemporaryName(const char* target)
{
    return std::string(target ? target : "") + ".tmp" + std::to_string(static_cast<long>(getpid()));
}

namespace
{
int RemoveTemporaries(const char* target, bool includeOwn)
{
    if(!target || !target[0]) return 0;
    const std::string path = target;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
    DIR* dir = opendir(folder.c_str());
    if(!dir) return 0;

    int removed = 0;
    const long self = static_cast<long>(getpid());
    while(dirent* entry = readdir(dir))
    {
        const char* name = entry->d_name;
        if(strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
        const char* digits = name + prefix.size();
        bool stale = digits[0] == '\0';
        if(!stale)
        {
            if(strspn(digits, "0123456789") != strlen(digits) || strlen(digits) > 9) continue;
            const long pid = strtol(digits, nullptr, 10);
            // A process that still runs may be in the middle of its own write.
            stale = pid == self ? includeOwn : (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH));
        }
        if(!stale) continue;
        const std::string full = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
        // Only files: a folder of that name is nobody's half-written save.
        struct stat status;
        if(lstat(full.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if(remove(full.c_str()) == 0) removed++;
    }
    closedir(dir);
    return removed;
}
}

int SafeFileWrite::RemoveStaleTemporaries(const char* target) { return RemoveTemporaries(target, true); }

int SafeFileWrite::RemoveEndedRunsTemporaries(const char* target) { return RemoveTemporaries(target, false); }

namespace
{
// The resolved form of a folder, or empty when it cannot be resolved.
std::string Resolved(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if(!real) return std::string();
    std::string out(real);
    free(real);
    return out;
}

bool IsWithin(const std::string& inner, const std::string& outer)
{
    if(inner.empty() || outer.empty()) return false;
    if(inner == outer) return true;
    if(outer == "/") return true;
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}
}

bool SafeFileWrite::IsInsideFolder(const char* path, const char* folder)
{
    if(!path || !*path || !folder || !*folder) return false;
    const std::string root = Resolved(folder);
    if(root.empty()) return false;
    std::string text(path);
    if(text.back() == '/') return false;
    const size_t cut = text.find_last_of('/');
    const std::string leaf = cut == std::string::npos ? text : text.substr(cut + 1);
    if(leaf.empty() || leaf == "." || leaf == "..") return false;

    // An existing file of that name: a link is followed to where a write
    // through it would land; a folder cannot be replaced by the file.
    struct stat info;
    if(lstat(path, &info) == 0)
    {
        if(S_ISDIR(info.st_mode)) return false;
        if(S_ISLNK(info.st_mode)) return IsWithin(Resolved(text), root);
    }

    // The nearest folder on the way that exists is resolved; the parts after
    // it are folders a writer would make, which cannot climb.
    std::string existing = cut == std::string::npos ? "." : text.substr(0, cut);
    if(existing.empty()) existing = "/";
    while(!(stat(existing.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
    {
        const size_t up = existing.find_last_of('/');
        const std::string part = up == std::string::npos ? existing : existing.substr(up + 1);
        if(part == "..") return false;
        if(up == std::string::npos) existing = ".";
        else existing = up == 0 ? "/" : existing.substr(0, up);
    }
    return IsWithin(Resolved(existing), root);
}

bool SafeFileWrite::CheckInsideGameFolder(const char* writer, const char* path)
{
    if(IsInsideFolder(path, ".")) return true;
    // A folder of the game's own where the file should be is refused for
    // what it is; anything else lies outside.
    struct stat info;
    if(path && stat(path, &info) == 0 && S_ISDIR(info.st_mode) && IsWithin(Resolved(path), Resolved(".")))
    {
        fprintf(stderr, "%s: Error, %s is a folder, not a file; nothing is written.\n", writer ? writer : "Write",
                path);
        return false;
    }
    fprintf(stderr, "%s: Error, %s is not a file inside the game folder; nothing is written.\n",
            writer ? writer : "Write", path ? path : "(no path)");
    return false;
}

std::string SafeFileWrite::LinkTarget(const char* path)
{
    if(!path) return std::string();
    struct stat info;
    if(lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    const std::string resolved = Resolved(path);
    return resolved.empty() ? std::string(path) : resolved;
}
