-- The lighthouse's map: both floor archives go through the text level's map
-- builder, and the builder's grid says where every room lies and which ways
-- lead out of it (the sample's exits are made from that). The automap then
-- draws the floors' tiles for every room the player has seen, with the
-- player's mark in the room they are in.
local zaFloors = { { "Data/TextAdventure/Floor0.alf", 0 }, { "Data/TextAdventure/Floor1.alf", 1 } }
for i, zFloor in ipairs(zaFloors) do
    TL_SetProperty("Parse ALF", zFloor[1], zFloor[2])
end
TL_SetProperty("Build Temporary World")

-- Each way's letter in "Room Connectivity At", and the cell it leads to.
local zaWays = {
    N = { "north", 0, -1, 0 }, E = { "east", 1, 0, 0 }, S = { "south", 0, 1, 0 }, W = { "west", -1, 0, 0 },
    U = { "up", 0, 0, -1 }, D = { "down", 0, 0, 1 },
}
for sName, zRoom in pairs(gzTextRooms) do zRoom.zExits = {} end
for z = TL_GetProperty("Map ZLo Extent"), TL_GetProperty("Map ZHi Extent") do
    for y = TL_GetProperty("Map Top Extent"), TL_GetProperty("Map Bot Extent") do
        for x = TL_GetProperty("Map Lft Extent"), TL_GetProperty("Map Rgt Extent") do
            if(TL_GetProperty("Room Exists At", x, y, z)) then
                local sName = TL_GetProperty("Room Name At", x, y, z)
                local zRoom = gzTextRooms[sName]
                if(zRoom == nil) then
                    Debug_ForcePrint("Sample game: the lighthouse's map has a room " .. sName .. " the adventure does not know.\n")
                else
                    zRoom.iX, zRoom.iY, zRoom.iZ = x, y, z
                    local sLetters = TL_GetProperty("Room Connectivity At", x, y, z)
                    for sLetter in string.gmatch(sLetters, ".") do
                        local zWay = zaWays[sLetter]
                        zRoom.zExits[zWay[1]] = TL_GetProperty("Room Name At", x + zWay[2], y + zWay[3], z + zWay[4])
                    end
                    for sAlias, sWay in pairs(zRoom.zAliases or {}) do zRoom.zExits[sAlias] = zRoom.zExits[sWay] end
                end
            end
        end
    end
end
-- The builder's doors stay listed ("Room Door At"); the adventure reads no more.

-- The automap: the floors' own tiles for explored rooms, the automap tiles
-- for the player's mark (cell 0) and the soft edges (cells 1 to 6), whose
-- colour is the page's: light, or dark in the dark look.
function gfnTextAutomapTiles()
    local sTiles = "Root/Images/TxtAdv/Automap/Tiles"
    if(OM_GetOption("Loomgrave Dark Mode") == 1) then sTiles = sTiles .. "Dark" end
    TL_SetProperty("Automap Tilset", sTiles, 64, 64)
    TL_SetProperty("Automap Fade Positions", 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0)
end
gfnTextAutomapTiles()
TL_SetProperty("Finalize World")
gzTextMark = nil

-- Marks the player's room explored (once it can be seen), puts the
-- player's mark there (gliding from the room it was in) and centres the map
-- on it, on its floor.
function gfnTextShowPlayer()
    local zState = gzTextVar
    zState.zExplored = zState.zExplored or {}
    -- Every room the player has been in is on the map (a room off it draws
    -- nothing, so a dark cellar would leave the map blank); a dark room stays
    -- greyed until the lamp is lit.
    zState.zExplored[zState.sRoom] = true
    -- Every room, so that a loaded game shows only the rooms it had seen.
    for sName, zRoom in pairs(gzTextRooms) do
        if(zRoom.iX ~= nil) then
            local bSeen = zState.zExplored[sName] == true
            local bLit = zRoom.sDark == nil or zState.zLampLit == true
            TL_SetProperty("Set Room Explored", zRoom.iX, zRoom.iY, zRoom.iZ, bSeen)
            TL_SetProperty("Set Room Visible", zRoom.iX, zRoom.iY, zRoom.iZ, bSeen and bLit)
        end
    end
    TL_SetProperty("Reresolve Fades")
    local zRoom = gzTextRooms[zState.sRoom]
    if(zRoom.iX == nil) then return end
    if(gzTextMark == nil) then
        TL_SetProperty("Register Entity Indicator", zRoom.iX, zRoom.iY, zRoom.iZ, "Player", 0, 0, 0)
    elseif(gzTextMark[1] ~= zRoom.iX or gzTextMark[2] ~= zRoom.iY or gzTextMark[3] ~= zRoom.iZ) then
        TL_SetProperty("Move Entity Indicator", gzTextMark[1], gzTextMark[2], gzTextMark[3], "Player", zRoom.iX, zRoom.iY, zRoom.iZ)
    end
    gzTextMark = { zRoom.iX, zRoom.iY, zRoom.iZ }
    TL_SetProperty("Player World Position", zRoom.iX, zRoom.iY, zRoom.iZ)
    TL_SetProperty("Set Rendering Z Level", zRoom.iZ)
    TL_SetProperty("Set Map Focus", -zRoom.iX, -zRoom.iY)
end
