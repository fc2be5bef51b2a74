-- Runs after the engine made its own fonts: build the game's fonts and give
-- them the names ("aliases") the menus look up.
Font_Register("Title Font", "Data/UIFont.ttf", "Null", 32, 0)
Font_SetProperty("Add Alias", "Title Font", "Flex Menu Main")
Font_SetProperty("Add Alias", "Title Font", "Flex Button Main")
