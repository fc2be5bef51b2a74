-- Fills in the active combatant, party member or enemy: display name,
-- portrait and turn icon, health, attack and initiative, and the attack
-- ability under its own name and icon. Arguments: display name, picture name
-- (of "Portrait<name>" and "Turn<name>"), health, attack, initiative, the
-- ability's display name, its icon ("Null" for none).
local sCombat = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/Combat/"
local sPictures = "Root/Images/Sample/Combat/"
local sDisplay = LM_GetScriptArgument(0)
local sPicture = LM_GetScriptArgument(1)
local iHealth = LM_GetScriptArgument(2, "N")
local iAttack = LM_GetScriptArgument(3, "N")
local iInitiative = LM_GetScriptArgument(4, "N")
local sAbility = LM_GetScriptArgument(5)
local sIcon = LM_GetScriptArgument(6)

AdvCombatEntity_SetProperty("Display Name", sDisplay)
AdvCombatEntity_SetProperty("Combat Portrait", sPictures .. "Portrait" .. sPicture)
AdvCombatEntity_SetProperty("Turn Icon", sPictures .. "Turn" .. sPicture)
AdvCombatEntity_SetProperty("Statistic", 0, 0, iHealth)
AdvCombatEntity_SetProperty("Statistic", 0, 6, iAttack)
AdvCombatEntity_SetProperty("Statistic", 0, 7, iInitiative)
AdvCombatEntity_SetProperty("Recompute Stats")
AdvCombatEntity_SetProperty("Health", iHealth)
AdvCombatEntity_SetProperty("Create Ability", "Sample|Attack")
    AdvCombatAbility_SetProperty("Display Name", sAbility)
    AdvCombatAbility_SetProperty("Description", "Strike one foe. It takes\ndamage equal to your attack.")
    if(sIcon ~= "Null") then
        AdvCombatAbility_SetProperty("Icon", sPictures .. sIcon)
    end
    AdvCombatAbility_SetProperty("Script Path", sCombat .. "Attack.lua")
    for iCode = 0, 16 do
        AdvCombatAbility_SetProperty("Script Response", iCode, true)
    end
    AdvCombatAbility_SetProperty("Usable", true)
DL_PopActiveObject()
