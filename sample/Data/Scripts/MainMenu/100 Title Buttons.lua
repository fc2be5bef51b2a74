-- The title screen's contents, built on the active menu. The options screen's
-- Back and Apply buttons run this again after clearing the menu.
local sActions = gsMainMenuRoot .. "200 Menu Actions.lua"

FlexMenu_SetHeaderSize(2)
FlexMenu_SetHeaderLine(0, "Quillmoss Sample")
FlexMenu_SetHeaderLine(1, "A small game for the Quillmoss Engine", 1.0)

-- One button: its label, where it sorts, the action number it runs
-- "200 Menu Actions.lua" (or a script of its own) with, and the text the
-- description pane shows.
local function fnTitleButton(sName, iPriority, iAction, sDescription, sScript)
    FlexMenu_RegisterButton(sName)
        FlexButton_SetProperty("Priority", iPriority)
        FlexButton_SetProperty("NewLuaExec", 0, sScript or sActions, iAction)
        FlexButton_SetProperty("Description", sDescription)
    DL_PopActiveObject()
end

fnTitleButton("Load Game", 10, gciMenuAction_LoadGame,
    "Begin a new game or continue from one of your saved games. The Controls box on that screen changes which keys and buttons do what.")
fnTitleButton("Options", 20, gciMenuAction_Options,
    "Music and sound volumes and the look of the menus.")
fnTitleButton("Room Adventure", 30, 0, "Explore an old manor room by room. Something in the attic follows you. Arrow keys move, Q and E (or Page Up and Page Down) take the stairs, Enter waits.", "Data/Scripts/Rooms/000 Launch.lua")
fnTitleButton("Gallery", 40, gciMenuAction_Gallery,
    "Look at the sample's pictures. Click a name to see its picture; Close returns here.")
LM_ExecuteScript("Data/Scripts/Novel/000 Title Button.lua")
LM_ExecuteScript("Data/Scripts/TextAdventure/000 Title Button.lua")
LM_ExecuteScript("Data/Scripts/FirstPerson/000 Title Button.lua")
LM_ExecuteScript("Data/Scripts/Treasure/000 Report Folder.lua")
fnTitleButton("Quit", 50, gciMenuAction_Quit,
    "Close the game. Your options are kept for the next time.")
