-- Hex. Argument 0 is 1 when the context menu asks about an actor (argument 1
-- is 0), 3 when the hex is cast on it. Only hostile things are offered, and
-- the script itself refuses when Wren lacks the MP.
local iCall = LM_GetScriptArgument(0, "N")
local iCost = 30
if(iCall == 1) then
    Magic_PushTarget()
        local iTeam = Actor_GetProperty("Team")
    DL_PopActiveObject()
    if(iTeam == 2) then Magic_SetProperty("Can Target") end
elseif(iCall == 3) then
    local iMP = CM_GetProperty("MP")
    if(iMP < iCost) then
        BL_WriteToConsole("You need " .. iCost .. " MP to hex; you have " .. iMP .. ".")
        return
    end
    CM_SetProperty("MP", iMP - iCost)
    Magic_PushTarget()
        local sName = Actor_GetProperty("Name")
        Actor_SetProperty("Health", Actor_GetProperty("Health") - 3)
    DL_PopActiveObject()
    BL_WriteToConsole("A hex withers the " .. sName .. ".")
end
