-- The meadow's field enemy brings two slimes to the battle. Each is weak: a
-- few of the party's attacks beat it. Argument 0 is the field enemy's
-- toughness.
local sCombat = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/Combat/"

local function fnSlime(sName, sDisplay, iHealth, iAttack)
    AdvCombat_SetProperty("Register Enemy", sName, 0)
        AdvCombatEntity_SetProperty("Display Name", sDisplay)
        AdvCombatEntity_SetProperty("Combat Portrait", "Root/Images/Sample/Combat/PortraitSlime")
        AdvCombatEntity_SetProperty("Turn Icon", "Root/Images/Sample/Combat/TurnSlime")
        AdvCombatEntity_SetProperty("Statistic", 0, 0, iHealth)
        AdvCombatEntity_SetProperty("Statistic", 0, 6, iAttack)
        AdvCombatEntity_SetProperty("Statistic", 0, 7, 0)
        AdvCombatEntity_SetProperty("Recompute Stats")
        AdvCombatEntity_SetProperty("Health", iHealth)
        AdvCombatEntity_SetProperty("AI Script", sCombat .. "SlimeAI.lua")
        AdvCombatEntity_SetProperty("Reward XP", 15)
        AdvCombatEntity_SetProperty("Reward JP", 5)
        AdvCombatEntity_SetProperty("Reward Platina", 12)
        AdvCombatEntity_SetProperty("Create Ability", "Sample|Attack")
            AdvCombatAbility_SetProperty("Display Name", "Bump")
            AdvCombatAbility_SetProperty("Script Path", sCombat .. "Attack.lua")
            for iCode = 0, 16 do
                AdvCombatAbility_SetProperty("Script Response", iCode, true)
            end
            AdvCombatAbility_SetProperty("Usable", true)
        DL_PopActiveObject()
    DL_PopActiveObject()
end

Debug_ForcePrint("Sample game: a battle begins.\n")
fnSlime("MeadowSlimeA", "Slime", 15, 3)
fnSlime("MeadowSlimeB", "Slime", 12, 2)
