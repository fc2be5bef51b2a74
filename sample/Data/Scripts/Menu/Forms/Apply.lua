-- Gives the companion the form the one argument names: its health, attack and
-- initiative. Wounds carry over; health never exceeds the new form's maximum.
local sName = LM_GetScriptArgument(0)
LM_ExecuteScript("Data/Scripts/Menu/Forms/Table.lua")
for i, zForm in ipairs(gzSampleForms) do
    if(zForm[1] == sName and AdvCombat_GetProperty("Does Party Member Exist", "Companion")) then
        AdvCombat_SetProperty("Push Party Member", "Companion")
            local iHealth = AdvCombatEntity_GetProperty("Health")
            AdvCombatEntity_SetProperty("Statistic", 0, 0, zForm[4])
            AdvCombatEntity_SetProperty("Statistic", 0, 6, zForm[5])
            AdvCombatEntity_SetProperty("Statistic", 0, 7, zForm[6])
            AdvCombatEntity_SetProperty("Recompute Stats")
            AdvCombatEntity_SetProperty("Health", math.min(iHealth, zForm[4]))
        DL_PopActiveObject()
        Debug_ForcePrint("Sample game: the companion takes the " .. sName .. " form.\n")
    end
end
