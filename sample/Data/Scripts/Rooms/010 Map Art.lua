-- The room map's pieces from "Data/RoomMap.alf": the navigation pad's plate
-- and buttons, the symbols the rooms mark what is in them with, and the stair
-- arrows, the entities pane's scroll button, the console's hide and show tabs
-- and the menu backdrop (a clear one, so the title looks the same after a visit).
-- Run before the level is built, which looks them up once and draws its console
-- only when it has them all; a piece another script registered first is left alone.
local zaFolders = {
    {"Root/Images/GUI/Navigation/", {"NavBase", "North", "East", "South", "West", "Up", "Down", "Skip",
                                     "Human", "Monster", "Tube", "Mirror", "Nest", "Coffin", "Chest", "Item",
                                     "Weapon", "Glyph"}},
    {"Root/Images/GUI/Map/", {"UpArrow", "DnArrow", "UpDnArrow"}},
    {"Root/Images/GUI/EntitiesUI/", {"ScrollBtnDn"}},
    {"Root/Images/GUI/Background/", {"MenuBG"}},
    {"Root/Images/GUI/General/", {"HideConsole", "ShowConsole"}},
}
ALF_Open("Data/RoomMap.alf")
for i, zFolder in ipairs(zaFolders) do
    DL_AddPath(zFolder[1])
    for p, sName in ipairs(zFolder[2]) do
        if(DL_Exists(zFolder[1] .. sName) == false) then
            DL_ExtractBitmap("RoomMap|" .. sName, zFolder[1] .. sName)
        end
    end
end
ALF_Close()
