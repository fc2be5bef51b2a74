/*
 * Holds the index-checked access and the arithmetic for one group of statistics, in which a bad
 * index reads as 0 and writes nothing.
 */
#include "Classes/AdvCombat/CombatStatistics.h"

void CombatStatistics::Zero()
{
    for(int i = 0; i < STATS_TOTAL; i++) mValues[i] = 0;
}

int CombatStatistics::GetStatByIndex(int index) const
{
    if(index < 0 || index >= STATS_TOTAL) return 0;
    return mValues[index];
}

void CombatStatistics::SetStatByIndex(int index, int value)
{
    if(index < 0 || index >= STATS_TOTAL) return;
    mValues[index] = value;
}

void CombatStatistics::AddStatistics(CombatStatistics other)
{
    // Sums wrap like the 32-bit values they are rather than overflowing.
    for(int i = 0; i < STATS_TOTAL; i++)
    {
        // Adding 1 to 2147483647 gives -2147483648, since the sum is made unsigned and then
        // converted back.
        mValues[i] = static_cast<int32_t>(static_cast<uint32_t>(mValues[i]) + static_cast<uint32_t>(other.mValues[i]));
    }
}

void CombatStatistics::ClampStatistics()
{
    if(mValues[STATS_HPMAX] < 1) mValues[STATS_HPMAX] = 1;
}
