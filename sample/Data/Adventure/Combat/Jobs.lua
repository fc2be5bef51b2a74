-- The active party member's job for the skills screen: "Wanderer", which
-- teaches the member's attack. The member stays the active object.
local sDisplay = LM_GetScriptArgument(0)
AdvCombatEntity_SetProperty("Create Job", "Sample|Wanderer")
    AdvCombatJob_SetProperty("Display Name", sDisplay)
DL_PopActiveObject()
AdvCombatEntity_SetProperty("Register Ability To Job", "Sample|Attack", "Sample|Wanderer")
