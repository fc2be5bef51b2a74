-- The battle screen's interface images, from the archive the build draws.
-- Each lump is named "<Group>|<Name>"; the screen finds the combat pieces
-- under "Root/Images/AdventureUI/Combat/" with the same name, and the icons
-- under their own folders by name alone.
local sCombat = "Root/Images/AdventureUI/Combat/"
local sStats = "Root/Images/AdventureUI/StatisticIcons/"
local sDamage = "Root/Images/AdventureUI/DamageTypeIcons/"

local zaCombatGroups = {
    {"AllyBar", {"AllyFrame", "AllyPortraitMask"}},
    {"Defeat", {"Defeat_0", "Defeat_1", "Defeat_2", "Defeat_3", "Defeat_4", "Defeat_5"}},
    {"EnemyHealthBar", {"EnemyHealthBarEdge", "EnemyHealthBarFill", "EnemyHealthBarFrame", "EnemyHealthBarStun",
                        "EnemyHealthBarStunMarker", "EnemyHealthBarUnder"}},
    {"Inspector", {"Frames", "Name Inset"}},
    {"PlayerInterface", {"AbilityFrameCatalyst", "AbilityFrameCustom", "AbilityFrameMain", "AbilityFrameSecond",
                         "AbilityHighlight", "CPPip", "Descriptionwindow", "HealthBarAdrenaline", "HealthBarHPFill",
                         "HealthBarMPFill", "HealthBarMix", "HealthBarShield", "HealthBarUnderlay",
                         "MainHealthBarFrame", "MainNameBanner", "MainPortraitMask", "MainPortraitRing",
                         "MainPortraitRingBack", "PredictionBox", "TargetArrowLft", "TargetArrowRgt", "TargetBox",
                         "TitleBox"}},
    {"TurnOrder", {"TurnOrderBack", "TurnOrderCircle", "TurnOrderEdge"}},
    {"Victory", {"BannerBack", "BannerBig", "DoctorBack", "DoctorFill", "DoctorFrame", "DropFrame", "ExpFrameBack",
                 "ExpFrameFill", "ExpFrameFront", "ExpFrameMask"}},
}
local saStatIcons = {"Turns", "Health", "Mana", "Attack", "Initiative", "Accuracy", "Evade", "Terrify", "Shields",
                     "Adrenaline"}
local saDamageIcons = {"Protection", "Slashing", "Striking", "Piercing", "Flaming", "Freezing", "Shocking",
                       "Crusading", "Obscuring", "Bleeding", "Poisoning", "Corroding", "Terrifying"}

ALF_Open("Data/CombatUI.alf")
DL_AddPath(sCombat)
DL_AddPath(sStats)
DL_AddPath(sDamage)
for i, zGroup in ipairs(zaCombatGroups) do
    for p, sName in ipairs(zGroup[2]) do
        local sLump = zGroup[1] .. "|" .. sName
        DL_ExtractBitmap(sLump, sCombat .. sLump)
    end
end
for i, sName in ipairs(saStatIcons) do
    DL_ExtractBitmap("StatisticIcons|" .. sName, sStats .. sName)
end
for i, sName in ipairs(saDamageIcons) do
    DL_ExtractBitmap("DamageTypeIcons|" .. sName, sDamage .. sName)
end
ALF_Close()
