// The numbers that say how strong a combatant is: 25 signed statistics
// addressed by index. A combatant keeps seven groups of them (base, job,
// equipment, script, permanent and temporary effects, and the final sum); an
// item keeps one as the bonus it gives its wearer.
#pragma once

#include <cstdint>

// Indices of the statistics. Resistances run from protection to terrifying in
// the order of the damage types.
enum CombatStatisticIndex
{
    STATS_HPMAX = 0,
    STATS_MPMAX = 1,
    STATS_MPREGEN = 2,
    STATS_CPMAX = 3,
    STATS_FREE_SLOT = 4, // read by nothing in the engine; scripts may use it
    STATS_FREEACTIONS = 5,
    STATS_ATTACK = 6,
    STATS_INITIATIVE = 7,
    STATS_ACCURACY = 8,
    STATS_EVADE = 9,
    STATS_RESIST_START = 10,
    STATS_RESIST_PROTECTION = 10,
    STATS_RESIST_SLASHING = 11,
    STATS_RESIST_STRIKING = 12,
    STATS_RESIST_PIERCING = 13,
    STATS_RESIST_FLAMING = 14,
    STATS_RESIST_FREEZING = 15,
    STATS_RESIST_SHOCKING = 16,
    STATS_RESIST_CRUSADING = 17,
    STATS_RESIST_OBSCURING = 18,
    STATS_RESIST_BLEEDING = 19,
    STATS_RESIST_POISONING = 20,
    STATS_RESIST_CORRODING = 21,
    STATS_RESIST_TERRIFYING = 22,
    STATS_RESIST_END = 22,
    STATS_STUN_CAP = 23,
    STATS_TERRIFY = 24,
    STATS_TOTAL = 25,
};

struct CombatStatistics
{
    int32_t mValues[STATS_TOTAL];

    void Initialize() { Zero(); }
    void Zero();
    // 0 for an index outside 0-24.
    int GetStatByIndex(int index) const;
    // An index outside 0-24 is ignored.
    void SetStatByIndex(int index, int value);
    void SetHPMax(int value) { mValues[STATS_HPMAX] = value; }
    void SetInitiative(int value) { mValues[STATS_INITIATIVE] = value; }
    // Adds the other record's values, index by index.
    void AddStatistics(CombatStatistics other);
    // Maximum health is at least 1; nothing else is clamped.
    void ClampStatistics();
};
