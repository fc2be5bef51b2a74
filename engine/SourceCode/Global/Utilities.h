// Program-wide helpers: tracked allocation, the error log, the game clock,
// text copying, the console command-line parser and the standard deleters.
#pragma once

#include <cstddef>
#include <cstdint>

extern char gxMemoryFile[256];
extern int gxMemoryLine;
extern char gxLastIssue[256];

// Allocation ------------------------------------------------------------------
void SetMemoryData(const char* file, int line);
char* quilmemoryalloc(size_t size);
// A block of count elements of size bytes each. A product that does not fit
// in size_t allocates nothing and prints an error line; so does a failed malloc.
char* quilmemoryallocarray(size_t count, size_t size);
// A block that starts on a 64-byte line, for file reads to land in (freed
// with free). The kernel's copy into a block 16 bytes past a page start,
// where a large malloc block begins, runs several times slower on some
// processors. A failure is reported as quilmemoryalloc's when asked.
char* quilmemoryallocforreads(size_t size, bool reportFailure);

// Error log: appends "<asctime> - <gxLastIssue>\n" to ErrorLog.txt.
void LogError();
// Appends "<asctime> - <message>" to ErrorLog.txt (message carries its own newline).
void AppendErrorLogLine(const char* message);

// Time and chance -----------------------------------------------------------------
// Seconds since the platform library started.
float GetGameTime();
float GetRandomPercent();
void ClampToCircle(float& angle);

// The millisecond tick source behind GetGameTime. The platform layer installs
// its own; the test harness installs a clock it drives.
using TickSourceFunc = uint32_t (*)();
void SetTickSource(TickSourceFunc source);

// Text ----------------------------------------------------------------------------
void ResetString(char*& target, const char* text);
char* InitializeString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Draws the formatted text centred on the point; a text wider than the
// maximum is squeezed across to fit it. Nothing without a font, a format or
// a maximum of at least 1.
class AmberFont;
void RenderTextToFit(AmberFont* font, float centreX, float centreY, float maximumWidth, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Console command lines -----------------------------------------------------------
int ScanToArgument(const char* line, int index);
int GetTotalArguments(const char* line);
char* GetArgumentS(const char* line, int index);
float GetArgumentF(const char* line, int index);
int GetArgumentI(const char* line, int index);

// Deleters ------------------------------------------------------------------------
void FreeThis(void* block);
void DontDeleteThis(void* block);
void FreeDubChar(void* holder);

// Eight-character names -------------------------------------------------------------
bool CompareEight(const char* a, const char* b);
void CopyEight(char* destination, const char* source);

// Blocks of object pointers ---------------------------------------------------------
int Crossload(void* block, unsigned size, unsigned stride, const char* format, const char** names);
int Crossload(void* block, unsigned size, unsigned stride, const char* format, const char** names, bool report);
bool VerifyStructure(void* block, unsigned size, unsigned stride);
bool VerifyStructure(void* block, unsigned size, unsigned stride, bool report);
