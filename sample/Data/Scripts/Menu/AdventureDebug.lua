-- The developer menu (opened with "OpenDebug" while the engine option
-- "DebugTools" is on): its font and the lists it offers.
local iNearest = Font_GetProperty("Constant Precache With Nearest")
Font_Register("Sample Debug", "Data/UIFont.ttf", "Null", 13, iNearest)
Font_SetProperty("Add Alias", "Sample Debug", "Adventure Debug Font")

-- Warp destinations: folders, then the map's name.
local saDestinations = {"Sample/SampleMeadow"}
ADebug_SetProperty("Warp Destinations Total", #saDestinations)
for i, sPath in ipairs(saDestinations) do
    ADebug_SetProperty("Warp Destination", i - 1, sPath)
end

-- Folders the script checker may look through.
ADebug_SetProperty("Clear Script Hunter")
ADebug_SetProperty("Add Script Hunter Path", "Data/Scripts")
ADebug_SetProperty("Add Script Hunter Path", "Data/Adventure")
