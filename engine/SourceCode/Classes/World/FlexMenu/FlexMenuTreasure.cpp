// The treasure report: a developer's count of the catalyst chests in every
// adventure map, written when the typed word is entered on a menu.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Files/AmberFileSystem.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// Must be lower case, because HandleCheatCode lowers the typed letter but compares it with this
// word as it stands.
const char* const FlexMenu::cxTreasureWord = "quietmarblehalls";
const char* const FlexMenu::cxTreasureReportName = "Treasure Results.txt";

namespace
{
constexpr int cxHealth = 0;
constexpr int cxAttack = 1;
// The order matches the indices of AdventureLevel::xCountCatalyst, with health at 0 and attack at
// 1. The totals loop pairs the two by position.
const char* const cxTotalLines[6] = {" Health %i\n", " Attack %i\n",   " Initiative %i\n",
                                     " Dodge %i\n",  " Accuracy %i\n", " Skill %i\n"};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder's name as the report shows it: from the last separator before
// the final one to the end, both separators kept ("/Forest/").
std::string MapNameOf(const std::string& folder)
{
    // The index is lowered before its first use, which skips the closing separator. "Maps/Forest/"
    // has 12 characters, so the search starts at 10, stops at 4 and returns "/Forest/". Text
    // shorter than two characters comes back whole.
    for(size_t i = folder.size() >= 2 ? folder.size() - 1 : 0; i-- > 0;)
        if(IsSeparator(folder[i])) return folder.substr(i);
    return folder;
}

void AppendLine(std::string& out, const char* format, const char* name, int count)
{
    // A line longer than the buffer is cut by snprintf instead of overrunning it.
    char line[512];
    snprintf(line, sizeof(line), format, name, count);
    out += line;
}

// Parses one map archive for its chests, raising the catalyst counters.
void ParseMapForTreasure(const std::string& archive)
{
    // The level and the archive reader live for this one map. What remains afterwards is the rise
    // in the static catalyst counters, which the caller measures.
    AdventureLevel level;
    AmberLumpManager lumps;
    // The flag is static and shared by other file users, so it is switched on for the Open call
    // alone and put back before the result is tested. A failed open therefore restores it too.
    const bool wasRAMLoading = VirtualFile::xUseRAMLoading;
    VirtualFile::xUseRAMLoading = true;
    const bool opened = lumps.Open(archive.c_str());
    VirtualFile::xUseRAMLoading = wasRAMLoading;
    if(!opened) return;
    level.ParseFile(&lumps);
    lumps.Close();
}
}

bool FlexMenu::HandleCheatCode(const char* keyName, int32_t& progress, int length, const char* word)
{
    if(!keyName || !word || progress < 0 || progress >= length) return false;
    // Only the first character of the key's name is compared, with capitals lowered first. A key
    // that does not match leaves progress where it was.
    char c = keyName[0];
    if(c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if(c != word[progress]) return false;
    progress++;
    // The last letter of the word is never needed: the report runs once
    // all the letters before it have been typed.
    if(progress < length - 1) return false;
    PlaySound("World|GetCatalyst");
    return true;
}

bool FlexMenu::WriteTreasureReport(const char* mapsFolder, const char* target)
{
    if(!mapsFolder || !target) return false;
    // The counters are static and would otherwise carry over from earlier parsing, so the totals
    // would include chests counted before this report.
    for(int32_t& count : AdventureLevel::xCountCatalyst) count = 0;

    std::string report = "[Map Data Listing]\n";
    AmberFileSystem listing;
    listing.SetRecursiveFlag(true);
    listing.ScanDirectory(mapsFolder);
    for(int i = 0; i < listing.GetTotalEntries(); i++)
    {
        FileInfo* entry = listing.GetEntry(i);
        if(!entry || !entry->mPath || !entry->mIsDirectory) continue;
        std::string folder = entry->mPath;
        // The listing's own parent entry names no map.
        if(folder.size() >= 2 && folder.compare(folder.size() - 2, 2, "..") == 0) continue;
        if(!folder.empty() && !IsSeparator(folder.back())) folder += '/';

        const std::string archive = folder + "MapData.alf";
        // Opening the archive for reading serves only to see whether it exists. Folders without
        // map data are passed over before a level is built for them.
        FILE* probe = fopen(archive.c_str(), "rb");
        if(!probe) continue;
        fclose(probe);

        // The counters run on across maps, so a map's own share is the difference. If health
        // stands at 3 before parsing and 5 after, the line reports 2. Maps that add nothing get no
        // line, and the other four kinds appear in the totals alone.
        const int health = AdventureLevel::xCountCatalyst[cxHealth];
        const int attack = AdventureLevel::xCountCatalyst[cxAttack];
        ParseMapForTreasure(archive);
        const std::string name = MapNameOf(folder);
        if(AdventureLevel::xCountCatalyst[cxHealth] > health)
            AppendLine(report, "%s contains %i health catalysts.\n", name.c_str(),
                       AdventureLevel::xCountCatalyst[cxHealth] - health);
        if(AdventureLevel::xCountCatalyst[cxAttack] > attack)
            AppendLine(report, "%s contains %i attack catalysts.\n", name.c_str(),
                       AdventureLevel::xCountCatalyst[cxAttack] - attack);
    }

    report += "\n[Catalyst Counts]\n";
    for(int i = 0; i < 6; i++)
    {
        char line[64];
        snprintf(line, sizeof(line), cxTotalLines[i], AdventureLevel::xCountCatalyst[i]);
        report += line;
    }

    int error = 0;
    // The report is built fully in memory and handed over in one piece, so a failure during the
    // scan cannot leave a half-written report behind.
    if(!SafeFileWrite::WriteWhole(target, report.data(), report.size(), &error))
    {
        fprintf(stderr, "FlexMenu: Error, the treasure report \"%s\" could not be written: %s\n", target,
                strerror(error));
        return false;
    }
    fprintf(stderr, "FlexMenu: Treasure report written to \"%s\".\n", target);
    return true;
}

void FlexMenu::CountTreasures()
{
    // Without a configured path the scan falls back to "/Maps/". The result of the report is not
    // needed here, since WriteTreasureReport logs both outcomes itself.
    const char* adventure = DataLibrary::GetGamePath("Root/Paths/System/Startup/sDebugAdventurePath");
    const std::string maps = std::string(adventure ? adventure : "") + "/Maps/";
    WriteTreasureReport(maps.c_str(), cxTreasureReportName);
}
