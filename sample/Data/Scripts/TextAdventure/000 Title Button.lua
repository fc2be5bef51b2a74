-- The title menu's button that opens the small text adventure; the title's
-- button script runs this with the title menu active.
FlexMenu_RegisterButton("Text Adventure")
    FlexButton_SetProperty("Priority", 37)
    FlexButton_SetProperty("NewLuaExec", 0, "Data/Scripts/TextAdventure/Open.lua", 0)
    FlexButton_SetProperty("Description",
        "A short text adventure in an old lighthouse. Type what to do and press Enter: look, go north, take the lamp, use the key on the trapdoor, inventory, options, save, load. Type title to come back here.")
DL_PopActiveObject()
