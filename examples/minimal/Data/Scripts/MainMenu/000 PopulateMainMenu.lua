-- Fills the title menu, which is the active object while this runs.
FlexMenu_SetHeaderSize(1)
FlexMenu_SetHeaderLine(0, "My First Game")
