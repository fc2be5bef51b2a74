-- Every command typed (or clicked) in the text adventure comes here in lower
-- case. The answer is queued text; the level shows it line by line.
local sCommand = LM_GetScriptArgument(0)
local zState = gzTextVar
local function fnSay(sText) TL_SetProperty("Append", sText) end

-- The rooms: what "look" says and where each way leads.
local zaRooms = {
    Hall = { sLook = "A round hall at the foot of the tower. Stairs wind up to the north; a door leads east to the yard.",
             zExits = { north = "Stairs", east = "Yard" } },
    Stairs = { sLook = "A narrow stair. The lamp room is above; the hall is back to the south.",
               zExits = { south = "Hall", north = "Lamp Room", up = "Lamp Room" } },
    ["Lamp Room"] = { sLook = "The lamp room. The great lens is dark. A small brass lamp sits on the sill.",
                      zExits = { south = "Stairs", down = "Stairs" } },
    Yard = { sLook = "A wet yard. Waves break on the rocks below. The hall is back to the west.",
             zExits = { west = "Hall" } },
}
local zaWays = { n = "north", s = "south", e = "east", w = "west", u = "up", d = "down" }

local function fnLook()
    local zRoom = zaRooms[zState.sRoom]
    local sText = "[" .. zState.sRoom .. "]\n" .. zRoom.sLook
    if(zState.sRoom == "Lamp Room" and zState.zLampTaken) then
        sText = "[" .. zState.sRoom .. "]\nThe lamp room. The great lens is dark. The sill is empty."
    end
    fnSay(sText)
end

local sWay = string.match(sCommand, "^go (%a+)$") or sCommand
sWay = zaWays[sWay] or sWay

if(sCommand == "look" or sCommand == "l") then
    fnLook()
elseif(zaRooms[zState.sRoom].zExits[sWay] ~= nil) then
    zState.sRoom = zaRooms[zState.sRoom].zExits[sWay]
    zState.iMoves = zState.iMoves + 1
    fnSay("You go " .. sWay .. ".")
    fnLook()
elseif(sWay == "north" or sWay == "south" or sWay == "east" or sWay == "west" or sWay == "up" or sWay == "down") then
    fnSay("You cannot go " .. sWay .. " from here.")
elseif(sCommand == "take lamp" or sCommand == "take the lamp") then
    if(zState.sRoom == "Lamp Room" and not zState.zLampTaken) then
        zState.zLampTaken = true
        table.insert(zState.zInventory, "brass lamp")
        fnSay("You take the brass lamp. It is still warm.")
    else
        fnSay("There is no lamp here to take.")
    end
elseif(sCommand == "inventory" or sCommand == "i") then
    if(#zState.zInventory == 0) then
        fnSay("You carry nothing.")
    else
        fnSay("You carry: " .. table.concat(zState.zInventory, ", ") .. ".")
    end
elseif(sCommand == "wait") then
    fnSay("You wait. The sea goes on.")
    TL_SetProperty("Create Blocker")
    fnSay("A gull cries somewhere above.")
elseif(sCommand == "save") then
    TL_Save("Saves/TextAdventure.tls")
    fnSay("Saved.")
elseif(sCommand == "load") then
    if(TL_Exists("Saves/TextAdventure.tls")) then
        TL_Load("Saves/TextAdventure.tls")
        fnSay("Loaded.")
        zState = gzTextVar
        fnLook()
    else
        fnSay("There is no saved game yet.")
    end
elseif(sCommand == "title" or sCommand == "quit") then
    fnSay("You step back out into the rain.")
    MapM_BackToTitle()
elseif(sCommand == "") then
    fnSay("Type what to do, then press Enter.")
else
    fnSay("You are not sure how to " .. sCommand .. ".")
end
Debug_ForcePrint("Sample game: the text adventure answered " .. sCommand .. "; you are in the " .. gzTextVar.sRoom ..
    ", carrying " .. #gzTextVar.zInventory .. " things.\n")
