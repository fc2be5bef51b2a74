-- Mend. Argument 0 is 2 when the menu asks whether the spell can be cast now
-- and 3 when it is cast (on Wren). It takes its own MP, and only when Wren is
-- hurt.
local iCall = LM_GetScriptArgument(0, "N")
local iCost = 5
local iMP = CM_GetProperty("MP")

local function fnIsWrenHurt()
    EM_PushEntity("Wren")
        local bHurt = Actor_GetProperty("Health") < Actor_GetProperty("MaxHealth")
    DL_PopActiveObject()
    return bHurt
end

if(iCall == 2) then
    if(iMP >= iCost and fnIsWrenHurt()) then Magic_SetProperty("Can Target") end
elseif(iCall == 3) then
    if(iMP < iCost) then
        BL_WriteToConsole("You need " .. iCost .. " MP to mend; you have " .. iMP .. ".")
        return
    end
    if(fnIsWrenHurt() == false) then
        BL_WriteToConsole("You have no wounds to mend.")
        return
    end
    Magic_PushTarget()
        local iHealth = Actor_GetProperty("Health")
        if(iHealth ~= nil) then Actor_SetProperty("Health", iHealth + 4) end
    DL_PopActiveObject()
    CM_SetProperty("MP", iMP - iCost)
    BL_WriteToConsole("Dark power knits your wounds.")
end
