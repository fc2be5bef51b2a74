-- A talk with the wanderer: the menu has hidden itself. The two arguments are
-- "Hello" and "IsFireside". The wanderer gives a hint on the standard output
-- and counts the talks.
local sCount = "Root/Variables/Sample/Campfire/iChats"
VM_SetVar(sCount, "N", VM_GetVar(sCount, "N") + 1)
local saHints = {"The stall by the fence buys what you carry.",
                 "Resting here brings the slime back to the path.",
                 "A second campfire burns in the east meadow; the warp takes you there."}
local iHint = math.floor(VM_GetVar(sCount, "N") - 1) % #saHints + 1
Debug_ForcePrint("Wanderer: " .. saHints[iHint] .. "\n")
