-- One attack, the active actor on the actor whose id is argument 0; the
-- caller spends the turn. A ten-sided die and the attacker's accuracy (its
-- weapon's bonus added) against the target's defense (its weapon's bonus
-- added) decide; a hit takes 2 to 4 health plus the weapon's attack bonus.
-- The console tells the roll and the outcome while the player is in the
-- attacker's room.
local iTarget = LM_GetScriptArgument(0, "N")
local bShow = Actor_GetProperty("Is Player In Room")
local bPad = Actor_GetProperty("Print Padding Lines")
local bMine = Actor_GetProperty("IsPlayerControlled")
local sMe = Actor_GetProperty("Name")
local iAccuracy = Actor_GetProperty("Base Accuracy")
local iWeaponAccuracy = Actor_GetProperty("Weapon Accuracy Boost")
local iWeaponAttack = Actor_GetProperty("Weapon Attack Boost")

EM_PushEntity("By ID", iTarget)
    local sThem = Actor_GetProperty("Name")
    local bTheirs = Actor_GetProperty("IsPlayerControlled")
    local iDefense = Actor_GetProperty("Base Defense")
    local iWeaponDefense = Actor_GetProperty("Weapon Defense Boost")
    local iHealth = Actor_GetProperty("Health")
DL_PopActiveObject()

local function fnWrite(sLine)
    if(not bShow) then return end
    Actor_PrintMessage(sLine)
    if(bPad) then Actor_PrintMessage(" ") end
end
-- The line's wording: the player's own attack, one on her, or two others.
local function fnWorded(sMine, sTheirs, sOthers)
    if(bMine) then return sMine end
    if(bTheirs) then return sTheirs end
    return sOthers
end

local iDie = math.random(1, 10)
local bHit = iAccuracy + iWeaponAccuracy + iDie >= iDefense + iWeaponDefense
local sRoll = string.format(" (%d + %d + %d) vs (%d + %d): %s", iAccuracy, iWeaponAccuracy, iDie, iDefense,
                            iWeaponDefense, bHit and "Hit!" or "Miss!")
fnWrite(fnWorded("You attack " .. sThem .. "!", sMe .. " attacks you!", sMe .. " attacks " .. sThem .. "!") .. sRoll)
if(not bHit) then
    fnWrite(fnWorded("Your attack missed " .. sThem .. ".", sMe .. "'s attack missed you.",
                     sMe .. "'s attack missed " .. sThem .. "."))
    return
end

local iDamage = math.random(2, 4) + iWeaponAttack
local iLeft = math.max(iHealth - iDamage, 0)
local sLeft = string.format(" (%d remaining)", iLeft)
fnWrite(fnWorded(string.format("You deal %d damage to %s.", iDamage, sThem),
                 string.format("%s deals %d damage to you.", sMe, iDamage),
                 string.format("%s deals %d damage to %s.", sMe, iDamage, sThem)) .. sLeft)
-- At 0 health the target vanishes (the manor's actors do not persist).
if(iLeft == 0) then
    fnWrite(bTheirs and "You vanish in a puff of logic." or ("Defeated, " .. sThem .. " vanishes with a *poof*."))
end
EM_PushEntity("By ID", iTarget)
    Actor_SetProperty("Health", iLeft)
DL_PopActiveObject()
