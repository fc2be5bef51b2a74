-- A slime's turn: when its action starts (code 2) it bumps the first member
-- of the party. The slime is the active object.
local iCode = math.floor(LM_GetScriptArgument(0, "N"))
if(iCode ~= 2) then return end
if(AdvCombat_GetProperty("ID of Acting Entity") ~= RO_GetID()) then return end
AdvCombat_SetProperty("Set Ability As Active", 0)
AdvCombat_SetProperty("Run Active Ability Target Script")
if(AdvCombat_GetProperty("Total Target Clusters") < 1) then return end
AdvCombat_SetProperty("Set Target Cluster As Active", 0)
AdvCombat_SetProperty("Run Active Ability On Active Targets")
