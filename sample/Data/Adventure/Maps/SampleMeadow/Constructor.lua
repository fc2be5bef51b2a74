-- The meadow's constructor. The first run ("N" 0) builds the level from the
-- map archive beside this script; the second ("N" 1) runs once the party
-- stands on the map. The save manager's first run passes no argument: a
-- loaded game has no party yet, so that run makes the player too; its
-- after-load pass ("N" 1) then puts the party at the campfire of the save.
local sAdventure = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S")
local sMapFolder = sAdventure .. "/Maps/SampleMeadow/"
local iArgs = LM_GetNumOfArgs()
local iStage = 0
if(iArgs >= 1) then
    iStage = LM_GetScriptArgument(0, "N")
end

if(iStage == 0) then
    AL_Create()
    AL_SetProperty("Base Path", sMapFolder)
    AL_ParseALF(sMapFolder .. "MapData.alf")
    -- Named once its objects exist: naming marks the chests this game has
    -- already opened (a loaded save's variables say which) and names the
    -- field enemies for the list of the defeated.
    AL_SetProperty("Name", "SampleMeadow")
    LM_ExecuteScript(sMapFolder .. "MapScreen.lua")
    -- Items and shop: the item script and the stall's examine script.
    LM_ExecuteScript(sAdventure .. "/ItemShop/Setup.lua")
    gbSampleMapBuilt = true
    if(iArgs == 0) then
        LM_ExecuteScript(sAdventure .. "/Party/CreatePlayer.lua")
    end
end

-- A loaded game: the save manager runs the after-load pass ("N" 1) next.
if(iArgs == 0) then
    gbSampleMeadowLoaded = true
end

-- Once the party stands on the map the field enemies take their places.
if(iStage == 1) then
    AL_SetProperty("Run Enemy Spawner")
    -- The villager to talk to.
    LM_ExecuteScript("Data/Scripts/Dialogue/Villager/Setup.lua")
    if(gbSampleMeadowLoaded) then
        -- A save is made at a campfire: the party wakes there, facing south
        -- towards it, where the campfire menu noted it (the first campfire
        -- when the save holds no note).
        local sCampfire = "Root/Variables/Sample/Campfire/"
        if(VM_Exists(sCampfire .. "iSavedX")) then
            AL_SetProperty("Reposition Party", VM_GetVar(sCampfire .. "iSavedX", "N") + 4,
                VM_GetVar(sCampfire .. "iSavedY", "N") - 8, 4)
        else
            AL_BeginTransitionTo("LASTSAVEINSTANT", "Null")
        end
    elseif(gfaSampleMeadowStart ~= nil) then
        -- A developer (or a test) can begin the run's first new game elsewhere
        -- on the meadow: "DeveloperLocal/Override.lua" sets
        -- gfaSampleMeadowStart = {x, y, facing} (the walker's position in map
        -- pixels). Later builds of the meadow (its gates) keep their own places.
        AL_SetProperty("Reposition Party", gfaSampleMeadowStart[1], gfaSampleMeadowStart[2], gfaSampleMeadowStart[3])
        gfaSampleMeadowStart = nil
    end
    gbSampleMeadowLoaded = false
end
