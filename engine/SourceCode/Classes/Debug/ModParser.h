// The mod report: reads a list of identifiers such as Item12 (a name part of
// letters, then a number part of digits) and reports, for every name part,
// the runs of numbers left unused below its highest one, so a modder can find
// free identifiers.
#pragma once

#include <cstdint>
#include <istream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class ModParser
{
public:
    // Longest name and number parts read; a line with a longer part is skipped.
    static constexpr size_t cxMaxNameLetters = 31;
    static constexpr size_t cxMaxNumberDigits = 31;
    // Numbers above this count as 0.
    static constexpr int32_t cxHighestNumber = 999999;

    // Reads the list at the path and writes the report to "ModOutput.txt";
    // nothing when either file cannot be opened.
    void ParseFile(const char* path);
    // The same, with the report going to the given file.
    void ParseFile(const char* path, const char* reportPath);

    // Reads identifier lines (lines already read add to the packs).
    void Read(std::istream& in);
    // The report text: "Namespace: NAME\n", then " Empty group: A to B\n" per gap.
    std::string Report() const;
    // Lines skipped because a part was too long.
    int GetSkippedLines() const { return mSkippedLines; }

private:
    struct Pack
    {
        std::string mName;
        int32_t mHighest = 0;
        std::set<int32_t> mUsed;
    };
    std::vector<Pack> mPacks;
    std::unordered_map<std::string, int> mPackByName; // by the exact name
    std::string mLastName;
    std::string mLastNumber;
    int mLastPack = -1;
    int mSkippedLines = 0;
};
