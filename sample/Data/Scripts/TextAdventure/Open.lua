-- Opens the text adventure in place of the title menu: its fonts and page,
-- a text level in the Loomgrave look, and the script every typed command goes to.
gsTextAdventureRoot = "Data/Scripts/TextAdventure/"

-- The log's two fonts and the page's pieces, once a run.
if(DL_Exists("Root/Images/TxtAdv/Navigation/Look") == false) then
    local iNearest = Font_GetProperty("Constant Precache With Nearest")
    Font_Register("Sample Text Medium", "Data/UIFont.ttf", "Null", 20, iNearest)
    Font_SetProperty("Add Alias", "Sample Text Medium", "Text Level Medium")
    Font_Register("Sample Text Large", "Data/UIFont.ttf", "Null", 24, iNearest)
    Font_SetProperty("Add Alias", "Sample Text Large", "Text Level Large")
    local zaFolders = {
        {"Root/Images/AdventureUI/Dialogue/", "LG|", {"TextAdventureMapParts", "TextAdventureScrollbar", "PopupBorderCard",
            "TextInput", "TextInputDark", "Mask_WorldRender", "Mask_TextRender", "Mask_CharacterRender", "Mask_LocalityRender"}},
        {"Root/Images/Glasshollow/Combat/", "", {"Bar_Heart", "Bar_Half", "Bar_Empty"}},
        {"Root/Images/Glasshollow/Overlays/", "", {"Move", "DoorH", "DoorV"}},
        {"Root/Images/TxtAdv/Navigation/", "", {"Look", "North", "Up", "West", "Wait", "East", "Think", "South", "Down",
            "ZoomBar", "ZoomTick"}},
    }
    ALF_Open("Data/TextAdventure.alf")
    for i, zFolder in ipairs(zaFolders) do
        DL_AddPath(zFolder[1])
        for p, sName in ipairs(zFolder[3]) do
            DL_ExtractBitmap("TextAdventure|" .. sName, zFolder[1] .. zFolder[2] .. sName)
        end
    end
    ALF_Close()
end

-- The adventure's whole state lives in gzTextVar, which the saves keep.
gzTextVar = {
    sRoom = "Hall",
    zInventory = {},
    zLampTaken = false,
    iMoves = 0,
}

TL_Create()
TL_SetProperty("Construct Loomgrave")
TL_SetProperty("String Handler Path", gsTextAdventureRoot .. "Handler.lua")
-- The look, north, south, east and west buttons are lit; the others are dimmed.
TL_SetProperty("Set Navigation Flags", 1 + 2 + 8 + 32 + 128)
TL_SetProperty("Append", "The door of the old lighthouse swings shut behind you.")
TL_SetProperty("Append", "Type what to do and press Enter. Try: look.")
Debug_ForcePrint("Sample game: the text adventure is open.\n")

-- The title menu closes behind the level.
if(MapM_PushMenuStackHead ~= nil) then
    MapM_PushMenuStackHead()
        FlexMenu_FlagClose()
    DL_PopActiveObject()
end
