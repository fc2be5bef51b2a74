-- Builds the fonts the sample game's menus use.
local iNearest = Font_GetProperty("Constant Precache With Nearest")
Font_Register("Sample Menu", "Data/UIFont.ttf", "Null", 24, iNearest)
Font_SetProperty("Add Alias", "Sample Menu", "Flex Menu Main")
Font_Register("Sample Button", "Data/UIFont.ttf", "Null", 20, iNearest)
Font_SetProperty("Add Alias", "Sample Button", "Flex Button Main")
Font_SetProperty("Add Alias", "System Font", "System")
Font_SetProperty("Add Alias", "Bitmap Font", "Bitmap Small")
Font_SetProperty("Add Alias", "Bitmap Font Small", "Bitmap Very Small")
