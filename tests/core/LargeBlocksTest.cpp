// The large blocks a level build takes: each mapped block is aligned to
// 2 MiB, and a freed block of that size is kept and handed to the next to
// ask for one, as it was left (the system does not clear it again).
#include "Global/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
bool Aligned(const void* block) { return reinterpret_cast<uintptr_t>(block) % largeblocks::cxAlignment == 0; }

TEST(LargeBlocks, AFreedBlockOfTheAlignmentsSizeIsHandedToTheNextAsItWasLeft)
{
    // Both sizes map one alignment's worth.
    for(size_t bytes : {largeblocks::cxAlignment, largeblocks::cxMappedFrom + 4096})
    {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<uint8_t*>(largeblocks::Allocate(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(Aligned(block));
        memset(block, 0x5a, bytes);
        largeblocks::Free(block, bytes);
        auto* again = static_cast<uint8_t*>(largeblocks::Allocate(largeblocks::cxAlignment));
        EXPECT_EQ(again, block);
        EXPECT_EQ(again[0], 0x5a);
        EXPECT_EQ(again[bytes - 1], 0x5a);
        largeblocks::Free(again, largeblocks::cxAlignment);
    }
}

TEST(LargeBlocks, ManyBlocksFreedAndTakenAgainAreAlignedAndWhole)
{
    // More than are kept: the rest go back to the system and come anew.
    for(int round = 0; round < 2; round++)
    {
        std::vector<uint8_t*> blocks;
        for(int i = 0; i < 40; i++)
        {
            auto* block = static_cast<uint8_t*>(largeblocks::Allocate(largeblocks::cxAlignment));
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(Aligned(block));
            memset(block, i, largeblocks::cxAlignment);
            blocks.push_back(block);
        }
        for(size_t i = 0; i < blocks.size(); i++)
        {
            EXPECT_EQ(blocks[i][0], static_cast<uint8_t>(i));
            EXPECT_EQ(blocks[i][largeblocks::cxAlignment - 1], static_cast<uint8_t>(i)) << "no two share memory";
        }
        for(uint8_t* block : blocks) largeblocks::Free(block, largeblocks::cxAlignment);
    }
}
}
