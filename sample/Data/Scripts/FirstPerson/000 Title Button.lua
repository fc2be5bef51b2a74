-- The title menu's button that opens the first-person level; the title's
-- button script runs this with the title menu active.
FlexMenu_RegisterButton("First Person")
    FlexButton_SetProperty("Priority", 38)
    FlexButton_SetProperty("NewLuaExec", 0, "Data/Scripts/FirstPerson/010 Launch.lua", 0)
    FlexButton_SetProperty("Description",
        "Walk through three rooms in first person: a lit hall, a bridge over a chasm and a dark vault up a ramp. Up walks to the next point, Left and Right turn.")
DL_PopActiveObject()
