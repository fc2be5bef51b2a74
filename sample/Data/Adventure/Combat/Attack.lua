-- The attack shared by the party and the meadow's enemies: one target of the
-- other side, a prediction box over each target, and the blow itself. The
-- ability is the active object; argument 0 is the moment's code.
local iCode = math.floor(LM_GetScriptArgument(0, "N"))
local iOwner = AdvCombatAbility_GetProperty("Owner ID")

-- The owner's attack statistic is the damage.
local function fnDamage()
    AdvCombat_SetProperty("Push Entity By ID", iOwner)
        local iAttack = AdvCombatEntity_GetProperty("Statistic", 6)
    DL_PopActiveObject()
    if(iAttack < 1) then iAttack = 1 end
    return iAttack
end

if(iCode == 7) then
    AdvCombat_SetProperty("Run Target Macro", "Target Enemies Single", iOwner)
elseif(iCode == 15) then
    local sBox = "Attack" .. AdvCombat_GetProperty("Prediction Get Cluster ID")
    AdvCombat_SetProperty("Prediction Create Box", sBox)
    AdvCombat_SetProperty("Prediction Set Host", sBox, AdvCombat_GetProperty("Prediction Get Targets ID", 0))
    -- Centred above the target: the enemy's health box stands from about 170
    -- to 120 pixels above its place, so the box (about 24 pixels high) goes
    -- higher still.
    AdvCombat_SetProperty("Prediction Set Offsets", sBox, 0, -190)
    AdvCombat_SetProperty("Prediction Allocate Strings", sBox, 1)
    AdvCombat_SetProperty("Prediction Set String Text", sBox, 0, "Damage: " .. fnDamage())
elseif(iCode == 16) then
    AdvCombat_SetProperty("Set Event Can Run", true)
elseif(iCode == 9) then
    local iTarget = AdvCombat_GetProperty("ID Of Target", 0)
    AdvCombat_SetProperty("Push Target", 0)
        local iX, iY = AdvCombatEntity_GetProperty("Position")
    DL_PopActiveObject()
    AdvCombat_SetProperty("Create Animation Instance", "Sample|Slash", "Slash" .. iTarget, 0, iX, iY)
    AdvCombat_SetProperty("Register Application Pack", iOwner, iTarget, 5, "Damage|" .. fnDamage())
    AudioManager_PlaySound("Combat|Hit")
end
