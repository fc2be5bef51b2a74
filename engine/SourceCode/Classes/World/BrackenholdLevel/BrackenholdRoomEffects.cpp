// The effects laid on a room. The room's list is their only owner: the
// entity manager never holds them, so an effect is deleted exactly once,
// by the pulse that ends it or by the room's own end.
#include "Classes/Effects/RootEffect.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include <algorithm>
#include <strings.h>

void BrackenholdRoom::RegisterEffect(RootEffect* effect)
{
    if(!effect || std::find(mEffects.begin(), mEffects.end(), effect) != mEffects.end()) return;
    mEffects.push_back(effect);
    ReconstituteInventory();
}

RootEffect* BrackenholdRoom::GetEffect(int slot) const
{
    if(slot < 0 || slot >= GetEffectsTotal()) return nullptr;
    return mEffects[static_cast<size_t>(slot)];
}

bool BrackenholdRoom::IsEffectPresent(const char* displayName) const
{
    if(!displayName) return false;
    for(RootEffect* effect : mEffects)
    {
        const char* name = effect->GetDisplayName();
        if(name && !strcasecmp(name, displayName)) return true;
    }
    return false;
}

void BrackenholdRoom::EffectPulse()
{
    // The scripts may lay new effects here while they run: those wait for
    // the next pulse. The list in hand is the one of this pulse.
    // One effect at a time: its pulse, then, when that ended it, its end
    // script, before the next effect pulses.
    // An end may have changed the floor (its script ran), so the grouped
    // ground list is brought up to date once any effect went.
    const std::vector<RootEffect*> pulsing = mEffects;
    bool anyEnded = false;
    for(RootEffect* effect : pulsing)
    {
        effect->Update();
        if(!effect->GetSelfDestruct()) continue;
        effect->RespondToSelfDestruct();
        mEffects.erase(std::remove(mEffects.begin(), mEffects.end(), effect), mEffects.end());
        delete effect;
        anyEnded = true;
    }
    if(anyEnded) ReconstituteInventory();
}
