-- The skills and jobs screen's fonts: the sample's menu sizes under the names
-- the screen looks up ("EngineFonts.lua" registers them first).
local zaAliases = {
    {"Sample Menu Header", {"Adventure Menu Skills Header", "Adventure Menu Skills Confirmation Big"}},
    {"Sample Menu Line", {"Adventure Menu Skills Job", "Adventure Menu Skills Skills",
                          "Adventure Menu Skills Character", "Adventure Menu Skills Confirmation Small"}},
}
for i, zFont in ipairs(zaAliases) do
    for p, sAlias in ipairs(zFont[2]) do
        Font_SetProperty("Add Alias", zFont[1], sAlias)
    end
end
