-- Opens the text adventure in place of the title menu: its fonts and page,
-- a text level in the Loomgrave look, and the script every typed command goes to.
-- Off the title, Z is no longer a second Enter ("000 PopulateMainMenu.lua").
if(fnSampleTitleKeys) then fnSampleTitleKeys(false) end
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
            "TextInput", "TextInputDark", "Mask_TextRender", "Mask_CharacterRender", "Mask_LocalityRender"}},
        {"Root/Images/Glasshollow/Combat/", "", {"Bar_Heart", "Bar_Half", "Bar_Empty"}},
        {"Root/Images/Glasshollow/Overlays/", "", {"Move", "DoorH", "DoorV"}},
        {"Root/Images/TxtAdv/Navigation/", "", {"Look", "North", "Up", "West", "Wait", "East", "Think", "South", "Down",
            "ZoomBar", "ZoomTick"}},
        {"Root/Images/TxtAdv/Portraits/", "", {"Keeper"}},
    }
    ALF_Open("Data/TextAdventure.alf")
    for i, zFolder in ipairs(zaFolders) do
        DL_AddPath(zFolder[1])
        for p, sName in ipairs(zFolder[3]) do
            DL_ExtractBitmap("TextAdventure|" .. sName, zFolder[1] .. zFolder[2] .. sName)
        end
    end
    ALF_Close()

    -- The world's pieces: the automap window's mask and tiles, and the
    -- options screen's fonts and images.
    Font_Register("Sample Options Header", "Data/UIFont.ttf", "Null", 30, iNearest)
    Font_SetProperty("Add Alias", "Sample Options Header", "Text Lev Options Header")
    Font_Register("Sample Options Main", "Data/UIFont.ttf", "Null", 20, iNearest)
    Font_SetProperty("Add Alias", "Sample Options Main", "Text Lev Options Main")
    -- The lighthouse's own title and the deck editor.
    Font_SetProperty("Add Alias", "Sample Options Header", "Loomgrave Title Large")
    Font_SetProperty("Add Alias", "Sample Options Main", "Loomgrave Title Medium")
    Font_SetProperty("Add Alias", "Sample Options Header", "Deck Editor Header")
    Font_SetProperty("Add Alias", "Sample Options Main", "Deck Editor Main")
    -- The editor's labels stand in columns 160 pixels apart ("+Water Damage"
    -- beside "+Fire Damage"): a smaller face keeps them apart.
    Font_Register("Sample Deck Small", "Data/UIFont.ttf", "Null", 16, iNearest)
    Font_SetProperty("Add Alias", "Sample Deck Small", "Deck Editor Small")
    Font_SetProperty("Add Alias", "Sample Options Main", "Deck Editor Button")
    local zaWorld = {
        {"Root/Images/AdventureUI/Dialogue/LG|", {"Mask_WorldRender"}},
        {"Root/Images/TxtAdv/Automap/", {"Tiles", "TilesDark"}, {"AutomapTiles", "AutomapTilesDark"}},
        {"Root/Images/Glasshollow/TxtOptions/", {"Backing", "BtnBack", "BtnCancel", "BtnSave", "BtnEndings", "Confirm"}},
        {"Root/Images/Glasshollow/Title/", {"Layer0", "Layer1", "Layer2", "Layer3", "Layer4", "Layer5", "Layer6"},
            {"TitleLayer0", "TitleLayer1", "TitleLayer2", "TitleLayer3", "TitleLayer4", "TitleLayer5", "TitleLayer6"}},
        {"Root/Images/AdventureUI/DeckEd/", {"Backing", "HelpInlay", "ButtonCancel", "ButtonReset", "ButtonSave",
            "ButtonSmallAdd", "ButtonSmallSub", "ButtonQuestion"},
            {"DeckBacking", "DeckHelpInlay", "DeckButtonCancel", "DeckButtonReset", "DeckButtonSave",
            "DeckButtonSmallAdd", "DeckButtonSmallSub", "DeckButtonQuestion"}},
    }
    ALF_Open("Data/TextWorld.alf")
    for i, zFolder in ipairs(zaWorld) do
        DL_AddPath(zFolder[1])
        for p, sName in ipairs(zFolder[2]) do
            DL_ExtractBitmap("TextWorld|" .. (zFolder[3] or zFolder[2])[p], zFolder[1] .. sName)
        end
    end
    ALF_Close()
end

LM_ExecuteScript(gsTextAdventureRoot .. "Rooms.lua")

-- The adventure's whole state lives in gzTextVar, which the saves keep.
gzTextVar = {
    sRoom = "Hall",
    zInventory = {},
    zLampTaken = false,
    iMoves = 0,
    zExplored = {},
}

-- The options screen's "Back to Title Screen" and its Endings page.
TL_SetProperty("Reset Script", gsTextAdventureRoot .. "Back To Title.lua")
TL_SetProperty("Post-Exec Script", gsTextAdventureRoot .. "Options Saved.lua")
TL_SetProperty("Ending Script", gsTextAdventureRoot .. "Ending.lua")

TL_Create()
-- The page in the Loomgrave look; built again when an ending is unlocked,
-- so that the options screen's Endings page lists it.
function gfnTextBuildSkin()
    TL_SetProperty("Construct Loomgrave")
    if(gzTextRooms.Hall.zExits ~= nil) then gfnTextAutomapTiles() end
end
gfnTextBuildSkin()
TL_SetProperty("String Handler Path", gsTextAdventureRoot .. "Handler.lua")
-- The keeper's portrait, and the locality window with both lists open.
TL_SetProperty("Default Image", "Keeper", "Root/Images/TxtAdv/Portraits/Keeper", 0)
gbTextCarriedShown = false
LM_ExecuteScript(gsTextAdventureRoot .. "World.lua")
gfnTextShowPlayer()
LM_ExecuteScript(gsTextAdventureRoot .. "Localities.lua")
TL_SetProperty("Set Locality Open State", "Exits", true)
TL_SetProperty("Set Locality Open State", "Objects", true)
TL_SetProperty("Append", "The door of the old lighthouse swings shut behind you.")
TL_SetProperty("Append", "Type what to do and press Enter. Try: look.")
Debug_ForcePrint("Sample game: the text adventure is open.\n")

-- The title menu closes behind the level (opened from the adventure's own
-- title there is none).
if(MapM_PushMenuStackHead ~= nil and not gbTextOpenedFromItsTitle) then
    MapM_PushMenuStackHead()
        FlexMenu_FlagClose()
    DL_PopActiveObject()
end
