-- Begins a new game (no argument) or loads the save whose path is the one
-- argument. A new game leaves the title menus and starts on the meadow map.
local sAdventure = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S")
local sSavePath = nil
if(LM_GetNumOfArgs() >= 1) then
    sSavePath = LM_GetScriptArgument(0)
end

-- The adventure level's script functions this launch needs. Without one of
-- them the menu stays as it is.
local sMissing = nil
for i, sName in ipairs({"AL_Create", "AL_ParseALF", "AL_GetProperty", "AL_SetProperty"}) do
    if(sMissing == nil and _G[sName] == nil) then
        sMissing = sName
    end
end
if(sMissing ~= nil) then
    local sLine = "Sample game: the adventure is not part of the sample yet."
    if(sSavePath ~= nil) then
        sLine = sLine .. " " .. sSavePath
    end
    Debug_ForcePrint(sLine .. "\n")
    Debug_ForcePrint("Sample game: the engine has no " .. sMissing .. ".\n")
    return
end

-- The adventure's folders: the map folders live under the root.
AL_SetProperty("Root Path", sAdventure)

-- The battle screen finds its fonts and images (both loaded at boot).
AdvCombat_SetProperty("Construct")

-- What every adventure level and the walker draw with, loaded once: the
-- walker's walk cycle, the level's white pixel (unless the engine made one), the
-- map objects' images and its interface font.
if(DL_Exists("Root/Images/Sprites/SampleWalker/S0") == false) then
    ALF_Open(sAdventure .. "/Sprites.alf")
    DL_AddPath("Root/Images/Sprites/SampleWalker/")
    for i, sFacing in ipairs({"N", "E", "S", "W"}) do
        for iFrame = 0, 3 do
            DL_ExtractBitmap("Walker" .. sFacing .. iFrame, "Root/Images/Sprites/SampleWalker/" .. sFacing .. iFrame)
        end
    end
    if(DL_Exists("Root/Images/System/System/WhitePixel") == false) then
        DL_AddPath("Root/Images/System/System/")
        DL_ExtractBitmap("WhitePixel", "Root/Images/System/System/WhitePixel")
    end
    -- The map objects' images, found by the level when it reads a map: the
    -- campfire (unlit and its two lit frames) and the chest.
    DL_AddPath("Root/Images/Sprites/Objects/")
    for i, sImage in ipairs({"FireUnlit", "FireLit0", "FireLit1", "ChestC", "ChestO"}) do
        DL_ExtractBitmap(sImage, "Root/Images/Sprites/Objects/" .. sImage)
    end
    -- The meadow's field enemy hops with the slime's frames, the villager
    -- walks in its own blue cloak.
    DL_AddPath("Root/Images/Sprites/MeadowSlime/")
    DL_AddPath("Root/Images/Sprites/SampleVillager/")
    local saWords = {N = "North", E = "East", S = "South", W = "West"}
    for sFacing, sWord in pairs(saWords) do
        for iFrame = 0, 3 do
            DL_ExtractBitmap("Slime" .. sFacing .. iFrame, "Root/Images/Sprites/MeadowSlime/" .. sWord .. "|" .. iFrame)
            DL_ExtractBitmap("Villager" .. sFacing .. iFrame, "Root/Images/Sprites/SampleVillager/" .. sFacing .. iFrame)
        end
    end
    ALF_Close()
    Font_SetProperty("Add Alias", "Sample Button", "Adventure Level UI")
end

-- The party and the battles' scripts.
LM_ExecuteScript(sAdventure .. "/Combat/Setup.lua")

-- Leaves the title menus at the end of this tick.
local function fnLeaveTitle()
    MapM_PushMenuStackHead()
        FlexMenu_FlagClose()
    DL_PopActiveObject()
end

-- Every map's constructor sets this when it builds its level.
gbSampleMapBuilt = false

-- A game begins with an empty bag, and a loaded one holds only what its save
-- holds: nothing carries over from a game left for the title.
AdInv_SetProperty("Clear")

if(sSavePath == nil) then
    -- New game: build the first map, put the player on its start, then let
    -- the map finish its set-up.
    local sConstructor = sAdventure .. "/Maps/SampleMeadow/Constructor.lua"
    LM_ExecuteScript(sConstructor, 0)
    if(gbSampleMapBuilt) then
        LM_ExecuteScript(sAdventure .. "/Party/CreatePlayer.lua")
        LM_ExecuteScript(sConstructor, 1)
        fnLeaveTitle()
    end
else
    -- A saved game: the save manager reads the save and rebuilds its map
    -- through the map's constructor. A save without a map of the sample
    -- leaves the title as it is.
    Save_ExecuteAdventureLoad(sSavePath)
    if(gbSampleMapBuilt) then
        LM_ExecuteScript(sAdventure .. "/Party/Purse.lua", "the save is loaded.")
        fnLeaveTitle()
    else
        Debug_ForcePrint("Sample game: the save holds no map of the sample. " .. sSavePath .. "\n")
    end
end
