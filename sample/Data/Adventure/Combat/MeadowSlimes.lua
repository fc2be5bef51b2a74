-- The meadow's field enemy brings two slimes to the battle. Each is weak: a
-- few of the party's attacks beat it. Argument 0 is the field enemy's
-- toughness.
local sCombat = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/Combat/"

-- The experience this battle pays each party member, for the victory script.
local sRewardXP = "Root/Variables/Sample/Battle/iRewardXP"
VM_SetVar(sRewardXP, "N", 0)

local function fnSlime(sName, sDisplay, iHealth, iAttack)
    local iXP = 15
    AdvCombat_SetProperty("Register Enemy", sName, 0)
        LM_ExecuteScript(sCombat .. "Combatant.lua", sDisplay, "Slime", iHealth, iAttack, 0, "Bump", "Null")
        AdvCombatEntity_SetProperty("AI Script", sCombat .. "SlimeAI.lua")
        AdvCombatEntity_SetProperty("Reward XP", iXP)
        VM_SetVar(sRewardXP, "N", VM_GetVar(sRewardXP, "N") + iXP)
        AdvCombatEntity_SetProperty("Reward JP", 5)
        AdvCombatEntity_SetProperty("Reward Platina", 12)
    DL_PopActiveObject()
end

Debug_ForcePrint("Sample game: a battle begins.\n")
fnSlime("MeadowSlimeA", "Slime", 15, 3)
fnSlime("MeadowSlimeB", "Slime", 12, 2)
