-- The developer menu (opened with "OpenDebug" while the engine option
-- "DebugTools" is on): the lists it offers ("Fonts/AdventureDebugFont.lua"
-- gives its font).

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
