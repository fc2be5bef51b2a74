-- Rebuilds the locality window for the room the player is in: its exits,
-- clicked to go that way, and its objects, clicked for a popup of what to do
-- with them. Categories the player opened or closed stay that way.
local zRoom = gzTextRooms[gzTextVar.sRoom]
TL_SetProperty("Clear Locality List")
TL_SetProperty("Register Locality Entry As List", "Exits")
TL_SetProperty("Register Locality Entry As List", "Objects")
for sWay, sTo in pairs(zRoom.zExits) do
    TL_SetProperty("Register Locality Entry", sWay, "Exits", "INSTANT")
end
for sName, sText in pairs(zRoom.zObjects) do
    if(sName ~= "lamp" or not gzTextVar.zLampTaken) then
        TL_SetProperty("Register Locality Entry", sName, "Objects", gsTextAdventureRoot .. "Object Popup.lua")
    end
end
TL_SetProperty("Resume Locality States")
