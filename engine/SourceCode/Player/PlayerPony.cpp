#include "Player/PlayerPony.h"

#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Managers/System/ControlManager.h"

PlayerPony::PlayerPony()
{ mType = kTypePlayerPony; }

PlayerPony* PlayerPony::Fetch()
{
    EntityManager* manager = EntityManager::Fetch();
    return manager ? manager->GetPlayer() : nullptr;
}

void PlayerPony::Reset(const char* name)
{
    if(!name) return;
    mLastClick = {};
}

void PlayerPony::Update()
{
    if(!Actor::xAreControlsEnabled) return;
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    if(!level || level->GetType() != kTypeBrackenholdLevel) return;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    static const struct
    {
        const char* mControl;
        int mInstruction;
    } xKeys[] = {
        {"Enter", kInstructionSkip}, {"Up", kInstructionNorth},   {"Right", kInstructionEast},
        {"Down", kInstructionSouth}, {"Left", kInstructionWest},  {"UpLevel", kInstructionUp},
        {"DnLevel", kInstructionDown},
    };
    for(const auto& key : xKeys)
    {
        if(!controls->IsFirstPress(key.mControl)) continue;
        Actor::xInstruction = key.mInstruction;
        return;
    }
    // A click on the navigation pad's lit buttons.
    float mouseX = 0.0f, mouseY = 0.0f, mouseZ = 0.0f;
    controls->GetMouseCoordsF(mouseX, mouseY, mouseZ);
    const int pad = level->HandlePadMouse(controls->IsFirstPress("MouseLft"), controls->IsFirstRelease("MouseLft"),
                                          mouseX, mouseY);
    if(pad != -1) Actor::xInstruction = pad;
}
