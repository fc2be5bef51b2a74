-- Runs at each new turn: says where Wren and the wight stand, and when the
-- wight has caught up with her. The room effects take their turn first.
BL_RunEffectPulse()
if(Actor_ExistsWithName("Wren") == false or Actor_ExistsWithName("Wight") == false) then return end
local function fnRoomOf(sName)
    EM_PushEntity(sName)
        local sRoom = Actor_GetProperty("CurrentRoom")
    DL_PopActiveObject()
    return sRoom
end
local sRoom = fnRoomOf("Wren")
local sWight = fnRoomOf("Wight")
if(sRoom == "Null") then return end
Debug_ForcePrint("Sample game: Wren is in the " .. sRoom .. ", the wight in the " .. sWight .. ".\n")
if(sWight == sRoom and BL_IsPlayerPresent(sRoom)) then
    BL_WriteToConsole("The wight has found you in the " .. sRoom .. ".")
end
