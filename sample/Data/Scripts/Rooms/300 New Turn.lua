-- Runs at each new turn: tells when the wight has caught up with Wren.
if(Actor_ExistsWithName("Wren") == false or Actor_ExistsWithName("Wight") == false) then return end
EM_PushEntity("Wren")
    local sRoom = Actor_GetProperty("CurrentRoom")
DL_PopActiveObject()
if(sRoom ~= "Null" and BL_IsPlayerPresent(sRoom)) then
    EM_PushEntity("Wight")
        local sWight = Actor_GetProperty("CurrentRoom")
    DL_PopActiveObject()
    if(sWight == sRoom) then BL_WriteToConsole("The wight has found you in the " .. sRoom .. ".") end
end
