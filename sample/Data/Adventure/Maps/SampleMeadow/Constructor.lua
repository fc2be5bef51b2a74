-- The meadow's constructor. The first run ("N" 0) builds the level from the
-- map archive beside this script; the second ("N" 1) runs once the party
-- stands on the map. The save manager's first run passes no argument: a
-- loaded game has no party yet, so that run makes the player too.
local sAdventure = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S")
local sMapFolder = sAdventure .. "/Maps/SampleMeadow/"
local iArgs = LM_GetNumOfArgs()
local iStage = 0
if(iArgs >= 1) then
    iStage = LM_GetScriptArgument(0, "N")
end

if(iStage == 0) then
    AL_Create()
    AL_SetProperty("Name", "SampleMeadow")
    AL_SetProperty("Base Path", sMapFolder)
    AL_ParseALF(sMapFolder .. "MapData.alf")
    LM_ExecuteScript(sMapFolder .. "MapScreen.lua")
    -- Items and shop: the item script and the stall's examine script.
    LM_ExecuteScript(sAdventure .. "/ItemShop/Setup.lua")
    gbSampleMapBuilt = true
    if(iArgs == 0) then
        LM_ExecuteScript(sAdventure .. "/Party/CreatePlayer.lua")
    end
end

-- Once the party stands on the map (a loaded game's one run has made it),
-- the field enemies take their places.
if(iStage == 1 or iArgs == 0) then
    AL_SetProperty("Run Enemy Spawner")
    -- The villager to talk to.
    LM_ExecuteScript("Data/Scripts/Dialogue/Villager/Setup.lua")
end
