-- The wight's turn: it attacks Wren when it finds her in its room and is
-- hostile to her, or else takes one step along the shortest way to her room
-- (a wait when there is none). A stunned wight never gets here: it lies still.
if(Actor_ExistsWithName("Wren") == false) then
    Actor_FlagTurnComplete()
    return
end
EM_PushEntity("Wren")
    local iWren = RE_GetID()
    local sRoom = Actor_GetProperty("CurrentRoom")
DL_PopActiveObject()
local iSelf = RE_GetID()
if(sRoom ~= "Null" and sRoom == Actor_GetProperty("CurrentRoom") and Actor_IsXHostileToY(iSelf, iWren)) then
    LM_ExecuteScript(gsRoomsRoot .. "420 Strike.lua", iWren)
    Actor_FlagTurnComplete()
    return
end
local iStep = -1
if(sRoom ~= "Null") then iStep = Actor_GetProperty("Instruction To Path To", sRoom) end
if(iStep == -1) then
    Actor_FlagTurnComplete()
else
    Actor_SetProperty("Instruction", iStep)
end
