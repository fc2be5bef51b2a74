-- The room adventure: six rooms on two floors of an old manor, the player's
-- Wren in the gatehouse and a hunting wight in the attic that comes after
-- her one room a turn. The arrow keys move north, east, south and west,
-- Q and E (or Page Up and Page Down) up and down the stairs, Enter waits a turn.
-- Off the title, Z is no longer a second Enter ("000 PopulateMainMenu.lua").
if(fnSampleTitleKeys) then fnSampleTitleKeys(false) end
gsRoomsRoot = "Data/Scripts/Rooms/"
LM_ExecuteScript(gsRoomsRoot .. "010 Map Art.lua")

BL_BeginLevelConstruction(0)
    for i, sRoom in ipairs({"Gatehouse", "Courtyard", "Old Well", "Great Hall", "Loft", "Attic"}) do
        BL_AddRoom(gsRoomsRoot .. "Rooms/" .. sRoom .. ".lua")
    end
    BL_FinalizeRooms()
BL_EndLevelConstruction()
LM_ExecuteScript(gsRoomsRoot .. "100 Items.lua")
-- From here on the level is the one in play.
BL_SetSystemMenuScript(gsRoomsRoot .. "200 System Menu.lua")
BL_WriteToConsole("You step in out of the rain. The gatehouse door shuts behind you.")

-- Actors outlive levels: a second visit finds them from the first and only
-- puts them back where they start.
local function fnPlace(sName, sRoom, fnSetup)
    if(Actor_ExistsWithName(sName) == false) then
        Actor_Spawn(sName)
            fnSetup()
        DL_PopActiveObject()
    end
    EM_PushEntity(sName)
        Actor_SetProperty("CurrentRoom", sRoom)
        Actor_SetProperty("Wipe Instructions")
        Actor_SetProperty("Health", Actor_GetProperty("MaxHealth"))
    DL_PopActiveObject()
end

-- Health, willpower, stamina, attack, defense, accuracy. An attack hits when
-- a ten-sided die and the attacker's accuracy reach the target's defense.
fnPlace("Wren", "Gatehouse", function()
    Actor_SetProperty("PlayerControlled", true)
    Actor_SetProperty("Team", 1)
    Actor_SetProperty("Description", "A traveller looking for a dry place to sleep.")
    Actor_SetProperty("Color", 0.1, 0.4, 1.0, 1.0)
    Actor_SetProperty("StatMaxes", 20, 10, 10, 0, 7, 4)
end)
fnPlace("Wight", "Attic", function()
    Actor_SetProperty("Team", 2)
    Actor_SetProperty("RenderType", 1)
    Actor_SetProperty("Description", "A grey shape that smells of the bog.")
    Actor_SetProperty("Color", 0.8, 0.1, 0.1, 1.0)
    Actor_SetProperty("AIScript", gsRoomsRoot .. "400 Wight.lua")
    Actor_SetProperty("StatMaxes", 15, 10, 10, 0, 8, 3)
    Actor_SetProperty("Bane", "Wight")
end)
gbManorLost = false
gbWightWithWren = false

-- Wren's one command on others: the attack. Commands outlive levels, so the
-- list starts afresh on every visit.
CO_WipePlayerCommands()
CO_RegisterCommand(gsRoomsRoot .. "410 Attack.lua")

-- A developer (or a test) can fix the dice: "DeveloperLocal/Override.lua"
-- setting giManorSeed makes every visit roll the same numbers.
if(giManorSeed ~= nil) then math.randomseed(giManorSeed) end

EM_SetTurnController(gsRoomsRoot .. "300 New Turn.lua")
LM_ExecuteScript(gsRoomsRoot .. "500 Corrupter.lua")

-- The fog of war lifts around Wren before her first turn.
BL_RebuildFogInfo()
Debug_ForcePrint("Sample game: the manor is open.\n")

-- The title menu closes behind the level.
if(MapM_PushMenuStackHead ~= nil) then
    MapM_PushMenuStackHead()
        FlexMenu_FlagClose()
    DL_PopActiveObject()
end
