-- Sets up the sample's battles once per run: the ending scripts, the field
-- enemy's party script, the fonts the battle reads, and the party: the
-- walker and one companion, each with an attack in the first cell of the
-- ability grid and "give up" in the second. Both are played by the player
-- (they have no AI script).
local sCombat = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/Combat/"

-- The cast's pictures, taken once from the adventure's Combat.alf.
local sPictures = "Root/Images/Sample/Combat/"
if(DL_Exists(sPictures .. "PortraitWalker") == false) then
    ALF_Open(VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/Combat.alf")
    DL_AddPath(sPictures)
    for i, sName in ipairs({"PortraitWalker", "PortraitCompanion", "PortraitSlime", "TurnWalker", "TurnCompanion",
                            "TurnSlime", "IconAttack", "IconGiveUp", "Slash0", "Slash1", "Slash2", "Slash3"}) do
        DL_ExtractBitmap(sName, sPictures .. sName)
    end
    ALF_Close()
end

-- The attack's slash: four frames of four ticks, centred on the target. A
-- launch always follows a fresh combat (a return to the title rebuilds it),
-- so it is made on every launch.
AdvCombat_SetProperty("Create Animation", "Sample|Slash")
    AdvCombatAnimation_SetProperty("Allocate Frames", 4)
    for iFrame = 0, 3 do
        AdvCombatAnimation_SetProperty("Set Frame", iFrame, sPictures .. "Slash" .. iFrame)
    end
    AdvCombatAnimation_SetProperty("Ticks Per Frame", 4)
    AdvCombatAnimation_SetProperty("Offsets", -32, -32)
DL_PopActiveObject()

-- The battle's music and sounds.
AudioManager_Register("SampleBattle", "AsMusic", "AsStream", "Data/Audio/Battle.ogg", 0.0, 8.0)
AudioManager_Register("CombatVictory", "AsMusic", "AsStream", "Data/Audio/Victory.ogg")
AudioManager_Register("Combat|Hit", "AsSound", "AsSample", "Data/Audio/Hit.wav")
AudioManager_Register("Combat|MonsterDie", "AsSound", "AsSample", "Data/Audio/Pop.wav")
AudioManager_Register("Menu|Failed", "AsSound", "AsSample", "Data/Audio/Buzz.wav")
AdvCombat_SetProperty("Default Combat Music", "SampleBattle", 0.0)

AdvCombat_SetProperty("Standard Victory Script", sCombat .. "Victory.lua")
AdvCombat_SetProperty("Standard Defeat Script", sCombat .. "Defeat.lua")
AdvCombat_SetProperty("Standard Retreat Script", sCombat .. "Retreat.lua")
-- Field enemies name their party by an alias of a stored script path.
AdvCombat_SetProperty("Create Enemy Path", "MeadowSlimes", sCombat .. "MeadowSlimes.lua")
AdvCombat_SetProperty("Create Enemy Alias", "MeadowSlimes", "MeadowSlimes")
AdvCombat_SetProperty("Set Surrender Properties", sCombat .. "Surrender.lua")

-- The experience table every combatant shares: level n (from 0) is reached
-- at 25 * n * (n + 1) experience, so the victory tally and the status screen
-- show each member's level and what the next one needs (an empty table would
-- leave everyone at the last level, shown as "MAX").
AdvCombatEntity_SetProperty("Max Levels", 10)
for iLevel = 0, 9 do
    AdvCombatEntity_SetProperty("Exp For Level", iLevel, 25 * iLevel * (iLevel + 1))
end
AdvCombatEntity_SetProperty("Check Level Validity")

-- One party member: health and initiative, an attack of 10, its grid.
local function fnPartyMember(sName, sDisplay, iHealth, iInitiative, iSlot)
    if(AdvCombat_GetProperty("Does Party Member Exist", sName) == false) then
        AdvCombat_SetProperty("Register Party Member", sName)
            LM_ExecuteScript(sCombat .. "Combatant.lua", sDisplay, sName, iHealth, 10, iInitiative, "Attack",
                             "IconAttack")
            AdvCombatEntity_SetProperty("Set Ability Slot", 0, 0, "Sample|Attack")
            AdvCombatEntity_SetProperty("Set Ability Slot", 1, 0, "System|Surrender")
            -- The skills screen lists the member's job and what it teaches.
            LM_ExecuteScript(sCombat .. "Jobs.lua", "Wanderer")
            -- Where the portrait's face shows through the ally bar's mask (3),
            -- the player bar's ring (4) and the victory tally's frame (7).
            AdvCombatEntity_SetProperty("UI Render Position", 3, -62, -50)
            AdvCombatEntity_SetProperty("UI Render Position", 4, 49, 522)
            AdvCombatEntity_SetProperty("UI Render Position", 7, 1150, 96)
            -- The doctor bag's portrait button (6, drawn at half size).
            AdvCombatEntity_SetProperty("UI Render Position", 6, 475, 232)
            -- The equipment screen's windows: the shown member (8) and the
            -- members before (9) and after it (10).
            AdvCombatEntity_SetProperty("UI Render Position", 8, 65, 100)
            AdvCombatEntity_SetProperty("UI Render Position", 9, -41, 96)
            AdvCombatEntity_SetProperty("UI Render Position", 10, 178, 96)
            AdvCombatEntity_SetProperty("Response Script", sCombat .. "PartyResponse.lua")
            AdvCombatEntity_SetProperty("Response Code", 3, true)
        DL_PopActiveObject()
    end
    AdvCombat_SetProperty("Party Slot", iSlot, sName)
end

fnPartyMember("Walker", "Walker", 60, 30, 0)
fnPartyMember("Companion", "Companion", 50, 20, 1)
Debug_ForcePrint("Sample game: the party is ready.\n")
