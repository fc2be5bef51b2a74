// Shared set-up of the generator tests: a clean global record, the shared
// noise object, fresh generator statics, and helpers that run the steps and
// read the grid back.
#pragma once

#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "CoreClasses/Noise/QuillmossPerlin.h"
#include "Global/Global.h"
#include "Managers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gentest
{
class GeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManagers.emplace(quilltest::Managers::Record::Fresh);
        AdventureLevelGenerator::ResetStatics();
        mManagers->AtEnd(&AdventureLevelGenerator::ResetStatics);
        mManagers->Own(QuillmossPerlin::xgStatic, new QuillmossPerlin());
    }
    void TearDown() override { mManagers.reset(); }

    // A generator with the seed, run up to the step.
    static std::unique_ptr<AdventureLevelGenerator> Generate(uint32_t seed, int step)
    {
        std::unique_ptr<AdventureLevelGenerator> generator(new AdventureLevelGenerator());
        generator->SetSeed(seed);
        generator->RunStepsTo(step);
        return generator;
    }

    // Installed from SetUp to TearDown, over a zeroed record.
    std::optional<quilltest::Managers> mManagers;
};

// The grid as text, one character per tile, column by column: '.' floor,
// 'o' pit, '#' wall; a dug tile is upper-case ('D' floor).
inline std::string GridText(const AdventureLevelGenerator& g)
{
    std::string text;
    for(int x = 0; x < g.GetWidth(); x++)
        for(int y = 0; y < g.GetHeight(); y++)
        {
            const ALGTile* t = g.GetTile(x, y);
            char c = t->IsFloorTile() ? (t->mDug ? 'D' : '.') : (t->IsPitTile() ? 'o' : '#');
            text.push_back(c);
        }
    return text;
}

// Tiles reachable from (x, y) through floor, by our own flood fill.
inline std::vector<std::vector<bool>> ReachableFloor(const AdventureLevelGenerator& g, int x, int y)
{
    std::vector<std::vector<bool>> seen(g.GetWidth(), std::vector<bool>(g.GetHeight(), false));
    if(!g.GetTile(x, y) || !g.GetTile(x, y)->IsFloorTile()) return seen;
    std::vector<std::pair<int, int>> stack{{x, y}};
    seen[x][y] = true;
    while(!stack.empty())
    {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for(const auto& o : d)
        {
            int nx = cx + o[0], ny = cy + o[1];
            const ALGTile* t = g.GetTile(nx, ny);
            if(!t || seen[nx][ny] || !t->IsFloorTile()) continue;
            seen[nx][ny] = true;
            stack.push_back({nx, ny});
        }
    }
    return seen;
}
}
