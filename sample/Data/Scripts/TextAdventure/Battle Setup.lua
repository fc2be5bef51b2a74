-- What the text adventure's battles draw and play, once a run: the typing
-- battle's and the word battle's fonts, their pictures (drawn at build time
-- into "Data/TextBattle.alf"), and their music and sounds. The battles look
-- them up when the first of each kind begins.
if(DL_Exists("Root/Images/TxtAdv/UI/CombatWordBorderCard") == true) then return end

local iNearest = Font_GetProperty("Constant Precache With Nearest")
local zaFonts = {
    {"Sample Battle Large", 30, {"Typing Combat Header", "Word Combat Header"}},
    {"Sample Battle Medium", 22, {"Typing Combat Medium", "Word Combat Medium"}},
    {"Sample Battle Small", 18, {"Typing Combat Command", "Word Combat Cards"}},
}
for i, zFont in ipairs(zaFonts) do
    Font_Register(zFont[1], "Data/UIFont.ttf", "Null", zFont[2], iNearest)
    for p, sAlias in ipairs(zFont[3]) do Font_SetProperty("Add Alias", zFont[1], sAlias) end
end

local zaFolders = {
    {"Root/Images/TxtAdv/UI/", {"CombatWordBorderCard"}},
    {"Root/Images/TxtAdv/Enemies/", {"Gull", "Ghost"}},
    {"Root/Images/Glasshollow/Combat/", {"AttackBarFrame", "AttackBarFill", "Bar_Shield", "Bar_ShieldOrbit", "Btn_Ace",
        "Btn_Act", "Btn_Draw", "Btn_Shuffle", "Btn_Shuffle_Highlight", "Btn_Surrender", "Btn_Potion", "Card_And",
        "Card_Of", "Card_AndOfHighlight", "Card_Attack", "Card_Death", "Card_Defend", "Card_Earth", "Card_Fire",
        "Card_Joker", "Card_Highlight", "Card_Life", "Card_Water", "Card_Wind", "ExpandableFrameL", "ExpandableFrameM",
        "ExpandableFrameR", "HealthBarFrame", "HealthBarFill", "Icon_Attack", "Icon_Death", "Icon_Defend", "Icon_Earth",
        "Icon_Fire", "Icon_Life", "Icon_Water", "Icon_Wind", "Static_WordDivider"}},
}
ALF_Open("Data/TextBattle.alf")
for i, zFolder in ipairs(zaFolders) do
    DL_AddPath(zFolder[1])
    for p, sName in ipairs(zFolder[2]) do DL_ExtractBitmap("TextBattle|" .. sName, zFolder[1] .. sName) end
end
ALF_Close()

-- The typing battle also counts four of the page's pieces, under their plain names.
local sDialogue = "Root/Images/AdventureUI/Dialogue/"
ALF_Open("Data/TextAdventure.alf")
DL_AddPath(sDialogue)
for i, sName in ipairs({"TextAdventureMapParts", "TextAdventureScrollbar", "PopupBorderCard", "TextInput"}) do
    if(DL_Exists(sDialogue .. sName) == false) then DL_ExtractBitmap("TextAdventure|" .. sName, sDialogue .. sName) end
end
ALF_Close()

-- Music and sounds (a name registered before keeps its sound).
local zaMusic = {
    {"CombatVictory", "Data/Audio/Victory.ogg"}, {"DesolateShort", "Data/Audio/Lament.ogg"},
    {"Glass|BattleTheme", "Data/Audio/Battle.ogg"}, {"Glass|BattleThemeOutro", "Data/Audio/Victory.ogg"},
}
for i, zMusic in ipairs(zaMusic) do AudioManager_Register(zMusic[1], "AsMusic", "AsStream", zMusic[2]) end
local zaSounds = {
    {"World|ButtonClick", "Tick.wav"}, {"World|FlipSwitch", "Tick.wav"}, {"World|TakeItem", "Blip.wav"},
    {"Menu|Select", "Blip.wav"}, {"Menu|ChangeHighlight", "Blip.wav"}, {"Menu|Failed", "Buzz.wav"},
    {"Combat|Impact_Strike", "Hit.wav"}, {"Combat|Impact_Strike_Crit", "Hit.wav"}, {"Combat|Impact_Pierce", "Hit.wav"},
    {"Combat|Impact_Pierce_Crit", "Hit.wav"}, {"Combat|Impact_Slash", "Hit.wav"}, {"Combat|Impact_Buff", "Blip.wav"},
    {"Combat|Impact_Debuff", "Buzz.wav"}, {"Combat|AttackMiss", "Tick.wav"}, {"Combat|Heal", "Blip.wav"},
    {"Combat|MonsterDie", "Pop.wav"},
}
for i, zSound in ipairs(zaSounds) do
    AudioManager_Register(zSound[1], "AsSound", "AsSample", "Data/Audio/" .. zSound[2])
end
