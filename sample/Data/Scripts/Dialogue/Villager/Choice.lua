-- What the villager says to the player's choice (the one argument): a fresh
-- page with the villager speaking again.
local sChoice = LM_GetScriptArgument(0)
Debug_ForcePrint("Sample game: the villager heard " .. sChoice .. ".\n")
WD_SetProperty("Clear")
if(sChoice == "Help") then
    WD_SetProperty("Actor Emotion", "Villager", "Happy")
    WD_SetProperty("Append", "Villager: Thank you! Mind the water, it is colder than it looks.")
else
    WD_SetProperty("Append", "Villager: Ah well.[SOFTBLOCK] Another day, then.")
end
-- Either answer gives the pond topic a new level; the topic menu opens once
-- this page is read.
VM_SetVar("Root/Variables/Sample/Villager/iPondTopic", "N", 2)
WD_SetProperty("Unlock Topic", "Pond", 2)
WD_SetProperty("Activate Topics After Dialogue", "Villager")
