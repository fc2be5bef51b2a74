/*
 * Turns a list of identifiers into a report of unused number ranges. ParseFile opens both files,
 * lets Read sort each line's number into a pack for its name part, and writes out what Report
 * builds from those packs. Lines depend on the ones before them: a missing name or number is taken
 * from the last accepted line. Packs and skip counts stay in the object, so a second call adds to
 * the first and its report covers both inputs.
 */
#include "Classes/Debug/ModParser.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <strings.h>

namespace
{
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
}

void ModParser::Read(std::istream& in)
{
    std::string line;
    while(std::getline(in, line))
    {
        // A leading run of letters, then a run of digits; anything else ends the line.
        size_t i = 0;
        while(i < line.size() && IsLetter(static_cast<unsigned char>(line[i]))) i++;
        // Also the index where the digits start: "Item12 x" gives 4 letters and 2 digits, and the
        // rest is ignored.
        size_t letters = i;
        while(i < line.size() && IsDigit(static_cast<unsigned char>(line[i]))) i++;
        size_t digits = i - letters;
        if(letters > cxMaxNameLetters || digits > cxMaxNumberDigits)
        {
            // Skipping here leaves the remembered name and number alone, so the next line still
            // inherits from the last accepted one.
            mSkippedLines++;
            continue;
        }
        // A line such as "13" after "Item12" counts as Item 13.
        std::string name = letters ? line.substr(0, letters) : mLastName;
        // With no digits the earlier number stands: "Sword" after "Item12" counts as Sword 12.
        if(digits) mLastNumber = line.substr(letters, digits);

        int32_t number = 0;
        const char* first = mLastNumber.data();
        auto parsed = std::from_chars(first, first + mLastNumber.size(), number);
        // An empty number text, as on a first line without digits, fails to parse and counts as 0,
        // as does one too large for 32 bits. The upper limit also keeps the used + 1 in Report
        // from overflowing.
        if(parsed.ec != std::errc() || number < 0 || number > cxHighestNumber) number = 0;

        // The previous line's pack is kept while the name part stays the same
        // whatever its case; otherwise the list is searched by the exact name.
        if(mLastPack < 0 || strcasecmp(name.c_str(), mLastName.c_str()) != 0)
        {
            const std::string& key = name;
            auto found = mPackByName.find(key);
            mLastPack = found == mPackByName.end() ? -1 : found->second;
            if(mLastPack < 0)
            {
                Pack pack;
                pack.mName = name;
                pack.mHighest = number;
                mPacks.push_back(std::move(pack));
                // Packs are remembered by index, not by pointer, because push_back may move them
                // in memory.
                mLastPack = static_cast<int>(mPacks.size()) - 1;
                mPackByName[key] = mLastPack;
            }
        }
        mLastName = name;
        Pack& pack = mPacks[static_cast<size_t>(mLastPack)];
        // The set drops repeated numbers and keeps the rest in rising order, which the gap search
        // in Report relies on.
        pack.mUsed.insert(number);
        if(number > pack.mHighest) pack.mHighest = number;
    }
}

std::string ModParser::Report() const
{
    std::string report;
    char line[96];
    for(const Pack& pack : mPacks)
    {
        report += "Namespace: ";
        report += pack.mName;
        report += "\n";
        // The gaps between used numbers, from 0 up to the highest.
        int32_t next = 0;
        for(int32_t used : pack.mUsed)
        {
            if(used > pack.mHighest) break;
            // With 0, 3 and 4 used, 0 moves next to 1, then 3 gives the gap "1 to 2", and 4
            // follows on without one.
            if(used > next)
            {
                snprintf(line, sizeof(line), " Empty group: %i to %i\n", next, used - 1);
                report += line;
            }
            next = used + 1;
        }
    }
    return report;
}

void ModParser::ParseFile(const char* path) { ParseFile(path, "ModOutput.txt"); }

void ModParser::ParseFile(const char* path, const char* reportPath)
{
    if(!path || !reportPath) return;
    std::ifstream in(path);
    if(!in) return;
    // Opened only after the input has opened, because "w" empties an existing file: a wrong input
    // path leaves the earlier report intact.
    FILE* out = fopen(reportPath, "w");
    if(!out) return;
    Read(in);
    fputs("[Beginning Mod Parser Report]\n", stderr);
    if(mSkippedLines > 0)
        fprintf(stderr, "ModParser: %i lines skipped, a name part over %i letters or a number part over %i digits.\n",
                mSkippedLines, static_cast<int>(cxMaxNameLetters), static_cast<int>(cxMaxNumberDigits));
    std::string report = Report();
    fwrite(report.data(), 1, report.size(), out);
    fputs("[Conclude Mod Parser Report]\n", stderr);
    fclose(out);
}
