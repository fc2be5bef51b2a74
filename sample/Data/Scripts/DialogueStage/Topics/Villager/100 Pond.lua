-- The villager on the pond; what is said depends on the topic's level (kept in
-- a script variable beside the topic, which has no reader for scripts).
local iLevel = VM_GetVar("Root/Variables/Sample/Villager/iPondTopic", "N")
if(iLevel < 1) then iLevel = 1 end
Debug_ForcePrint("Sample game: the villager's pond topic is at level " .. math.floor(iLevel) .. ".\n")
WD_SetProperty("Major Sequence", true)
WD_SetProperty("Actor In Slot", 0, "Villager", "Neutral")
if(iLevel >= 2) then
    WD_SetProperty("Append", "Villager: Since we spoke the glow comes every night.[BLOCK] Mind the water!")
else
    WD_SetProperty("Append", "Villager: It glowed green, like a lantern under the water.")
end
WD_SetProperty("Activate Topics After Dialogue", "Villager")
