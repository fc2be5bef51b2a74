-- The pause menu's screen art from "Data/MenuArt.alf": the items, equipment,
-- gem socket, shop, skills and doctor bag screens, the campfire's list pieces,
-- map pins and four of its service icons, the statistic icons the battle
-- screen has no picture for, and the item icons the sample's item script
-- names. It runs before the campfire's and the menu's scripts, which skip what
-- is here already (the menu fills what is still missing with blanks), and
-- leaves alone any piece another script registered first.
local sUI = "Root/Images/AdventureUI/"
local zaPieces = {
    {"Inventory/", {{"Frames", "InventoryFrames"}, {"ScrollbarBack", "InventoryScrollBack"},
                    {"ScrollbarFront", "ScrollThumb"}}},
    {"Symbols22/", {{"GemSlot", "GemSlot"}, {"SystemUnequip", "SystemUnequip"}}},
    {"Equipment/", {{"Frames", "EquipFrames"}, {"NamePlate", "EquipNamePlate"}, {"PortraitMaskA", "EquipMaskA"},
                    {"PortraitMaskB", "EquipMaskB"}, {"PortraitMaskC", "EquipMaskC"}, {"SocketA", "SocketA"},
                    {"SocketB", "SocketB"}, {"SocketC", "SocketC"}, {"FramesScroll", "EquipFramesScroll"},
                    {"SocketScroll", "SocketScroll"}}},
    {"Vendor/", {{"ConfirmOverlay", "VendorConfirm"}, {"FramesBuy", "VendorFramesBuy"},
                 {"FramesSell", "VendorFramesSell"}, {"FramesPurify", "VendorFramesPurify"},
                 {"FramesGemcutter", "VendorFramesGems"}, {"CompareCursor", "VendorCompareCursor"},
                 {"ScrollbarBack", "VendorScrollBack"}, {"ScrollbarFront", "ScrollThumb"}}},
    {"SkillsMenu/", {{"ClassActive", "SkillsClassActive"}, {"ClassMaster", "SkillsClassMaster"},
                     {"Header", "SkillsHeader"}, {"PaneJobs", "SkillsPaneJobs"}, {"PaneSkills", "SkillsPaneSkills"},
                     {"ScrollbarFront", "ScrollThumb"}, {"ScrollbarJobs", "SkillsScrollJobs"},
                     {"ScrollbarSkills", "SkillsScrollSkills"}, {"SkillEquipped", "SkillsEquipped"}}},
    {"DoctorBag/", {{"MenuBack", "DoctorBack"}, {"MenuHeaderA", "DoctorHeaderA"}, {"MenuHeaderB", "DoctorHeaderB"},
                    {"HealAllBtn", "DoctorHealAll"}, {"BarHeader", "DoctorBarHeader"}, {"BarFill", "DoctorBarFill"},
                    {"BarFrame", "DoctorBarFrame"}, {"PortraitBtn", "DoctorPortraitButton"},
                    {"PortraitMask", "DoctorPortraitMask"}, {"BackButton", "DoctorBackButton"},
                    {"OptionsDeactivated", "DoctorDeactivated"}}},
    {"CampfireMenu/", {{"BaseTop", "CampBaseTop"}, {"BaseMid", "CampBaseMid"}, {"BaseBot", "CampBaseBot"},
                       {"Button", "CampButton"}, {"CHATICO|Frame", "CampChatFrame"}, {"MapPin", "CampMapPin"},
                       {"MapPinSelected", "CampMapPinSelected"}, {"ICO|Rest", "CampIconRest"},
                       {"ICO|Chat", "CampIconChat"}, {"ICO|Save", "CampIconSave"}, {"ICO|Warp", "CampIconWarp"}}},
    {"StatisticIcons/", {{"Protection", "StatProtection"}, {"Slash", "StatSlash"}, {"Pierce", "StatPierce"},
                         {"Strike", "StatStrike"}, {"Flaming", "StatFlaming"}, {"Freezing", "StatFreezing"},
                         {"Shocking", "StatShocking"}, {"Crusading", "StatCrusading"},
                         {"Obscuring", "StatObscuring"}, {"Bleed", "StatBleed"}, {"Poison", "StatPoison"},
                         {"Corrode", "StatCorrode"}, {"Blind", "StatBlind"}, {"Downx3", "StatDownx3"},
                         {"Downx2", "StatDownx2"}, {"Downx1", "StatDownx1"}, {"Neutral", "StatNeutral"},
                         {"Upx1", "StatUpx1"}, {"Upx2", "StatUpx2"}, {"Upx3", "StatUpx3"}, {"Rarrow", "StatRarrow"}}},
    -- The item script sets these as its items' icons ("Rendering Image").
    {"Items/", {{"Potion", "ItemPotion"}, {"Ether", "ItemEther"}, {"Sword", "ItemSword"}, {"Map", "ItemMap"},
                {"Vest", "ItemVest"}, {"Gem", "ItemGem"}}},
}
ALF_Open("Data/MenuArt.alf")
for i, zFolder in ipairs(zaPieces) do
    DL_AddPath(sUI .. zFolder[1])
    for p, zPiece in ipairs(zFolder[2]) do
        if(DL_Exists(sUI .. zFolder[1] .. zPiece[1]) == false) then
            DL_ExtractBitmap("Art|" .. zPiece[2], sUI .. zFolder[1] .. zPiece[1])
        end
    end
end
ALF_Close()
