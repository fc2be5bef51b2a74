-- Every command typed (or clicked) in the text adventure comes here in lower
-- case. The answer is queued text; the level shows it line by line.
local sCommand = LM_GetScriptArgument(0)
-- "fight <enemy>" starts a battle; Battles.lua answers it.
if(string.match(sCommand, "^fight%f[%A]") ~= nil) then LM_ExecuteScript(gsTextAdventureRoot .. "Battles.lua", sCommand) return end
local zState = gzTextVar
local function fnSay(sText) TL_SetProperty("Append", sText) end

local zaRooms = gzTextRooms
local zaThings = gzTextThings
local zaWays = { n = "north", s = "south", e = "east", w = "west", u = "up", d = "down" }

-- Whether a thing lies in the player's room where they can see it.
local function fnIsHere(sThing)
    local zThing = zaThings[sThing]
    if(zThing == nil or zThing.sRoom ~= zState.sRoom or zState[zThing.sFlag]) then return false end
    return not zThing.bNeedsLight or zState.zLampLit == true
end
local function fnCarries(sThing)
    local zThing = zaThings[sThing]
    return zThing ~= nil and zState[zThing.sFlag] == true
end

local function fnLook()
    local zRoom = zaRooms[zState.sRoom]
    local sText = zRoom.sLook
    if(zState.sRoom == "Lamp Room" and zState.zLensLit) then
        sText = "The lamp room. The great lens turns, and its beam sweeps the sea."
    elseif(zState.sRoom == "Lamp Room" and zState.zLampTaken) then
        sText = "The lamp room. The great lens is dark. The sill is empty."
    elseif(zRoom.sDark ~= nil and not zState.zLampLit) then
        sText = zRoom.sDark
    elseif(zState.sRoom == "Cellar" and not zState.zOilTaken) then
        sText = sText .. " A can of oil stands on one of them."
    end
    fnSay("[" .. zState.sRoom .. "]\n" .. sText)
end

-- "take lamp", "take the lamp"; "use key", "use the key on the trapdoor".
local sTake = string.match(sCommand, "^take the (%a+)$") or string.match(sCommand, "^take (%a+)$")
local sUse = string.match(sCommand, "^use the (%a+)") or string.match(sCommand, "^use (%a+)")
if(sCommand == "light lamp" or sCommand == "light the lamp") then sUse = "lamp" end
if(sCommand == "unlock trapdoor" or sCommand == "unlock the trapdoor") then sUse = "key" end

local sWay = string.match(sCommand, "^go (%a+)$") or sCommand
sWay = zaWays[sWay] or sWay
local zLock = (zaRooms[zState.sRoom].zLocks or {})[sWay]

if(sCommand == "look" or sCommand == "l") then
    fnLook()
elseif(zaRooms[zState.sRoom].zExits[sWay] ~= nil and zLock ~= nil and not zState[zLock.sFlag]) then
    fnSay(zLock.sText)
elseif(zaRooms[zState.sRoom].zExits[sWay] ~= nil) then
    zState.sRoom = zaRooms[zState.sRoom].zExits[sWay]
    zState.iMoves = zState.iMoves + 1
    fnSay("You go " .. sWay .. ".")
    fnLook()
elseif(sWay == "north" or sWay == "south" or sWay == "east" or sWay == "west" or sWay == "up" or sWay == "down") then
    fnSay("You cannot go " .. sWay .. " from here.")
elseif(sTake ~= nil) then
    if(fnIsHere(sTake)) then
        local zThing = zaThings[sTake]
        zState[zThing.sFlag] = true
        table.insert(zState.zInventory, zThing.sItem)
        fnSay(zThing.sTake)
    else
        fnSay("There is no " .. sTake .. " here to take.")
    end
