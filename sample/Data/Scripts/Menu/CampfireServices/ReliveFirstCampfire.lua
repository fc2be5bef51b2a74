-- The scene "The First Campfire", played again: the meadow glows amber for
-- three quarters of a second and fades back. The one argument is the scene's
-- name; each showing is counted.
local sCount = "Root/Variables/Sample/Campfire/iRelived"
VM_SetVar(sCount, "N", VM_GetVar(sCount, "N") + 1)
Debug_ForcePrint("Relive: " .. tostring(LM_GetScriptArgument(0)) .. "\n")
AL_SetProperty("Activate Fade", 45, 0, false, 1.0, 0.6, 0.2, 0.0, 1.0, 0.6, 0.2, 0.6)
