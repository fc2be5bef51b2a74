-- The equipment screen's images ("Fonts/EngineFonts.lua" gives its fonts). The
-- menu art script ("MenuArt.lua") drew them; a piece still missing here gets
-- the menu archive's blank square.
local sUI = "Root/Images/AdventureUI/"

local zaBlank = {
    {"Equipment/", {"Frames", "NamePlate", "PortraitMaskA", "PortraitMaskB", "PortraitMaskC", "SocketA", "SocketB",
                    "SocketC", "FramesScroll", "SocketScroll"}},
    {"Symbols22/", {"SystemUnequip", "GemSlot"}},
    {"Inventory/", {"ScrollbarFront"}},
    {"StatisticIcons/", {"Health", "Attack", "Initiative", "Accuracy", "Evade", "Protection", "Slash", "Strike", "Pierce",
                         "Flaming", "Freezing", "Shocking", "Crusading", "Obscuring", "Bleed", "Poison", "Corrode",
                         "Terrify"}},
}
ALF_Open("Data/MenuUI.alf")
for i, zFolder in ipairs(zaBlank) do
    DL_AddPath(sUI .. zFolder[1])
    for p, sName in ipairs(zFolder[2]) do
        if(DL_Exists(sUI .. zFolder[1] .. sName) == false) then
            DL_ExtractBitmap("Menu|Blank", sUI .. zFolder[1] .. sName)
        end
    end
end
ALF_Close()
