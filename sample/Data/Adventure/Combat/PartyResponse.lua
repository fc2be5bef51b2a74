-- A party member's response script: when its own action starts, the log
-- says that it is the player's turn to choose for it. The member is the
-- active object; argument 0 is the moment's code (3: an action starts).
local iCode = math.floor(LM_GetScriptArgument(0, "N"))
if(iCode ~= 3) then return end
if(AdvCombat_GetProperty("ID of Acting Entity") ~= RO_GetID()) then return end
Debug_ForcePrint("Sample game: " .. AdvCombatEntity_GetProperty("Display Name") .. " chooses.\n")
