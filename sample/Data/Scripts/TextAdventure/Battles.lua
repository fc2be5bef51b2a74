-- The lighthouse's two battles. The handler runs this with the typed command:
-- "fight <enemy>" starts the battle with an enemy in the player's room;
-- "fight" alone says who is still about.
--   the gull in the yard: a typing battle (type the words on the circle);
--   the ghost in the lamp room: a word-card battle (build sentences from cards).
-- The battle's end runs "Battle Won.lua" or "Battle Lost.lua".
local sCommand = LM_GetScriptArgument(0)
local sRoot = gsTextAdventureRoot
local function fnSay(sText) TL_SetProperty("Append", sText) end

-- The enemies: where each waits, what the player reads, and its battle.
gzTextEnemies = {
    gull = {
        sRoom = "Yard", sKind = "typing", sName = "the gull",
        sStart = "The gull screams and dives at you! Type the words as they appear.",
        sWon = "The gull shrieks and flaps away over the sea. It will not be back.",
        sLost = "The gull drives you back inside. You catch your breath in the hall.",
        -- Hit points, attack and defence; the words of the attack and defend
        -- turns (five each, no two starting with the same letter).
        iHP = 8, iAttack = 3, iDefence = 1, iDifficulty = 0,
        saAttack = {"wave", "gale", "buoy", "calm", "foam"},
        saDefend = {"ward", "guard", "bend", "cover", "flee"},
        sImage = "Root/Images/TxtAdv/Enemies/Gull",
    },
    ghost = {
        sRoom = "Lamp Room", sKind = "words", sName = "the ghost",
        sStart = "The ghost turns its empty eyes on you. Build a sentence from your cards and press Act.",
        sHint = "A card in the sentence clicked twice goes back to your hand; Shuffle deals a new hand.",
        sWon = "The ghost sighs and fades into the glass. The lamp room is quiet.",
        sLost = "Cold fills you and you stumble down into the hall.",
        iHP = 14, sImage = "Root/Images/TxtAdv/Enemies/Ghost",
        -- Its attacks (weight, damage, delay in ticks, piercing) and weaknesses (element group, bonus).
        zaAttacks = {{3, 2, 240, 0}, {1, 4, 360, 0}},
        zaWeak = {{1, 2}, {5, 3}},
    },
}

-- The player's deck for the word battle: card type (0 action, 1 element,
-- 2 Of, 3 And), effect (0 attack, 1 defend), severity, word, element bits
-- (1 fire, 2 water, 4 wind, 8 earth, 16 life, 32 death).
-- The deck editor's last accepted deck stands in for this one.
gzTextDeck = gzTextDeckBuilt or {
    {0, 0, 3, "strike"}, {0, 0, 3, "strike"}, {0, 1, 2, "guard"},
    {1, 0, 2, "flame", 1}, {1, 0, 2, "flame", 1}, {1, 0, 2, "wave", 2}, {1, 0, 1, "gust", 4},
    {1, 0, 2, "stone", 8}, {1, 0, 1, "light", 16},
    {3, 0, 1, "and"}, {3, 0, 1, "and"}, {2, 0, 1, "of"},
}
gzTextAce = {1, 0, 3, "dawn", 16}

gzTextVar.zBeaten = gzTextVar.zBeaten or {}
local function fnHere(sName)
    local zEnemy = gzTextEnemies[sName]
    if(zEnemy == nil or zEnemy.sRoom ~= gzTextVar.sRoom or gzTextVar.zBeaten[sName]) then return nil end
    return zEnemy
end

local sName = string.match(sCommand, "^fight%s*(.-)%s*$") or ""
sName = string.gsub(sName, "^the%s+", "")
local zEnemy = fnHere(sName)
if(sName == "") then
    local saAbout = {}
    for i, sWho in ipairs({"gull", "ghost"}) do
        if(not gzTextVar.zBeaten[sWho]) then
            table.insert(saAbout, "the " .. sWho .. " in the " .. string.lower(gzTextEnemies[sWho].sRoom))
        end
    end
    if(#saAbout == 0) then
        fnSay("Fight what? Nothing is left to fight.")
    else
        fnSay("Fight what? Still about: " .. table.concat(saAbout, " and ") .. ".")
    end
elseif(zEnemy == nil) then
    fnSay("There is no " .. sName .. " here to fight.")
else
    LM_ExecuteScript(sRoot .. "Battle Setup.lua")
    -- A developer (or a test) can fix the dice: "DeveloperLocal/Override.lua"
    -- setting giTextSeed makes every battle deal and turn the same way.
    if(giTextSeed ~= nil) then math.randomseed(giTextSeed) end
    gsTextBattleEnemy = sName
    fnSay(zEnemy.sStart)
    if(zEnemy.sHint ~= nil) then fnSay(zEnemy.sHint) end
    local iHP = gzTextVar.iHP or 20
    TL_SetProperty("Set Combat Type", zEnemy.sKind == "typing" and 1 or 2)
    TL_SetProperty("Set Combat Active Mode", false)
    TL_SetProperty("Set Player Stats", iHP, 20, 5, 3, "Root/Images/TxtAdv/Portraits/Keeper")
    TL_SetProperty("Set Combat Scripts", sRoot .. "Battle Won.lua", sRoot .. "Battle Lost.lua")
    TL_SetProperty("Activate Combat")
    if(zEnemy.sKind == "typing") then
        for i, sWord in ipairs(zEnemy.saAttack) do TL_SetTypeCombatProperty("Add Word To Attack Pool", sWord) end
        for i, sWord in ipairs(zEnemy.saDefend) do TL_SetTypeCombatProperty("Add Word To Defend Pool", sWord) end
        TL_SetTypeCombatProperty("Add Enemy", zEnemy.iHP, zEnemy.iAttack, zEnemy.iDefence, zEnemy.sImage)
        TL_SetTypeCombatProperty("Set Difficulty", zEnemy.iDifficulty)
    else
        TL_SetWordCombatProperty("Player Properties", iHP, 20, gzTextVar.iPotions or 1)
        TL_SetWordCombatProperty("Add Enemy", zEnemy.iHP, zEnemy.iHP, zEnemy.sImage)
        for i, zAttack in ipairs(zEnemy.zaAttacks) do
            TL_SetWordCombatProperty("Add Attack To Enemy", zAttack[1], zAttack[2], zAttack[3], zAttack[4])
        end
        for i, zWeak in ipairs(zEnemy.zaWeak) do TL_SetWordCombatProperty("Add Weakness To Enemy", zWeak[1], zWeak[2]) end
        for i, zCard in ipairs(gzTextDeck) do
            TL_SetWordCombatProperty("Add Card To Deck", zCard[1], zCard[2], zCard[3], zCard[4], zCard[5] or 0)
        end
        TL_SetWordCombatProperty("Set Ace Card", gzTextAce[1], gzTextAce[2], gzTextAce[3], gzTextAce[4], gzTextAce[5])
    end
    TL_SetProperty("Finalize Combat")
    Debug_ForcePrint("Sample game: the text adventure's battle with " .. zEnemy.sName .. " begins.\n")
end
Debug_ForcePrint("Sample game: the text adventure answered " .. sCommand .. "; you are in the " .. gzTextVar.sRoom ..
    ", carrying " .. #gzTextVar.zInventory .. " things.\n")
