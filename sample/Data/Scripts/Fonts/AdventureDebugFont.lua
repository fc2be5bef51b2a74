-- The developer menu's font (the menu opens with "OpenDebug" while the
-- engine option "DebugTools" is on).
local iNearest = Font_GetProperty("Constant Precache With Nearest")
Font_Register("Sample Debug", "Data/UIFont.ttf", "Null", 13, iNearest)
Font_SetProperty("Add Alias", "Sample Debug", "Adventure Debug Font")
