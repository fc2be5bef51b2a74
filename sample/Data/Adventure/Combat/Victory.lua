-- After a won battle: the party's experience, for the player's log.
local sLine = "Sample game: the battle is won."
for i, sName in ipairs({"Walker", "Companion"}) do
    AdvCombat_SetProperty("Push Party Member", sName)
        sLine = sLine .. " " .. sName .. " has " .. AdvCombatEntity_GetProperty("Experience") .. " experience."
    DL_PopActiveObject()
end
Debug_ForcePrint(sLine .. "\n")

-- The field enemy that started the battle leaves the meadow.
if(EM_Exists("MeadowSlime")) then
    AL_RemoveObject("Enemy", "MeadowSlime")
end
