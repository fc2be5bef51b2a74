// The lump directory with its level slots, and the map records of the active
// level (run by WADFile.cpp).
#pragma once

#include "Classes/World/WADFile/WadStructures.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct WadDirectory
{
    static constexpr int cxLevelSlotsTotal = 32;

    uint8_t mIsReady = 0;
    int32_t mLumpsTotal = 0;
    WAD_Directory_Entry* mLumps = nullptr;
    int32_t mLevelSlotsTotal = cxLevelSlotsTotal;
    WAD_LevelSlot mLevelSlots[cxLevelSlotsTotal];
    uint8_t mIsLevelActive = 0;
    // The slot of the level last activated, or -1.
    int32_t mActiveLevel = -1;
    // The first lump outside the flats of each lower-cased name, made when
    // first asked for and forgotten whenever the directory changes.
    std::unordered_map<std::string, int> mNonFlatNames;
    bool mNonFlatNamesMade = false;
    // The bytes of every file read into the directory, whole: each lump's
    // data lies inside one of them (no lump is copied out).
    std::vector<std::shared_ptr<const uint8_t>> mFiles;

    void ForgetNames()
    {
        mNonFlatNames.clear();
        mNonFlatNamesMade = false;
    }
    // Frees the directory and lets go of the files' bytes.
    void Release();
    void ClearLevelSlots();
};

// The UDMF-shaped records of the active level, from a classic map or a text map.
struct WadMap
{
    int32_t mLinedefsTotal = 0;
    UDMFLinedef* mLinedefs = nullptr;
    int32_t mSidedefsTotal = 0;
    UDMFSidedef* mSidedefs = nullptr;
    int32_t mVerticesTotal = 0;
    UDMFVertex* mVertices = nullptr;
    int32_t mSectorsTotal = 0;
    UDMFSector* mSectors = nullptr;

    void Release();
};
