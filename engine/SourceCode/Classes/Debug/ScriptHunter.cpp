/*
 * Walks a folder tree and scans its Lua scripts byte by byte for text that breaks dialogue.
 * Execute lists the tree under the target folder, keeps the entries IsScriptPath accepts and
 * passes each to CheckBinaryForBugs, which opens the file and leaves the scan to CheckStream. The
 * scan is a small state machine that reads the stream once, carrying bracket, keyword and line
 * state from byte to byte. It only reports; the scripts are opened for reading and not changed.
 */
#include "Classes/Debug/ScriptHunter.h"

#include "CoreClasses/Files/AmberFileSystem.h"
#include "Global/Utilities.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

ScriptHunter::~ScriptHunter() { free(mTargetDirectory); }

void ScriptHunter::SetTargetDirectory(const char* path)
{
    if(!path) return;
    // The destructor releases this text with free, so it must stay memory from the malloc family.
    ResetString(mTargetDirectory, path);
}

bool ScriptHunter::IsScriptPath(const char* path)
{
    if(!path) return false;
    // Tries four-character windows from the end backwards. For "a.lua" i starts at 5 and finds the
    // dot at index 1. Stopping at 4 keeps i - 4 from wrapping below zero, and shorter paths never
    // enter the loop.
    for(size_t i = strlen(path); i >= 4; i--)
        if(path[i - 4] == '.' && !strncasecmp(path + i - 3, "lua", 3)) return true;
    return false;
}

namespace
{
// Folders nested deeper than this are not listed (a link loop ends here).
constexpr int cxDeepestFolder = 32;

void ListInto(const char* path, int depth, std::vector<std::string>& out)
{
    AmberFileSystem listing;
    // This walk descends itself: a lister that descends too would give
    // every nested entry twice.
    listing.SetRecursiveFlag(false);
    listing.ScanDirectory(path);
    std::vector<std::string> folders;
    // Entry 0 is left out, as it is the parent entry that ListTree promises not to return.
    for(int i = 1; i < listing.GetTotalEntries(); i++)
    {
        FileInfo* entry = listing.GetEntry(i);
        if(!entry || !entry->mPath) continue;
        out.push_back(entry->mPath);
        // A folder is added before its contents. One found at the depth limit is still listed, but
        // not entered.
        if(entry->mIsDirectory && depth < cxDeepestFolder) ListInto(entry->mPath, depth + 1, out);
    }
}
}

std::vector<std::string> ScriptHunter::ListTree(const char* path)
{
    std::vector<std::string> entries;
    if(path) ListInto(path, 0, entries);
    return entries;
}

int ScriptHunter::Execute()
{
    if(!mTargetDirectory) return 0;
    std::vector<std::string> entries = ListTree(mTargetDirectory);
    fprintf(stderr, "Script Hunter runs on %s. %i files found.\n", mTargetDirectory, static_cast<int>(entries.size()));
    int scanned = 0;
    for(const std::string& entry : entries)
    {
        if(!IsScriptPath(entry.c_str())) continue;
        scanned++;
        CheckBinaryForBugs(entry.c_str());
    }
    fprintf(stderr, "Script hunter completes. %i lua files scanned.\n", scanned);
    return scanned;
}

bool ScriptHunter::CheckBinaryForBugs(const char* path)
{
    if(!path) return false;
    FILE* in = fopen(path, "rb");
    if(!in) return false;
    bool reported = CheckStream(in, path, stderr);
    fclose(in);
    return reported;
}

bool ScriptHunter::CheckStream(FILE* in, const char* name, FILE* out)
{
    static const char kKeyword[] = "fnDialogue";
    const int keywordLength = static_cast<int>(sizeof(kKeyword) - 1);
    bool reported = false;
    // Prints the file name once, ahead of the first warning, so a file without findings prints
    // nothing. Both numbers are passed to each format; printf ignores the one a format doesn't
    // use.
    auto warn = [&](const char* format, int a, int b) {
        if(!reported) fprintf(out, "%s\n", name ? name : "");
        reported = true;
        fprintf(out, format, a, b);
    };

    int line = 0, column = 0, opens = 0, closes = 0, match = 0;
    bool longBracket = false, dialogue = false;
    int previous = 0;
    int c;
    while((c = fgetc(in)) != EOF)
    {
        column++;
        if(c >= 128)
        {
            warn(" Warning: Non-ASCII character at line %i column %i.\n", line + 1, column);
            // The scan ends at the first such byte, as a single UTF-8 character would otherwise
            // give a warning for each of its bytes.
            break;
        }
        if(!dialogue && c == kKeyword[match])
        {
            // Once the whole keyword has been seen, dialogue holds until the line ends.
            if(++match == keywordLength) dialogue = true;
        }
        else
        {
            match = 0;
        }
        if(c == ']')
        {
            closes++;
            // The second bracket in a row closes the long string; a third or later one is
            // reported.
            if(closes == 2) longBracket = false;
            if(closes >= 3) warn(" Warning: Three R-brackets found on line %i.\n", line + 1, 0);
        }
        else
        {
            closes = 0;
        }
        if(c == '[')
        {
            opens++;
            // This state survives line ends, because a long bracket string may span several lines,
            // while the keyword state starts again on each.
            if(opens == 2) longBracket = true;
        }
        else
        {
            opens = 0;
        }
        if(c == '\r' || c == '\n')
        {
            closes = 0;
            dialogue = false;
            match = 0;
            line++;
            column = 0;
            // A line feed after a carriage return ends the same line.
            if(c == '\r')
            {
                // Consumes the line feed of a CR LF pair so the pair counts as one line. Any other
                // byte is put back for the next round.
                int next = fgetc(in);
                if(next == '\n') c = next;
                else if(next != EOF) ungetc(next, in);
            }
        }
        // Must run before previous is updated, since it asks whether the byte before the quote was
        // a backslash.
        if(c == '"' && previous != '\\' && longBracket && dialogue)
            warn(" Warning: Non-escaped quote found on line %i.\n", line + 1, 0);
        previous = c;
    }
    return reported;
}
