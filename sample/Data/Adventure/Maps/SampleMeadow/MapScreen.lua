-- The meadow on the pause menu's map screen: one layer drawn from the
-- meadow's tiles at 64 pixels a tile, so a world position (16 pixels a tile)
-- maps to the picture by a scale of 4 and the player's marker sits where the
-- player stands. The screen opens at half size and keeps the canvas inside
-- the picture, so the meadow (1792 x 1024) is drawn in the middle of a black
-- picture twice the canvas's size (2732 x 1536), 468 pixels from its left and
-- 256 from its top: the meadow opens in the middle of the screen.
local sPicture = "Root/Images/AdvMaps/General/SampleMeadow"
if(DL_Exists(sPicture) == false) then
    ALF_Open("Data/MapScreen.alf")
    DL_AddPath("Root/Images/AdvMaps/General/")
    DL_ExtractBitmap("MapScreen|Meadow", sPicture)
    ALF_Close()
end
AM_SetProperty("Advanced Map", sPicture)
AM_SetProperty("Advanced Map Properties", 468, 256, 4, 4)
