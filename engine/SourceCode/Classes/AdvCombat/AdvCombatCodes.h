// The moments of a battle and the script codes each kind of combat script
// is run with at those moments.
//
// The turn flow names a moment with a response index (0 to 17). Each of the
// five kinds of script (combatant response, combatant AI, job, ability,
// effect) has its own row that turns the index into the code that kind
// expects; -1 means that kind is not called at that moment, except effects,
// which are run with every code, -1 included.
#pragma once

#include <cstdint>

namespace advcombat
{
// Response indexes: the moments of a battle.
constexpr int cxResponseCombatStart = 0;
constexpr int cxResponseTurnStart = 1;
constexpr int cxResponseActionStart = 2;
constexpr int cxResponseFreeActionGranted = 3;
constexpr int cxResponseActionEnd = 4;
constexpr int cxResponseTurnEnd = 5;
constexpr int cxResponseCombatEnd = 6;
constexpr int cxResponseAbilityExecuted = 7;
constexpr int cxResponseKnockoutFinished = 8;
constexpr int cxResponseBeforeApplication = 16;
constexpr int cxResponseAfterApplication = 17;
constexpr int cxResponseIndexTotal = 18;

// The five code rows, indexed by response index.
constexpr int32_t cxResponseCodes[cxResponseIndexTotal] = {1,  2,  3,  4,  5,  6,  7,  8,  -1,
                                                           -1, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr int32_t cxAICodes[cxResponseIndexTotal] = {0, 1, 2, 3, 4, 5, 7, 0, 6, -1, -1, -1, -1, -1, -1, -1, 8, 9};
constexpr int32_t cxJobCodes[cxResponseIndexTotal] = {5,  6,  7,  8,  9,  10, 11, 12, -1,
                                                      -1, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr int32_t cxAbilityCodes[cxResponseIndexTotal] = {2, 3, 4, 5,  6,  10, 11, 14, -1,
                                                          7, 8, 9, 13, 15, -1, -1, -1, -1};
constexpr int32_t cxEffectCodes[cxResponseIndexTotal] = {-1, 3,  4,  5,  6,  7, 8, -1, -1,
                                                         -1, -1, -1, -1, -1, 1, 2, -1, -1};

// The code of a row for a response index; -1 outside 0 to 17.
inline int32_t CodeFor(const int32_t (&row)[cxResponseIndexTotal], int index)
{
    return (index >= 0 && index < cxResponseIndexTotal) ? row[index] : -1;
}

// Code ranges each kind of script accepts through its response flags.
constexpr int cxCombatantResponseCodesTotal = 9; // 0-8
constexpr int cxAbilityCodesTotal = 17;          // 0-16
constexpr int cxJobCodesTotal = 13;              // 0-12

// Codes that are passed to a script directly rather than through a row.
constexpr int cxAbilityCombatStart = 2;    // combatant's combat start
constexpr int cxAbilityBuildTargets = 7;   // targeting: build the target clusters
constexpr int cxAbilityEnqueueTargets = 8; // queued as an event: build its target cluster
constexpr int cxAbilityExecute = 9;        // a queued event runs
constexpr int cxAbilityRefreshStats = 13;  // statistics refreshed for display
constexpr int cxAbilityPredict = 15;       // build the prediction boxes
constexpr int cxAbilityEventStart = 16;    // a queued event starts
constexpr int cxJobAssume = 1;             // the job is taken
constexpr int cxJobCombatStart = 5;        // combatant's combat start
constexpr int cxEffectCreated = 0;         // with the severity as second argument
constexpr int cxEffectApplyStats = 1;      // with the target's id as second argument
constexpr int cxEffectUnapplyStats = 2;    // with the target's id as second argument
}
