-- Dresses the player's walker in a costume. Arguments: the costume's name
-- (the costume screen shows it under the walker), the folder of its walk
-- frames, then the frame names of the four facings, north, east, south, west.
local sName = LM_GetScriptArgument(0)
local sFrames = LM_GetScriptArgument(1)
local saFacings = {}
for i = 1, 4 do
    saFacings[i] = LM_GetScriptArgument(1 + i)
end
VM_SetVar("Root/Variables/Sample/Campfire/sCostume", "S", sName)
-- The sample's campfire services script finds the party leader.
if(fnCampfirePushLeader == nil or fnCampfirePushLeader() == false) then
    return
end
-- Facings 0 to 7 run clockwise from north; the diagonals use the side they lean to.
local iaSide = {1, 2, 2, 2, 3, 4, 4, 4}
    for iFacing = 0, 7 do
        for iFrame = 0, 3 do
            local sFrame = sFrames .. saFacings[iaSide[iFacing + 1]] .. iFrame
            TA_SetProperty("Move Frame", iFacing, iFrame, sFrame)
            TA_SetProperty("Run Frame", iFacing, iFrame, sFrame)
        end
    end
DL_PopActiveObject()
