-- The world dialogue box's fonts, made when the engine builds its fonts (after
-- "DialogueBox.lua" loaded the box's images); then the box looks them up.
local iNearest = Font_GetProperty("Constant Precache With Nearest")
Font_Register("Sample Dialogue Main", "Data/UIFont.ttf", "Null", 26, iNearest)
Font_SetProperty("Add Alias", "Sample Dialogue Main", "World Dialogue Main")
Font_Register("Sample Dialogue Heading", "Data/UIFont.ttf", "Null", 24, iNearest)
Font_SetProperty("Add Alias", "Sample Dialogue Heading", "World Dialogue Heading")
Font_Register("Sample Dialogue Decision", "Data/UIFont.ttf", "Null", 22, iNearest)
Font_SetProperty("Add Alias", "Sample Dialogue Decision", "World Dialogue Decision")

WD_SetProperty("Construct")
