-- Rebuilds the locality window for the room the player is in: its exits,
-- clicked to go that way, its objects and what the player carries, clicked
-- for a popup of what to do with them. Categories the player opened or
-- closed stay that way.
local zState = gzTextVar
local zRoom = gzTextRooms[zState.sRoom]
local bDark = zRoom.sDark ~= nil and not zState.zLampLit
local sPopup = gsTextAdventureRoot .. "Object Popup.lua"
TL_SetProperty("Clear Locality List")
TL_SetProperty("Register Locality Entry As List", "Exits")
TL_SetProperty("Register Locality Entry As List", "Objects")
-- The navigation pad lights look, wait and the ways out that are open.
local zaButtonBits = { north = 2, up = 4, west = 8, east = 32, south = 128, down = 256 }
local iNavigation = 1 + 16
for sWay, sTo in pairs(zRoom.zExits) do
    local zLock = (zRoom.zLocks or {})[sWay]
    if(zLock == nil or zState[zLock.sFlag]) then
        TL_SetProperty("Register Locality Entry", sWay, "Exits", "INSTANT")
        iNavigation = iNavigation + zaButtonBits[sWay]
    end
end
TL_SetProperty("Set Navigation Flags", iNavigation)
if(not bDark) then
    for sName, sText in pairs(zRoom.zObjects) do
        TL_SetProperty("Register Locality Entry", sName, "Objects", sPopup)
    end
end
local bCarries = false
for sName, zThing in pairs(gzTextThings) do
    if(zThing.sRoom == zState.sRoom and not zState[zThing.sFlag] and not bDark) then
        TL_SetProperty("Register Locality Entry", sName, "Objects", sPopup)
    end
    bCarries = bCarries or zState[zThing.sFlag] == true
end
if(bCarries) then
    TL_SetProperty("Register Locality Entry As List", "Carried")
    for sName, zThing in pairs(gzTextThings) do
        if(zState[zThing.sFlag]) then TL_SetProperty("Register Locality Entry", sName, "Carried", sPopup) end
    end
end
TL_SetProperty("Resume Locality States")
-- The carried list opens the first time there is something in it.
if(bCarries and not gbTextCarriedShown) then
    TL_SetProperty("Set Locality Open State", "Carried", true)
    gbTextCarriedShown = true
end
