-- The pause menu's images ("Fonts/EngineFonts.lua" gives its fonts). The ring, quit dialog, options and
-- status pieces come from "Data/MenuUI.alf"; the menu art script ("MenuArt.lua") drew the items,
-- equipment, shop, skills, doctor bag and campfire pieces before this runs. Every other piece the
-- menu looks for (the screens the sample has no art for) is the archive's blank square, so the
-- menu finds all it needs and draws.
local sUI = "Root/Images/AdventureUI/"
local zaDrawn = {
    {"BaseMenu/", {{"Header", "Header"}, {"Footer", "Footer"}, {"InventoryBacks", "InventoryBacks"},
                   {"InventoryBanners", "InventoryBanners"}, {"PlatinaBanner", "PlatinaBanner"},
                   {"PlatinaText", "PlatinaText"}, {"PortraitBack", "PortraitBack"}, {"PortraitFront", "PortraitFront"},
                   {"PortraitMask", "PortraitMask"}, {"ComboBar", "ComboBar"}, {"NameBar", "NameBar"},
                   {"HealthBarBack", "HealthBarBack"}, {"HealthBarFill", "HealthBarFill"},
                   {"HealthBarFrame", "HealthBarFrame"}, {"QuitBacking", "QuitBacking"}, {"ICO|Frame", "IconFrame"},
                   {"ICO|Inventory", "IconInventory"}, {"ICO|Equipment", "IconEquipment"},
                   {"ICO|DoctorBag", "IconDoctorBag"}, {"ICO|Status", "IconStatus"}, {"ICO|Skills", "IconSkills"},
                   {"ICO|Map", "IconMap"}, {"ICO|Options", "IconOptions"}, {"ICO|Quit", "IconQuit"}}},
    {"CampfireMenu/", {{"DescriptionBox", "DescriptionBox"}}},
    {"Symbols22/", {{"AdmPowder", "AdmPowder"}, {"AdmFlakes", "AdmFlakes"}, {"AdmShards", "AdmShards"},
                    {"AdmPieces", "AdmPieces"}, {"AdmChunks", "AdmChunks"}, {"AdmOre", "AdmOre"}}},
    {"Options/", {{"Bars", "OptionsBars"}, {"ConfirmButtons", "OptionsConfirm"}, {"Header", "OptionsHeader"},
                  {"MenuBack", "OptionsBack"}, {"MenuInsert", "OptionsInsert"}, {"SliderButtons", "SliderButton"},
                  {"Sliders", "OptionsSliders"}, {"TextBoxes", "OptionsTextBoxes"}}},
    {"Status/", {{"AbilityInspector", "StatusInspector"}, {"BackgroundFill", "StatusFill"},
                 {"BannerTop", "StatusBanner"}, {"BtnBack", "StatusNav"}, {"CharInfo", "StatusCharInfo"},
                 {"CharOverlayMask", "StatusMask"}, {"CharOverlayMaskLft", "Blank"}, {"CharOverlayMaskRgt", "Blank"},
                 {"EXPBarFill", "StatusExpFill"}, {"EXPBarFrame", "StatusExpFrame"},
                 {"HealthBarFill", "StatusHealthFill"}, {"HealthBarFrame", "StatusHealthFrame"},
                 {"HealthBarUnder", "StatusHealthUnder"}, {"Inventory", "StatusEquipment"}, {"NavButtons", "StatusNav"}}},
}
-- Pieces that get the blank square when no script drew them, by folder.
local zaBlank = {
    {"CampfireMenu/", {"BaseBot", "BaseMid", "BaseTop", "Button", "Header", "Comparison", "MapPin", "MapPinSelected",
                       "ICO|Frame", "CHATICO|Frame", "ICO|Rest", "ICO|Chat", "ICO|Save", "ICO|Costume", "ICO|Skills",
                       "ICO|Transform", "ICO|Warp", "ICO|Relive"}},
    {"Costume/", {"FrameLower", "FrameLowerActive", "FrameUpper", "Header", "SelectorLower", "SelectorUpper"}},
    {"DoctorBag/", {"BackButton", "BarFill", "BarFrame", "BarHeader", "HealAllBtn", "MenuBack", "MenuHeaderA",
                    "MenuHeaderB", "MenuInset", "OptionsDeactivated", "PortraitBtn", "PortraitMask"}},
    {"SaveMenu/", {"ArrowLft", "ArrowRgt", "Header", "NewFileButton", "GridBackingCh0"}},
    {"GemCutter/", {"Banner", "Base", "ButtonBack", "GemSelectBack", "GemSelectFrame", "InfoBox", "PlatinaBanner"}},
    {"Inventory/", {"Frames", "ScrollbarBack", "ScrollbarFront"}},
    {"StatisticIcons/", {"Health", "Attack", "Initiative", "Accuracy", "Evade", "Protection", "Slash", "Pierce", "Strike",
                         "Flaming", "Freezing", "Shocking", "Crusading", "Obscuring", "Bleed", "Poison", "Corrode",
                         "Blind", "Downx3", "Downx2", "Downx1", "Neutral", "Upx1", "Upx2", "Upx3", "Rarrow"}},
    {"DamageTypeIcons/", {"Protection", "Slashing", "Striking", "Piercing", "Flaming", "Freezing", "Shocking",
                          "Crusading", "Obscuring", "Bleeding", "Poisoning", "Corroding", "Terrifying"}},
    {"Abilities/", {"Select"}},
    {"Vendor/", {"ConfirmOverlay", "FramesBuy", "FramesSell", "FramesPurify", "FramesGemcutter", "CompareCursor",
                 "ScrollbarBack", "ScrollbarFront"}},
    {"Symbols22/", {"GemSlot"}},
}

ALF_Open("Data/MenuUI.alf")
for i, zFolder in ipairs(zaDrawn) do
    DL_AddPath(sUI .. zFolder[1])
    for p, zPiece in ipairs(zFolder[2]) do
        DL_ExtractBitmap("Menu|" .. zPiece[2], sUI .. zFolder[1] .. zPiece[1])
    end
end
-- Icons the battle screen registered already keep their art.
for i, zFolder in ipairs(zaBlank) do
    DL_AddPath(sUI .. zFolder[1])
    for p, sName in ipairs(zFolder[2]) do
        if(DL_Exists(sUI .. zFolder[1] .. sName) == false) then
            DL_ExtractBitmap("Menu|Blank", sUI .. zFolder[1] .. sName)
        end
    end
end
if(DL_Exists("Root/Images/GUI/System/CardBorder") == false) then
    DL_AddPath("Root/Images/GUI/System/")
    DL_ExtractBitmap("Menu|Blank", "Root/Images/GUI/System/CardBorder")
end
ALF_Close()
