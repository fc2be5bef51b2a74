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
-- The battle screen's fonts: four sizes of the interface font under the
-- names the screen looks them up by.
local zaCombatFonts = {
    {"Sample Combat Large", 40, {"Adventure Combat Header", "Adventure Combat New Turn Font"}},
    {"Sample Combat Medium", 22, {"Adventure Combat Platina", "Adventure Combat Confirmation Big",
                                  "Adventure Combat Target Cluster Selection", "Adventure Combat Ability Title",
                                  "Adventure Combat Inspector Heading", "Adventure Combat Damage Effect"}},
    {"Sample Combat Small", 15, {"Adventure Combat Exp", "Adventure Combat Doctor", "Adventure Combat VicItem",
                                 "Adventure Combat Acting Name Font", "Adventure Combat Description Header",
                                 "Adventure Combat Description", "Adventure Combat Confirmation Small",
                                 "Adventure Menu Effect", "Adventure Combat Prediction",
                                 "Adventure Combat Inspector Names", "Adventure Combat Inspector Effects"}},
    {"Sample Combat Tiny", 12, {"Adventure Combat Ally Bar", "Adventure Combat Portrait UI"}},
}
for i, zFont in ipairs(zaCombatFonts) do
    Font_Register(zFont[1], "Data/UIFont.ttf", "Null", zFont[2], iNearest)
    for p, sAlias in ipairs(zFont[3]) do
        Font_SetProperty("Add Alias", zFont[1], sAlias)
    end
end
