-- Runs after the engine made its own fonts: build the game's fonts and give
-- them the names ("aliases") the menus look up.
Font_Register("Title Font", "Data/UIFont.ttf", "Null", 32, 0)
Font_SetProperty("Add Alias", "Title Font", "Flex Menu Main")
-- The title menu's buttons stand in rows 24 units apart and write their names
-- 3 units below a row's top: a font of about 17 pixels fits a row, while the
-- title's 32-pixel font would run each name into the next.
Font_Register("Button Font", "Data/UIFont.ttf", "Null", 17, 0)
Font_SetProperty("Add Alias", "Button Font", "Flex Button Main")
