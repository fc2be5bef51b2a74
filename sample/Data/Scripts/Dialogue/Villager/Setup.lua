-- The meadow's villager: stands on the map's "VillagerSpot" and talks when the
-- player walks up and presses Activate. It wears its own blue cloak.
local sFrames = "Root/Images/Sprites/SampleVillager/"
local saFacingFrames = {"N", "E", "E", "E", "S", "W", "W", "W"}

TA_CreateUsingPosition("Villager", "VillagerSpot")
    for iFacing = 0, 7 do
        for iFrame = 0, 3 do
            TA_SetProperty("Move Frame", iFacing, iFrame, sFrames .. saFacingFrames[iFacing + 1] .. iFrame)
        end
    end
    TA_SetProperty("Rendering Offsets", -4, -16)
    TA_SetProperty("Facing", 4)
    TA_SetProperty("Depth", 0)
    TA_SetProperty("Activation Script", "Data/Scripts/Dialogue/Villager/Talk.lua")
DL_PopActiveObject()
