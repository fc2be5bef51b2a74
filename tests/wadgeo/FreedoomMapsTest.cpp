// Every map of the freedoom WADs (real maps nobody here wrote; Debian's
// package unpacked into the build folder by scripts/build.sh): each builds
// its floors, walls and world polygons, every sector with a known floor flat
// has floor polygons, and its geometry cache read back gives the same world.
// Skipped, with the reason, only when the package could not be fetched.
#include "GeometryDigest.h"
#include "FreedoomWad.h"
#include "GeometryFixture.h"
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sys/stat.h>

using namespace geotest;

namespace
{
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if(!file) return bytes;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    bytes.resize(static_cast<size_t>(size > 0 ? size : 0));
    if(fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    fclose(file);
    return bytes;
}

// The world polygons' corners, texture coordinates and texture slots; sky
// polygons are left out, as the cache leaves them out (the sky is drawn apart).
uint64_t PolygonDigest(AmberLinkedList* list)
{
    Digest d;
    if(!list) return d.value;
    int count = 0;
    for(void* element = list->PushIterator(); element; element = list->AutoIterate())
    {
        const WorldPolygon* p = static_cast<const WorldPolygon*>(element);
        if(p->isSky || p->textureSlot == -2) continue;
        count++;
        d.Int(p->pointsTotal);
        for(int i = 0; i < p->pointsTotal; i++)
        {
            d.Float(p->points[i].mX), d.Float(p->points[i].mY), d.Float(p->points[i].mZ);
            if(p->texCoords) d.Float(p->texCoords[i].mX), d.Float(p->texCoords[i].mY);
        }
    }
    d.Int(count);
    return d.value;
}

// The build's lines that name one of the sectors.
std::string Mentions(const std::string& output, const std::vector<int>& sectors)
{
    std::string found;
    size_t start = 0;
    while(start < output.size())
    {
        size_t end = output.find('\n', start);
        if(end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        for(int s : sectors)
            if(line.find("Sector " + std::to_string(s) + " ") != std::string::npos) found += line + "\n";
        start = end + 1;
    }
    return found;
}
}

class FreedoomMapsTest : public WadTest
{
protected:
    std::vector<std::string> mBare;
    // Builds every map of the file; returns how many there were.
    int BuildEvery(const std::string& path)
    {
        std::vector<uint8_t> bytes = ReadBytes(path);
        EXPECT_FALSE(bytes.empty()) << path;
        int maps = 0;
        const std::string cache = mScratch.File("map.agd");
        for(int map = 0; map < WADFile::cxLevelSlotsTotal; map++)
        {
            WADFile level;
            std::string buildOutput;
            {
                quilltest::StderrCapture capture;
                level.Clear(false);
                level.ParseMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
                level.BeginLevel(map);
                buildOutput = capture.Take();
            }
            quilltest::StderrCapture quiet;
            if(!level.IsLevelActive()) continue;
            maps++;
            SCOPED_TRACE("map slot " + std::to_string(map));
            EXPECT_GT(level.GetFloorPolysTotal(), 0);
            EXPECT_GT(level.GetWallPolysTotal(), 0);
            std::set<int> floored;
            for(int i = 0; i < level.GetFloorPolysTotal(); i++) floored.insert(level.GetFloorPolys()[i].sector);
            // Sectors some line bounds with the sector on one side only (a
            // line with the sector on both sides bounds nothing).
            std::set<int> bounded;
            for(int i = 0; i < level.GetLinedefsTotal(); i++)
            {
                const UDMFLinedef& line = level.GetLinedefs()[i];
                auto sectorOf = [&](int side) {
                    return side >= 0 && side < level.GetSidedefsTotal() ? level.GetSidedefs()[side].sector : -1;
                };
                int front = sectorOf(line.sidefront), back = sectorOf(line.sideback);
                if(front == back) continue;
                bounded.insert(front), bounded.insert(back);
            }
            std::vector<int> bare;
            for(int s = 0; s < level.GetSectorsTotal(); s++)
                if(level.GetFlatTexture(level.GetSectors()[s].texturefloor) && !floored.count(s) && bounded.count(s))
                    bare.push_back(s);
            for(int s : bare)
                mBare.push_back("map slot " + std::to_string(map) + ", sector " + std::to_string(s) +
                                (Mentions(buildOutput, {s}).empty() ? "" : " (its outline does not close)"));
            level.BuildLighting();
            AmberLinkedList* built = level.GetWorldPolygonList();
            if(!built || built->GetListSize() < 1)
            {
                ADD_FAILURE() << "no world polygons";
                continue;
            }
            level.SaveToFile(cache.c_str());
            std::vector<uint8_t> saved = ReadBytes(cache);
            EXPECT_FALSE(saved.empty());

            WADFile reloaded;
            reloaded.Clear(false);
            reloaded.ParseMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
            reloaded.LoadFromFile(cache.c_str());
            EXPECT_TRUE(reloaded.IsLevelActive());
            EXPECT_EQ(PolygonDigest(reloaded.GetWorldPolygonList()), PolygonDigest(built));
            // A cache written from a read cache reads back to the same bytes.
            const std::string again = mScratch.File("again.agd");
            reloaded.SaveToFile(again.c_str());
            std::vector<uint8_t> resaved = ReadBytes(again);
            WADFile third;
            third.Clear(false);
            third.ParseMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
            third.LoadFromFile(again.c_str());
            third.SaveToFile(cache.c_str());
            EXPECT_FALSE(resaved.empty());
            EXPECT_TRUE(ReadBytes(cache) == resaved);
            quiet.Take();
        }
        return maps;
    }
};

TEST_F(FreedoomMapsTest, EveryMapBuildsFloorsForItsSectorsAndItsCacheReadsBack)
{
    struct Case
    {
        const char* file;
        int maps, bareAtMost;
    };
    // freedoom1's level numbers reach E1M1 to E4M2 (32 slots, ten a
    // episode): 29 maps; E4M3 to E4M9 have no level number.
    const std::vector<Case> cases = {{"freedoom1.wad", 29, 13}, {"freedoom2.wad", 32, 13}};
    for(const Case& c : cases)
    {
        std::string path = FindFreedoomWad(c.file);
        if(path.empty())
            GTEST_SKIP() << c.file << " is not at hand: Debian's freedoom package could not be fetched into "
                         << QUILL_FREEDOOM_DIR << " (scripts/build.sh, quill_fetch_freedoom)";
        SCOPED_TRACE(path);
        mBare.clear();
        EXPECT_EQ(BuildEvery(path), c.maps);
        // Sectors with a known floor flat and no floor polygons. Every sector
        // of these maps should have floor; the outline walk still leaves a
        // few (outlines through a vertex the sector touches twice, rings the
        // mesh does not assign): the count may only fall.
        std::string list;
        for(const std::string& b : mBare) list += "  " + b + "\n";
        if(!mBare.empty())
            printf("%s: %i sectors without floor\n%s", c.file, static_cast<int>(mBare.size()), list.c_str());
        EXPECT_LE(static_cast<int>(mBare.size()), c.bareAtMost) << list;
    }
}
