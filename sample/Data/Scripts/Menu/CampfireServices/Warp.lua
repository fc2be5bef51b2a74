-- Warps the party to the campfire the warp screen named (its one argument),
-- one tile below the fire, facing it.
local zaFires = {Gate = {64, 96}, East = {384, 160}}
local sTarget = LM_GetScriptArgument(0)
local zFire = zaFires[sTarget]
if(zFire == nil) then
    Debug_ForcePrint("Warp: no campfire called " .. tostring(sTarget) .. ".\n")
    return
end
AL_SetProperty("Reposition Party", zFire[1], zFire[2] + 16, 0)
VM_SetVar("Root/Variables/Sample/Campfire/sWarpedTo", "S", sTarget)
