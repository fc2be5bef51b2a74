// The line merge as the engine first did it, kept as the reference the
// build is checked against: ends filed in hash maps of vectors and the
// candidates in an ordered set. It gives what walking the line list from its
// head after every change gives (checked against that walk on small grids).
#pragma once

#include "Classes/World/AdventureLevel/RayCollisionEngine.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

namespace raymergereference
{
// A line end of one angle, compared exactly (0 and -0 are the same).
struct EndKey
{
    uint32_t mAngle;
    uint32_t mX;
    uint32_t mY;
    bool operator==(const EndKey& other) const { return mAngle == other.mAngle && mX == other.mX && mY == other.mY; }
};

struct EndKeyHash
{
    size_t operator()(const EndKey& k) const
    {
        uint64_t h = k.mAngle * 0x9E3779B97F4A7C15ull;
        h ^= (k.mX + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2));
        h ^= (k.mY * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2));
        return static_cast<size_t>(h);
    }
};

inline uint32_t Bits(float v)
{
    // -0 equals 0, so this turns it into +0; otherwise ends that compare equal as floats would get
    // different keys.
    if(v == 0.0f) v = 0.0f;
    uint32_t out;
    memcpy(&out, &v, 4);
    return out;
}

inline EndKey KeyOf(float angle, float x, float y) { return EndKey{Bits(angle), Bits(x), Bits(y)}; }

using EndMap = std::unordered_map<EndKey, std::vector<int>, EndKeyHash>;

inline void AddTo(EndMap& map, const EndKey& key, int id) { map[key].push_back(id); }

// The key must be the one the id was filed under. Emptied entries are erased, and an id that is
// not found changes nothing.
inline void RemoveFrom(EndMap& map, const EndKey& key, int id)
{
    auto found = map.find(key);
    if(found == map.end()) return;
    std::vector<int>& ids = found->second;
    for(size_t i = 0; i < ids.size(); i++)
    {
        if(ids[i] == id)
        {
            ids.erase(ids.begin() + static_cast<long>(i));
            break;
        }
    }
    if(ids.empty()) map.erase(found);
}

// best carries over between calls, with a negative value meaning none yet, so several lookups in a
// row yield the lowest id above self across them.
inline void MinOtherAbove(const EndMap& map, const EndKey& key, int self, int& best)
{
    auto found = map.find(key);
    if(found == map.end()) return;
    for(int id : found->second)
        if(id > self && (best < 0 || id < best)) best = id;
}

// Takes the lowest candidate K, finds the lowest higher line J that shares an end at the same
// angle, and folds J into K's slot. Each pass either drops a candidate or kills at least one line,
// so the loop ends.
inline void HashedMerge(std::vector<RCELine>& lines)
{
    const int n = static_cast<int>(lines.size());
    std::vector<bool> alive(static_cast<size_t>(n), true);
    EndMap begins;
    EndMap ends;
    begins.reserve(static_cast<size_t>(n));
    ends.reserve(static_cast<size_t>(n));
    std::set<int> candidates;
    for(int i = 0; i < n; i++)
    {
        AddTo(begins, KeyOf(lines[i].mAngle, lines[i].mX1, lines[i].mY1), i);
        AddTo(ends, KeyOf(lines[i].mAngle, lines[i].mX2, lines[i].mY2), i);
        candidates.insert(candidates.end(), i);
    }

    auto unfile = [&](int id) {
        RemoveFrom(begins, KeyOf(lines[id].mAngle, lines[id].mX1, lines[id].mY1), id);
        RemoveFrom(ends, KeyOf(lines[id].mAngle, lines[id].mX2, lines[id].mY2), id);
    };

    while(!candidates.empty())
    {
        const int k = *candidates.begin();
        // Merged lines stay in the set until they come up here.
        if(!alive[k])
        {
            candidates.erase(candidates.begin());
            continue;
        }
        RCELine& K = lines[k];
        const EndKey kb = KeyOf(K.mAngle, K.mX1, K.mY1);
        const EndKey ke = KeyOf(K.mAngle, K.mX2, K.mY2);
        int j = -1;
        MinOtherAbove(begins, kb, k, j);
        MinOtherAbove(ends, ke, k, j);
        MinOtherAbove(ends, kb, k, j);
        MinOtherAbove(begins, ke, k, j);
        if(j < 0)
        {
            // K is only set aside: a later merge that produces a matching end puts it back.
            candidates.erase(candidates.begin());
            continue;
        }

        RCELine& J = lines[j];
        // Both must be unfiled before K's coordinates change, because unfile rebuilds the keys
        // from the current ones.
        unfile(k);
        unfile(j);
        alive[j] = false;
        bool removeK = false;
        if(J.mX1 == K.mX1 && J.mY1 == K.mY1)
        {
            // Identical lines cancel, so neither survives.
            if(J.mX2 == K.mX2 && J.mY2 == K.mY2) removeK = true;
            else
            {
                // With a shared start the common stretch cancels: K (0,0)-(1,0) and J (0,0)-(3,0)
                // leave K as (3,0)-(1,0).
                K.mX1 = J.mX2;
                K.mY1 = J.mY2;
            }
        }
        else if(J.mX2 == K.mX2 && J.mY2 == K.mY2)
        {
            K.mX2 = J.mX1;
            K.mY2 = J.mY1;
        }
        else if(J.mX2 == K.mX1 && J.mY2 == K.mY1)
        {
            // The same line running the other way cancels too.
            if(J.mX1 == K.mX2 && J.mY1 == K.mY2) removeK = true;
            else
            {
                K.mX1 = J.mX1;
                K.mY1 = J.mY1;
            }
        }
        else
        {
            // Only J starting at K's end is left: K (0,0)-(1,0) and J (1,0)-(2,0) become
            // (0,0)-(2,0).
            K.mX2 = J.mX2;
            K.mY2 = J.mY2;
        }

        if(removeK)
        {
            alive[k] = false;
            // Nothing has been inserted since k was read, so it is still the first element.
            candidates.erase(candidates.begin());
            continue;
        }

        // K's new ends may give it, or lines already there, a new partner.
        const EndKey nb = KeyOf(K.mAngle, K.mX1, K.mY1);
        // K is unfiled during this lookup, so only other lines are found. K itself was never taken
        // out of the candidates and is tried again, after any lower id added here.
        const EndKey ne = KeyOf(K.mAngle, K.mX2, K.mY2);
        for(const EndKey& key : {nb, ne})
        {
            for(EndMap* map : {&begins, &ends})
            {
                auto found = map->find(key);
                if(found == map->end()) continue;
                for(int id : found->second) candidates.insert(id);
            }
        }
        AddTo(begins, nb, k);
        AddTo(ends, ne, k);
    }

    size_t out = 0;
    // Survivors keep their order; out never passes i, so no line is overwritten before it is read.
    for(int i = 0; i < n; i++)
        if(alive[i]) lines[out++] = lines[i];
    lines.resize(out);
}
}
