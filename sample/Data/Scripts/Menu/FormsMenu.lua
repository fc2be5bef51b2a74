-- The campfire's transform screen: its pictures from "Data/FormsUI.alf" and
-- the two scripts that fill it. Runs before the pause menu's script, so the
-- comparison panel keeps its art.
local sForms = "Data/Scripts/Menu/Forms/"
local sCampfire = "Root/Images/AdventureUI/CampfireMenu/"
local sPictures = "Root/Images/AdventureUI/Forms/"
local sIcons = "Root/Images/AdventureUI/StatisticIcons/"
ALF_Open("Data/FormsUI.alf")
DL_AddPath(sCampfire)
DL_ExtractBitmap("Forms|Comparison", sCampfire .. "Comparison")
DL_AddPath(sPictures)
for i, sName in ipairs({"Companion", "Wanderer", "Fox"}) do
    DL_ExtractBitmap("Forms|" .. sName, sPictures .. sName)
end
-- The comparison panel's indicators, unless another script drew them already.
DL_AddPath(sIcons)
for i, sName in ipairs({"Downx3", "Downx2", "Downx1", "Neutral", "Upx1", "Upx2", "Upx3", "Rarrow"}) do
    if(DL_Exists(sIcons .. sName) == false) then
        DL_ExtractBitmap("Forms|" .. sName, sIcons .. sName)
    end
end
ALF_Close()

AM_SetFormProperty("Form Party Resolve Script", sForms .. "Party.lua")
AM_SetFormProperty("Form Resolve Script", sForms .. "List.lua")
