-- Builds the fonts the sample game's menus use.
local iNearest = Font_GetProperty("Constant Precache With Nearest")
Font_Register("Sample Menu", "Data/UIFont.ttf", "Null", 24, iNearest)
Font_SetProperty("Add Alias", "Sample Menu", "Flex Menu Main")
Font_SetProperty("Add Alias", "Sample Menu", "String Entry Header")
Font_Register("Sample Button", "Data/UIFont.ttf", "Null", 20, iNearest)
Font_SetProperty("Add Alias", "Sample Button", "String Entry Main")
-- A menu button writes its name 3 units below its row's top and underlines
-- it from 20 to 22 while lit; this face's tallest letter is as tall as its
-- size, which puts its line on the underline's top.
Font_Register("Sample Menu Button", "Data/UIFont.ttf", "Null", 17, iNearest)
Font_SetProperty("Add Alias", "Sample Menu Button", "Flex Button Main")
-- The classic menu look draws its entries at one and a half times this size
-- in rows 24 units apart, so its font is small enough for a line to fit one.
Font_Register("Sample Classic", "Data/UIFont.ttf", "Null", 13, 0)
Font_SetProperty("Add Alias", "Sample Classic", "Flex Button Classic")
-- The room adventure's map buttons and panes. The entities pane writes its
-- rows in the main font but spaces them by the small font's line and two, so
-- the main font is only a little larger than the small one.
Font_Register("Sample Classic Main", "Data/UIFont.ttf", "Null", 15, iNearest)
Font_SetProperty("Add Alias", "Sample Classic Main", "Classic Level Main")
Font_SetProperty("Add Alias", "Sample Classic", "Classic Level Small")
-- The room adventure's corrupter menu.
Font_SetProperty("Add Alias", "Sample Button", "Corrupter Menu Main")
Font_SetProperty("Add Alias", "Sample Classic", "Corrupter Menu Small")
Font_SetProperty("Add Alias", "Sample Classic", "Context Menu Main")
-- The first-person level's zone editor (free movement with the mouse free).
Font_SetProperty("Add Alias", "Sample Button", "Zone Editor Main")
-- The gallery's name boxes are 27 units high with the name 4.5 below their
-- top, and the next box is drawn over the foot of a taller line.
Font_Register("Sample Gallery", "Data/UIFont.ttf", "Null", 16, iNearest)
Font_SetProperty("Add Alias", "Sample Gallery", "Gallery Menu Main")
Font_SetProperty("Add Alias", "System Font", "System")
Font_SetProperty("Add Alias", "Bitmap Font", "Bitmap Small")
Font_SetProperty("Add Alias", "Bitmap Font Small", "Bitmap Very Small")
-- The battle screen's and the pause menu's fonts: sizes of the interface
-- font under the names the screens look them up by.
local zaInterfaceFonts = {
    {"Sample Combat Large", 40, {"Adventure Combat Header", "Adventure Combat New Turn Font"}},
    {"Sample Combat Medium", 22, {"Adventure Combat Platina", "Adventure Combat Confirmation Big",
                                  "Adventure Combat Target Cluster Selection", "Adventure Combat Ability Title",
                                  "Adventure Combat Inspector Heading", "Adventure Combat Damage Effect"}},
    {"Sample Combat Small", 15, {"Adventure Combat Doctor", "Adventure Combat VicItem",
                                 "Adventure Combat Acting Name Font", "Adventure Combat Description Header",
                                 "Adventure Combat Description", "Adventure Combat Confirmation Small",
                                 "Adventure Menu Effect", "Adventure Combat Prediction",
                                 "Adventure Combat Inspector Names", "Adventure Combat Inspector Effects"}},
    -- The victory tally writes its "EXP" and "Next" lines 16 units apart.
    {"Sample Combat Tiny", 12, {"Adventure Combat Ally Bar", "Adventure Combat Portrait UI", "Adventure Combat Exp"}},
    {"Sample Menu Header", 26, {"Adventure Menu Header", "Adventure Menu Options Header", "Adventure Menu Status Header",
                                "Adventure Menu Campfire Header", "Adventure Menu Costume Header",
                                "Adventure Menu Doctor Bag Header", "Adventure Menu File Select Header",
                                "Adventure Menu Gemcutter Header", "Adventure Menu Inventory Header",
                                "Adventure Menu Vendor Header"}},
    {"Sample Menu Line", 17, {"Adventure Menu Main", "Adventure Menu Mainline", "Adventure Menu Options Main",
                              "Adventure Menu Status Main", "Adventure Menu Status Health",
                              "Adventure Menu Status Statistic", "Adventure Menu Status Equipment",
                              "Adventure Menu Campfire Main", "Adventure Menu Doctor Bag Main",
                              "Adventure Menu File Select Main", "Adventure Menu Gemcutter Main",
                              "Adventure Menu Inventory Main", "Adventure Menu Vendor Main"}},
    {"Sample Menu Small", 13, {"Adventure Menu Small", "Adventure Menu Status Small", "Adventure Menu Status Resistance",
                               "Adventure Menu Costume Small", "Adventure Menu Doctor Bag Small"}},
}
for i, zFont in ipairs(zaInterfaceFonts) do
    Font_Register(zFont[1], "Data/UIFont.ttf", "Null", zFont[2], iNearest)
    for p, sAlias in ipairs(zFont[3]) do
        Font_SetProperty("Add Alias", zFont[1], sAlias)
    end
end

-- The developer menu's font.
LM_ExecuteScript("Data/Scripts/Fonts/AdventureDebugFont.lua")
-- The pause menu's equipment screen.
Font_SetProperty("Add Alias", "Sample Menu Header", "Adventure Menu Equipment Header")
Font_SetProperty("Add Alias", "Sample Menu Line", "Adventure Menu Equipment Main")
LM_ExecuteScript("Data/Scripts/Fonts/SkillsFonts.lua")
LM_ExecuteScript("Data/Scripts/Dialogue/DialogueFonts.lua")
