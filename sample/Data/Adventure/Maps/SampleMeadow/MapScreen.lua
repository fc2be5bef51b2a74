-- The meadow on the pause menu's map screen: one layer drawn from the
-- meadow's tiles at 64 pixels a tile, so a world position (16 pixels a tile)
-- maps to the picture by a scale of 4 and the player's marker sits where the
-- player stands.
local sPicture = "Root/Images/AdvMaps/General/SampleMeadow"
if(DL_Exists(sPicture) == false) then
    ALF_Open("Data/MapScreen.alf")
    DL_AddPath("Root/Images/AdvMaps/General/")
    DL_ExtractBitmap("MapScreen|Meadow", sPicture)
    ALF_Close()
end
AM_SetProperty("Advanced Map", sPicture)
AM_SetProperty("Advanced Map Properties", 0, 0, 4, 4)
