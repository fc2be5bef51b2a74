-- Builds the fonts the sample game's menus use.
local iNearest = Font_GetProperty("Constant Precache With Nearest")
Font_Register("Sample Menu", "Data/UIFont.ttf", "Null", 24, iNearest)
Font_SetProperty("Add Alias", "Sample Menu", "Flex Menu Main")
Font_SetProperty("Add Alias", "Sample Menu", "String Entry Header")
Font_Register("Sample Button", "Data/UIFont.ttf", "Null", 20, iNearest)
Font_SetProperty("Add Alias", "Sample Button", "Flex Button Main")
Font_SetProperty("Add Alias", "Sample Button", "String Entry Main")
-- The classic menu look draws its entries at one and a half times this size
-- in rows 24 units apart, so its font is small enough for a line to fit one.
Font_Register("Sample Classic", "Data/UIFont.ttf", "Null", 13, 0)
Font_SetProperty("Add Alias", "Sample Classic", "Flex Button Classic")
-- The gallery's name boxes are 27 units high with the name 4.5 below their
-- top, and the next box is drawn over the foot of a taller line.
Font_Register("Sample Gallery", "Data/UIFont.ttf", "Null", 16, iNearest)
Font_SetProperty("Add Alias", "Sample Gallery", "Gallery Menu Main")
Font_SetProperty("Add Alias", "System Font", "System")
Font_SetProperty("Add Alias", "Bitmap Font", "Bitmap Small")
Font_SetProperty("Add Alias", "Bitmap Font Small", "Bitmap Very Small")

-- The battle's fonts, all cut from the interface font: the names the combat
-- screen and its tally look up.
Font_Register("Sample Combat", "Data/UIFont.ttf", "Null", 16, iNearest)
Font_Register("Sample Combat Large", "Data/UIFont.ttf", "Null", 28, iNearest)
for i, sAlias in ipairs({"Adventure Combat Exp", "Adventure Combat Platina", "Adventure Combat Doctor",
                         "Adventure Combat VicItem", "Adventure Combat Ally Bar", "Adventure Combat Portrait UI",
                         "Adventure Combat Acting Name Font", "Adventure Combat Description",
                         "Adventure Combat Confirmation Small", "Adventure Combat Target Cluster Selection",
                         "Adventure Combat Damage Effect", "Adventure Menu Effect", "Adventure Combat Prediction",
                         "Adventure Combat Inspector Names", "Adventure Combat Inspector Effects"}) do
    Font_SetProperty("Add Alias", "Sample Combat", sAlias)
end
for i, sAlias in ipairs({"Adventure Combat Header", "Adventure Combat New Turn Font",
                         "Adventure Combat Description Header", "Adventure Combat Confirmation Big",
                         "Adventure Combat Ability Title", "Adventure Combat Inspector Heading"}) do
    Font_SetProperty("Add Alias", "Sample Combat Large", sAlias)
end
