-- A battle of the text adventure is lost: the player comes to in the hall
-- with full hit points, and the enemy waits where it was.
local zEnemy = gzTextEnemies and gzTextEnemies[gsTextBattleEnemy]
if(zEnemy == nil) then return end
TL_SetProperty("Reresolve Stats After Combat")
gzTextVar.sRoom = "Hall"
gzTextVar.iHP = 20
if(zEnemy.sKind == "words") then gzTextVar.iPotions = math.max(TL_GetProperty("Player Potions"), 1) end
-- The portrait shows the battle's stats (hearts or figures) only while one is on.
TL_SetProperty("Set Combat Type", 0)
TL_SetProperty("Set Player Stats", 20, 20, 5, 3, "Root/Images/TxtAdv/Portraits/Keeper")
TL_SetProperty("Append", zEnemy.sLost)
LM_ExecuteScript(gsTextAdventureRoot .. "Localities.lua")
if(gfnTextShowPlayer ~= nil) then gfnTextShowPlayer() end
LM_ExecuteScript(gsTextAdventureRoot .. "Battle Report.lua", "lost against " .. zEnemy.sName)
