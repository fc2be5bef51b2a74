-- The pause menu's fonts: three sizes of the interface font under the
-- names the menu's screens look them up by.
local iNearest = Font_GetProperty("Constant Precache With Nearest")
local zaMenuFonts = {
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
for i, zFont in ipairs(zaMenuFonts) do
    Font_Register(zFont[1], "Data/UIFont.ttf", "Null", zFont[2], iNearest)
    for p, sAlias in ipairs(zFont[3]) do
        Font_SetProperty("Add Alias", zFont[1], sAlias)
    end
end
