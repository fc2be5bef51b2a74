-- Every command typed (or clicked) in the text adventure comes here in lower
-- case. The answer is queued text; the level shows it line by line.
local sCommand = LM_GetScriptArgument(0)
-- "fight <enemy>" starts a battle; Battles.lua answers it.
if(string.match(sCommand, "^fight%f[%A]") ~= nil) then LM_ExecuteScript(gsTextAdventureRoot .. "Battles.lua", sCommand) return end
local zState = gzTextVar
local function fnSay(sText) TL_SetProperty("Append", sText) end

local zaRooms = gzTextRooms
local zaWays = { n = "north", s = "south", e = "east", w = "west", u = "up", d = "down" }

local function fnLook()
    local zRoom = zaRooms[zState.sRoom]
    local sText = "[" .. zState.sRoom .. "]\n" .. zRoom.sLook
    if(zState.sRoom == "Lamp Room" and zState.zLampTaken) then
        sText = "[" .. zState.sRoom .. "]\nThe lamp room. The great lens is dark. The sill is empty."
    end
    fnSay(sText)
    LM_ExecuteScript(gsTextAdventureRoot .. "Battles.lua", "look")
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
elseif(string.match(sCommand, "^examine (%a+)$") ~= nil) then
    local sObject = string.match(sCommand, "^examine (%a+)$")
    local sText = zaRooms[zState.sRoom].zObjects[sObject]
    if(sText == nil or (sObject == "lamp" and zState.zLampTaken)) then
        fnSay("You see no " .. sObject .. " here.")
    else
        fnSay(sText)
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
if(sCommand ~= "title" and sCommand ~= "quit") then LM_ExecuteScript(gsTextAdventureRoot .. "Localities.lua") end
Debug_ForcePrint("Sample game: the text adventure answered " .. sCommand .. "; you are in the " .. gzTextVar.sRoom ..
    ", carrying " .. #gzTextVar.zInventory .. " things.\n")