elseif(sUse ~= nil) then
    if(not fnCarries(sUse)) then
        fnSay("You have no " .. sUse .. ".")
    elseif(sUse == "lamp") then
        if(zState.zLampLit) then
            fnSay("The lamp is already lit.")
        else
            zState.zLampLit = true
            fnSay("You light the brass lamp. It throws a warm circle of light.")
            if(zaRooms[zState.sRoom].sDark ~= nil) then fnLook() end
        end
    elseif(sUse == "key") then
        if(zState.sRoom ~= "Hall") then
            fnSay("There is nothing here the key fits.")
        elseif(zState.zTrapdoorOpen) then
            fnSay("The trapdoor is already open.")
        else
            zState.zTrapdoorOpen = true
            fnSay("The padlock falls open. You lift the trapdoor; steps lead down into the dark.")
        end
    elseif(sUse == "oil") then
        if(zState.sRoom ~= "Lamp Room") then
            fnSay("There is nothing here to fill with oil.")
        elseif(zState.zLensLit) then
            fnSay("The great light already burns.")
        else
            zState.zLensLit = true
            fnSay("You fill the great lamp's reservoir and light its wick. The lens turns, and its beam sweeps the sea.")
            fnSay("Far out, a ship turns toward the light.")
            -- The first ending: the options screen's Endings page lists it from now on.
            local iEndings = OM_GetOption("Loomgrave Endings")
            if(iEndings < 0) then iEndings = 0 end
            OM_SetOption("Loomgrave Endings", bit32.bor(iEndings, 1))
            OM_WriteConfigFiles()
            gfnTextBuildSkin()
            fnSay("An ending is unlocked: type options and open Endings to see it again.")
        end
    end
elseif(string.match(sCommand, "^examine (%a+)$") ~= nil) then
    local sObject = string.match(sCommand, "^examine (%a+)$")
    local sText = zaRooms[zState.sRoom].zObjects[sObject]
    if(zaRooms[zState.sRoom].sDark ~= nil and not zState.zLampLit) then sText = nil end
    if(sObject == "trapdoor" and zState.zTrapdoorOpen) then sText = "The trapdoor stands open; steps lead down." end
    if(fnIsHere(sObject) or fnCarries(sObject)) then sText = zaThings[sObject].sText end
    if(sText == nil) then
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
elseif(sCommand == "options") then
    fnSay("You stop to think about how the game is played.")
    TL_SetProperty("Open Options")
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
elseif(sCommand == "deck") then
    -- The word cards the battles deal: the deck editor counts them out.
    LM_ExecuteScript(gsTextAdventureRoot .. "Battle Setup.lua")
    fnSay("You lay your word cards out on the table.")
    TL_SetProperty("Construct Deck Editor")
    LM_ExecuteScript(gsTextAdventureRoot .. "Deck Cards.lua")
    TL_SetProperty("Set Deck Size Range", 8, 20)
    -- At least one attack card: a deck without one could never finish a battle.
    for i, zKind in ipairs(gzTextDeckKinds) do
        local iMinimum = (zKind[1] == "Attack") and 1 or 0
        TL_SetProperty("Set Hand Counts", i - 1, gzTextDeckCounts[i], iMinimum, 4)
    end
    -- What a longer sentence earns: each element card after the first adds one
    -- to the strike.
    TL_SetProperty("Set Sentence Bonus", "+1 a word")
    TL_SetProperty("Set Deck Editor Post Exec", gsTextAdventureRoot .. "Deck Saved.lua")
    TL_SetProperty("Activate Deck Editor")
elseif(sCommand == "menu") then
    -- The lighthouse's own title screen takes the place of the page until
    -- the player picks something on it.
    fnSay("You close the book for a moment.")
    Debug_ForcePrint("Sample game: the text adventure showed its own title.\n")
    LVT_Create(gsTextAdventureRoot .. "Title Choice.lua")
elseif(sCommand == "title" or sCommand == "restart") then
    -- Back to the title, as the options screen's Back to Title Screen does.
    fnSay("You step back out into the rain.")
    MapM_BackToTitle()
elseif(sCommand == "quit") then
    -- Ends the program, as the options screen's Exit Game does.
    fnSay("You close the book.")
    Game_Quit()
elseif(sCommand == "") then
    fnSay("Type what to do, then press Enter.")
else
    fnSay("You are not sure how to " .. sCommand .. ".")
end
if(sCommand ~= "title" and sCommand ~= "restart" and sCommand ~= "quit" and sCommand ~= "menu") then
    LM_ExecuteScript(gsTextAdventureRoot .. "Localities.lua")
    gfnTextShowPlayer()
end
Debug_ForcePrint("Sample game: the text adventure answered " .. sCommand .. "; you are in the " .. gzTextVar.sRoom ..
    ", carrying " .. #gzTextVar.zInventory .. " things.\n")
