-- A battle of the text adventure is won: the enemy is gone for good, the
-- player keeps the hit points left, and the sample prints where the player
-- is and what they carry.
local zEnemy = gzTextEnemies and gzTextEnemies[gsTextBattleEnemy]
if(zEnemy == nil) then return end
TL_SetProperty("Reresolve Stats After Combat")
gzTextVar.zBeaten[gsTextBattleEnemy] = true
gzTextVar.iHP = math.max(TL_GetProperty("Player HP"), 1)
if(zEnemy.sKind == "words") then gzTextVar.iPotions = TL_GetProperty("Player Potions") end
-- The portrait shows the battle's stats (hearts or figures) only while one is on.
TL_SetProperty("Set Combat Type", 0)
TL_SetProperty("Append", zEnemy.sWon)
LM_ExecuteScript(gsTextAdventureRoot .. "Battle Report.lua", "won against " .. zEnemy.sName)
