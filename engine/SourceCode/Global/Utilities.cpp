/*
 * Gives the engine its shared helpers for allocation, error logging, time, strings, console
 * arguments and blocks of object pointers. Callers note their place with SetMemoryData just before
 * allocating, and a failure report reads that place back from gxMemoryFile and gxMemoryLine, then
 * goes through gxLastIssue and LogError to the log file. The argument readers rest on
 * ScanToArgument, which signals trouble by setting OptionsManager::xErrorFlag; nothing here clears
 * that flag.
 */
#include "Global/Utilities.h"
#include "Global/NumberFit.h"

#include "Global/Limits.h"

#include "Managers/System/DebugManager.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/OptionsManager.h"
#include "ZBoot/Platform.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

char gxMemoryFile[256] = "Not Set";
int gxMemoryLine = 0;
char gxLastIssue[256] = "No issue.";

namespace
{
uint32_t DefaultTickSource() { return Platform().GetTicksMs(); }
// Must not be null, because GetGameTime calls it unchecked; SetTickSource puts the default back
// when given null.
TickSourceFunc xTickSource = &DefaultTickSource;

// Copies at most size - 1 characters and ends the copy with a zero; the
// bytes past it are not written (this runs on every list entry made).
void CopyBounded(char* dest, const char* src, size_t size)
{
    // strnlen stops at size - 1, so a long source is cut and the terminator still fits.
    size_t length = strnlen(src, size - 1);
    memcpy(dest, src, length);
    dest[length] = '\0';
}
}

// ---- Allocation -----------------------------------------------------------------
void SetMemoryData(const char* file, int line)
{
    if(!file || line == 0) return;
    CopyBounded(gxMemoryFile, file, sizeof(gxMemoryFile));
    gxMemoryLine = line;
}

namespace
{
// Uses the fixed buffers rather than building the message on the heap, which has just run out.
void ReportFailedAllocation()
{
    fprintf(stderr, "Error, unable to allocate memory. Report: %s line %i\n", gxMemoryFile, gxMemoryLine);
    snprintf(gxLastIssue, sizeof(gxLastIssue), "Error, unable to allocate memory. Report: %s line %i\n", gxMemoryFile,
             gxMemoryLine);
    LogError();
}
}

char* quilmemoryalloc(size_t size)
{
    char* block = static_cast<char*>(malloc(size));
    if(!block) ReportFailedAllocation();
    return block;
}

// Returns a block that starts on a 64-byte boundary, its size rounded up to a multiple of 64: 65
// bytes become 128. The check against SIZE_MAX keeps that rounding from wrapping round to a small
// size.
char* quilmemoryallocforreads(size_t size, bool reportFailure)
{
    constexpr size_t cxLine = 64;
    char* block = nullptr;
    if(size <= SIZE_MAX - cxLine)
        block = static_cast<char*>(aligned_alloc(cxLine, (size + cxLine - 1) / cxLine * cxLine));
    if(!block && reportFailure) ReportFailedAllocation();
    return block;
}

char* quilmemoryallocarray(size_t count, size_t size)
{
    size_t bytes = 0;
    // A product that wraps would yield a block far smaller than the caller expects, so it is
    // refused before allocating. This path prints to stderr and does not write to the error log.
    if(__builtin_mul_overflow(count, size, &bytes))
    {
        fprintf(stderr, "Error, allocation of %zu elements of %zu bytes does not fit in memory. Report: %s line %i\n",
                count, size, gxMemoryFile, gxMemoryLine);
        return nullptr;
    }
    return quilmemoryalloc(bytes);
}

// ---- Error log --------------------------------------------------------------------
void AppendErrorLogLine(const char* message)
{
    const char* const name = "ErrorLog.txt";
    // A write that fails (a full disk) leaves the log as it was: a log made
    // by this call goes again, an older one loses the piece of the entry.
    struct stat before;
    // Taken before fopen, which creates the file; afterwards a new log could not be told from an
    // old one.
    const bool existed = stat(name, &before) == 0;
    FILE* file = fopen(name, "a");
    if(!file) return;
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char stamp[64];
    asctime_r(&local, stamp);
    // asctime_r ends its text with a newline, so the message lands on the line below the stamp.
    // The flush brings out a full disk here, where it can still be undone.
    const bool written = fprintf(file, "%s - %s", stamp, message ? message : "") >= 0 && fflush(file) == 0;
    // Closed in a statement of its own, so that a failed write does not skip the fclose.
    const bool closed = fclose(file) == 0;
    if(written && closed) return;
    if(!existed) remove(name);
    else if(S_ISREG(before.st_mode) && truncate(name, before.st_size) != 0)
        fprintf(stderr, "Error, the failed entry could not be taken back out of %s.\n", name);
}

