-- Creates the player's walker, hands it to the active adventure level as the
-- controlled actor and puts it on the map's player start. The launch script
-- has loaded the walker's frames.
local sFrames = "Root/Images/Sprites/SampleWalker/"

-- Facings 0 to 7 run clockwise from north; the diagonals use the walk cycle
-- of the side they lean to. Each facing has four frames, walking and running.
local saFacingFrames = {"N", "E", "E", "E", "S", "W", "W", "W"}

TA_Create("Player")
    for iFacing = 0, 7 do
        for iFrame = 0, 3 do
            local sFrame = sFrames .. saFacingFrames[iFacing + 1] .. iFrame
            TA_SetProperty("Move Frame", iFacing, iFrame, sFrame)
            TA_SetProperty("Run Frame", iFacing, iFrame, sFrame)
        end
    end
    -- The 16x24 frame stands on the actor's 8x8 footprint.
    TA_SetProperty("Rendering Offsets", -4, -16)
    TA_SetProperty("Facing", 4)
    TA_SetProperty("Depth", 0)
    local iStartX, iStartY = AL_GetProperty("Player Start")
    TA_SetProperty("Position", iStartX, iStartY)
    local iPlayerID = TA_GetProperty("ID")
DL_PopActiveObject()

AL_SetProperty("Player Actor ID", iPlayerID)
