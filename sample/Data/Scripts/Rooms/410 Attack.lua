-- Wren's attack, offered in the context menu on an actor in her room that is
-- hostile to her. Called with 0 to name the command, 1 to judge a target and
-- 2 when she strikes.
local iCall = LM_GetScriptArgument(0, "N")
if(iCall == 0) then
    CO_SetProperty("Name", "Attack")
    return
end
CO_PushCaller()
    local iCaller = RE_GetID()
    local sRoom = Actor_GetProperty("CurrentRoom")
DL_PopActiveObject()
CO_PushTarget()
    local iTarget = RE_GetID()
    local sTargetRoom = Actor_GetProperty("CurrentRoom")
DL_PopActiveObject()
if(iCall == 1) then
    if(sRoom ~= "Null" and sRoom == sTargetRoom and Actor_IsXHostileToY(iTarget, iCaller)) then CO_MarkTargetAsLegal() end
elseif(iCall == 2) then
    CO_PushCaller()
        LM_ExecuteScript(gsRoomsRoot .. "420 Strike.lua", iTarget)
    DL_PopActiveObject()
    Actor_FlagTurnComplete()
end
