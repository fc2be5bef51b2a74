-- The first-person level: three rooms on the zone nodes of the map our
-- fpmapgen tool writes. The Lantern Hall (lit), the Chasm Bridge (a wooden
-- bridge over a pit) and, up a ramp, the Dark Vault, where the warden waits.
-- Up walks to the node ahead, Left and Right turn.
-- Off the title, Z is no longer a second Enter ("000 PopulateMainMenu.lua").
if(fnSampleTitleKeys) then fnSampleTitleKeys(false) end
gsFirstPersonRoot = "Data/Scripts/FirstPerson/"
local sData = "Data/FirstPerson/"
-- The console and its pieces are the room level's: they are looked up once, when
-- the level is made.
LM_ExecuteScript("Data/Scripts/Rooms/010 Map Art.lua")

-- The warden's picture, Tamsin's portrait and the first-person interface's pieces, from the
-- archive fpmapgen packs beside the map (the card border is the one the
-- startup script registers); a piece another script registered first is
-- left alone.
gsFirstPersonWarden = "Root/Images/FirstPerson/Characters/Warden"
gsFirstPersonTamsin = "Root/Images/FirstPerson/Characters/Tamsin"
local zaArt = {
    {"Warden", gsFirstPersonWarden},
    {"Tamsin", gsFirstPersonTamsin},
    {"SelfMenuBtn", "Root/Images/GUI/3DUI/SelfMenuBtn"},
    {"SystemMenuBtn", "Root/Images/GUI/3DUI/SystemMenuBtn"},
    {"SkipTurnBtn", "Root/Images/GUI/3DUI/SkipTurnBtn"},
    {"HitOverlay", "Root/Images/GUI/3DUI/HitOverlay"},
    {"Armor", "Root/Images/GUI/Navigation/Armor"},
}
ALF_Open(sData .. "FirstPersonArt.alf")
for i, zaPiece in ipairs(zaArt) do
    if(DL_Exists(zaPiece[2]) == false) then
        DL_AddPath(string.match(zaPiece[2], "^(.*/)"))
        DL_ExtractBitmap("FirstPerson|" .. zaPiece[1], zaPiece[2])
    end
end
ALF_Close()

-- The rooms and the zone nodes they stand on, in walking order.
gzaFirstPersonRooms = {
    {"Lantern Hall", "Hall"},
    {"Chasm Bridge", "Bridge"},
    {"Dark Vault", "Vault"},
}

VL_BeginLevelConstruction(sData .. "FirstPerson.wad")
    VL_SetProperty("Node Data Path", sData .. "FirstPerson.nodes")
    VL_SetProperty("Load Nodes Now")
    for i, zaRoom in ipairs(gzaFirstPersonRooms) do
        VL_AddRoom(zaRoom[1])
            VR_SetProperty("Position Node", zaRoom[2])
        DL_PopActiveObject()
    end
VL_FinishConstruction()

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
    DL_PopActiveObject()
end
fnPlace("Tamsin", "Lantern Hall", function()
    Actor_SetProperty("PlayerControlled", true)
    Actor_SetProperty("Team", 1)
    Actor_SetProperty("Description", "A lamplighter with a satchel of wicks.")
    Actor_SetProperty("StatMaxes", 20, 10, 10, 0, 7, 4)
    -- Her portrait on the character card.
    Actor_SetProperty("ActiveImage DL", gsFirstPersonTamsin)
end)
fnPlace("Warden", "Dark Vault", function()
    Actor_SetProperty("Team", 1)
    Actor_SetProperty("Description",
        "The vault's old warden, a tall figure in a moth-eaten coat, keeping watch over a lamp that went out long ago.")
    Actor_SetProperty("StatMaxes", 30, 10, 10, 0, 5, 5)
    -- What the view and the examining pages show of him.
    Actor_SetProperty("ActiveImage DL", gsFirstPersonWarden)
end)
gsFirstPersonLastRoom = "Lantern Hall"
Debug_ForcePrint("First person: at node Hall.\n")
gbFirstPersonMetWarden = false

EM_SetTurnController(gsFirstPersonRoot .. "100 New Turn.lua")
BL_SetSystemMenuScript(gsFirstPersonRoot .. "300 System Menu.lua")
BL_WriteToConsole("The lamps of the hall are lit. A cold draught comes from the north.")
Debug_ForcePrint("Sample game: the first-person level is open.\n")

-- The title menu closes behind the level.
if(MapM_PushMenuStackHead ~= nil) then
    MapM_PushMenuStackHead()
        FlexMenu_FlagClose()
    DL_PopActiveObject()
end
