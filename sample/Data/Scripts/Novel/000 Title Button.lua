-- The title menu's button that opens the short visual novel; the title's
-- button script runs this with the title menu active.
FlexMenu_RegisterButton("Short Story")
    FlexButton_SetProperty("Priority", 35)
    FlexButton_SetProperty("NewLuaExec", 0, "Data/Scripts/Novel/Open.lua", 0)
    FlexButton_SetProperty("Description",
        "A short visual novel: a classroom after school, a friend and one decision. Click or press a key to go on; click a choice to make it.")
DL_PopActiveObject()
