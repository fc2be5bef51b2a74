-- The built-in "give up" ability in every party member's second grid cell.
-- Code 0 (from "Set Surrender Properties") makes it usable behind a
-- confirmation; executed, it surrenders: the battle ends as a defeat.
local iCode = math.floor(LM_GetScriptArgument(0, "N"))
local sCombat = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/Combat/"

if(iCode == 0) then
    AdvCombatAbility_SetProperty("Display Name", "Give Up")
    AdvCombatAbility_SetProperty("Description", "Lay down your arms. The\nbattle ends as a defeat.")
    AdvCombatAbility_SetProperty("Icon", "Root/Images/Sample/Combat/IconGiveUp")
    AdvCombatAbility_SetProperty("Script Path", sCombat .. "Surrender.lua")
    AdvCombatAbility_SetProperty("Script Response", 9, true)
    AdvCombatAbility_SetProperty("Script Response", 16, true)
    AdvCombatAbility_SetProperty("Usable", true)
    AdvCombatAbility_SetProperty("Requires Target", false)
    AdvCombatAbility_SetProperty("Opens Confirmation Window", true, "Give up the battle?")
elseif(iCode == 16) then
    AdvCombat_SetProperty("Set Event Can Run", true)
elseif(iCode == 9) then
    AdvCombat_SetProperty("Order Surrender")
end