void LogError()
{
    char line[sizeof(gxLastIssue) + 2];
    snprintf(line, sizeof(line), "%s\n", gxLastIssue);
    AppendErrorLogLine(line);
    // Reset once logged, so a later LogError does not repeat an old issue.
    strcpy(gxLastIssue, "No issue.");
}

// ---- Time and chance --------------------------------------------------------------
void SetTickSource(TickSourceFunc source) { xTickSource = source ? source : &DefaultTickSource; }

float GetGameTime() { return static_cast<float>(xTickSource()) / 1000.0f; }

// Gives 0 to 1 with both ends included, in steps of 0.001, since the remainder runs from 0 to
// 1000.
float GetRandomPercent() { return static_cast<float>(rand() % 1001) / 1000.0f; }

// Brings an angle in degrees into 0 up to but not including 360: -30 becomes 330 and 360 becomes
// 0. The order of the loops matters, as a tiny negative angle plus 360 can round to exactly 360,
// which the second loop then takes to 0.
void ClampToCircle(float& angle)
{
    while(angle < 0.0f) angle += 360.0f;
    while(angle >= 360.0f) angle -= 360.0f;
}

// ---- Text ---------------------------------------------------------------------------
void ResetString(char*& target, const char* text)
{
    // Without this, setting a string to itself would free the text before it is copied.
    if(text == target) return;
    free(target);
    target = nullptr;
    if(!text) return;
    size_t len = strlen(text);
    SetMemoryData(__FILE__, __LINE__);
    target = quilmemoryalloc(len + 1);
    if(target) memcpy(target, text, len + 1);
}

// Returns a heap copy that the caller must free, cut at 32767 characters; a null format gives an
// empty string. The text is built in a static buffer, so calls must not overlap between threads.
char* InitializeString(const char* format, ...)
{
    static char xBuffer[32768];
    if(!format)
    {
        xBuffer[0] = '\0';
    }
    else
    {
        va_list args;
        va_start(args, format);
        vsnprintf(xBuffer, sizeof(xBuffer), format, args);
        va_end(args);
    }
    size_t len = strlen(xBuffer);
    SetMemoryData(__FILE__, __LINE__);
    char* copy = quilmemoryalloc(len + 1);
    if(copy) memcpy(copy, xBuffer, len + 1);
    return copy;
}

// ---- Console command lines ------------------------------------------------------------
// Arguments follow the command word, separated by blanks; a double quote not
// preceded by a backslash opens or closes a quoted run that may hold blanks.
namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsUnescapedQuote(const char* line, int i) { return line[i] == '"' && (i == 0 || line[i - 1] != '\\'); }
}

// Returns where argument index starts, or the number of arguments when index is negative. Position
// 0 belongs to the command word, so 0 can stand for "not found". For give "big sword" 3, index 0
// gives 5, index 1 gives 17 and -1 gives 2.
int ScanToArgument(const char* line, int index)
{
    if(!line)
    {
        OptionsManager::xErrorFlag = true;
        return 0;
    }
    int count = 0;
    bool quoted = false;
    for(int i = 0; line[i]; i++)
    {
        // An argument begins at a non-blank after one or more blanks outside quotes.
        if(!quoted && i > 0 && !IsBlank(line[i]) && IsBlank(line[i - 1]))
        {
            if(index >= 0 && count == index) return i;
            count++;
        }
        // Toggled after the test above, so an opening quote still counts as the start of its
        // argument.
        if(IsUnescapedQuote(line, i)) quoted = !quoted;
    }
    if(index < 0) return count;
    OptionsManager::xErrorFlag = true;
    return 0;
}

int GetTotalArguments(const char* line) { return ScanToArgument(line, -1); }

// Returns a copy the caller must free, without its outer quotes and with \" turned into a plain
// quote. Missing and empty arguments, "" included, give null with the error flag set. Each return
// after PushPrint needs its own PopPrint.
char* GetArgumentS(const char* line, int index)
{
    DebugManager::PushPrint(false, "[GetArgumentS] %i\n", index);
    if(!line || index < 0)
    {
        OptionsManager::xErrorFlag = true;
        DebugManager::PopPrint("[GetArgumentS] No line\n");
        return nullptr;
    }
    int start = ScanToArgument(line, index);
    if(start == 0)
    {
        DebugManager::PopPrint("[GetArgumentS] Missing\n");
        return nullptr;
    }
    int end;
    if(line[start] == '"')
    {
        start++;
        // A quoted run that is never closed extends to the end of the line.
        end = start;
        while(line[end] && !IsUnescapedQuote(line, end)) end++;
    }
    else
    {
        end = start;
        while(line[end] && !IsBlank(line[end])) end++;
    }
    if(end <= start)
    {
        OptionsManager::xErrorFlag = true;
        DebugManager::PopPrint("[GetArgumentS] Empty\n");
        return nullptr;
    }
    SetMemoryData(__FILE__, __LINE__);
    // Unescaping can only shorten the text, so the raw length plus the terminator is enough.
    char* result = quilmemoryalloc(static_cast<size_t>(end - start + 1));
    if(!result)
    {
        DebugManager::PopPrint("[GetArgumentS] No memory\n");
        return nullptr;
    }
    int o = 0;
    for(int i = start; i < end; i++)
    {
        if(line[i] == '\\' && i + 1 < end && line[i + 1] == '"')
        {
            result[o++] = '"';
            i++;
            continue;
        }
        result[o++] = line[i];
    }
    result[o] = '\0';
    DebugManager::Print("Result: %s\n", result);
    DebugManager::PopPrint("[GetArgumentS] Done\n");
    return result;
}

