-- The wight's turn: one step along the shortest way to Wren's room, or a
-- wait when it is already there.
EM_PushEntity("Wren")
    local sRoom = Actor_GetProperty("CurrentRoom")
DL_PopActiveObject()
local iStep = Actor_GetProperty("Instruction To Path To", sRoom)
if(iStep == -1) then
    Actor_FlagTurnComplete()
else
    Actor_SetProperty("Instruction", iStep)
end
