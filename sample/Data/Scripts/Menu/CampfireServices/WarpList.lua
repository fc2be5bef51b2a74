-- Where the warp can take the party: run each time the menu enters campfire
-- mode, after the region list was emptied, with the level's name. The meadow
-- has two campfires; the list offers the one the party is not standing at.
-- Destinations are in the pixels of the meadow's map picture (4 to a world pixel).
local sLevel = LM_GetScriptArgument(0)
if(sLevel ~= "SampleMeadow") then
    return
end
AM_SetProperty("Clear Region Images")
AM_SetProperty("Register Warp Region Image", "Meadow", "Root/Images/AdventureUI/CampfireServices/Meadow")
local iX = 0
if(fnCampfirePushLeader()) then
    iX = TA_GetProperty("Position")
    DL_PopActiveObject()
end
-- The campfire the party stands at is noted in the game's variables, so that
-- a save made here wakes the party by it (the meadow's constructor reads it).
local sHere, iHereX, iHereY = "Gate", 64, 96
if(iX >= 224) then
    sHere, iHereX, iHereY = "East", 384, 160
    AM_SetProperty("Register Warp Destination", "Meadow", "Gate Campfire", "Gate", "SampleMeadow", "None", 64 * 4, 96 * 4)
else
    AM_SetProperty("Register Warp Destination", "Meadow", "East Campfire", "East", "SampleMeadow", "None", 384 * 4, 160 * 4)
end
for sAxis, iValue in pairs({X = iHereX, Y = iHereY}) do
    local sVar = "Root/Variables/Sample/Campfire/iSaved" .. sAxis
    VM_SetVar(sVar, "N", iValue)
    VM_SetSaveFlag(sVar, true)
end
Debug_ForcePrint("Sample game: the campfire menu opens at the " .. sHere .. " campfire.\n")
