-- A battle of the text adventure is won: the enemy is gone for good, the
-- player keeps the hit points left, and the sample prints where the player
-- is and what they carry.
local zEnemy = gzTextEnemies[gsTextBattleEnemy]
TL_SetProperty("Reresolve Stats After Combat")
gzTextVar.zBeaten[gsTextBattleEnemy] = true
gzTextVar.iHP = math.max(TL_GetProperty("Player HP"), 1)
gzTextVar.iPotions = TL_GetProperty("Player Potions")
TL_SetProperty("Append", zEnemy.sWon)
LM_ExecuteScript(gsTextAdventureRoot .. "Battle Report.lua", "won against " .. zEnemy.sName)