// A missing argument gives 0 with the error flag set, while one that does not read as a number
// gives 0 without it. Quotes are not skipped, so a quoted "3" also reads as 0.
float GetArgumentF(const char* line, int index)
{
    int start = ScanToArgument(line, index);
    if(start == 0) return 0.0f;
    float value = 0.0f;
    if(sscanf(line + start, "%f", &value) != 1) return 0.0f;
    return value;
}

// Truncates toward zero, so 2.9 gives 2, and clamps values beyond the range of an int.
int GetArgumentI(const char* line, int index) { return numberfit::ClampToInt(GetArgumentF(line, index)); }

// ---- Deleters -------------------------------------------------------------------------
void FreeThis(void* block) { free(block); }
// Serves as the deleter where the list entry is borrowed and its owner frees it.
void DontDeleteThis(void*) {}

void FreeDubChar(void* holder)
{
    if(!holder) return;
    // The string goes first, because its address is read from the holder.
    free(*static_cast<char**>(holder));
    free(holder);
}

// ---- Eight-character names --------------------------------------------------------------
bool CompareEight(const char* a, const char* b)
{
    // Both names need eight readable bytes: the loop does not stop at a zero, so shorter names
    // must be padded alike to match.
    if(!a || !b) return false;
    for(int i = 0; i < 8; i++)
        if(toupper(static_cast<unsigned char>(a[i])) != toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

void CopyEight(char* destination, const char* source)
{
    if(!destination || !source) return;
    // Copies no terminator, so the destination is not a C string when all eight characters are
    // used.
    memcpy(destination, source, 8);
}

// ---- Blocks of object pointers ------------------------------------------------------------
int Crossload(void* block, unsigned size, unsigned stride, const char* format, const char** names)
{
    return Crossload(block, size, stride, format, names, false);
}

// Writes a pointer at the start of each stride bytes of the block: size 48 with stride 16 fills 3
// slots, so names needs at least 3 entries. The result counts slots, not entries found;
// VerifyStructure can tell whether any stayed null.
int Crossload(void* block, unsigned size, unsigned stride, const char* format, const char** names, bool report)
{
    if(!block || !stride || !format || !names) return 0;
    unsigned slots = size / stride;
    if(report) fprintf(stderr, "Starting block is %p\n", block);
    DataLibrary* library = DataLibrary::Fetch();
    char path[256];
    for(unsigned i = 0; i < slots; i++)
    {
        snprintf(path, sizeof(path), format, names[i]);
        void** slot = reinterpret_cast<void**>(static_cast<char*>(block) + i * stride);
        *slot = library ? library->GetEntry(path) : nullptr;
        if(report) fprintf(stderr, " Crossload %s to %p, result %p\n", path, static_cast<void*>(slot), *slot);
    }
    return static_cast<int>(slots);
}

bool VerifyStructure(void* block, unsigned size, unsigned stride)
{
    return VerifyStructure(block, size, stride, false);
}

bool VerifyStructure(void* block, unsigned size, unsigned stride, bool report)
{
    if(!block || !size || !stride) return false;
    unsigned slots = size / stride;
    bool allSet = true;
    if(report) fprintf(stderr, "Begin.\n");
    for(unsigned i = 0; i < slots; i++)
    {
        void* value = *reinterpret_cast<void**>(static_cast<char*>(block) + i * stride);
        if(report) fprintf(stderr, " Slot %i: %p\n", static_cast<int>(i), value);
        if(!value)
        {
            allSet = false;
            // Without a report the first null settles the answer; with one, the walk goes on so
            // that the remaining slots are printed too.
            if(!report) return false;
        }
    }
    return allSet;
}

// ---- Limits ---------------------------------------------------------------------------
bool CountWithinLimit(const char* where, const char* what, long long count, long long limit)
{
    // Checks the upper end alone; zero and negative counts pass, so callers must test for those
    // themselves.
    if(count <= limit) return true;
    fprintf(stderr, "%s: Error, \"%s\" asks for %lld, the limit is %lld.\n", where ? where : "NULL",
            what ? what : "NULL", count, limit);
    return false;
}
