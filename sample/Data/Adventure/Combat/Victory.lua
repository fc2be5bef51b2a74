-- After a won battle: what it paid, for the player's log. The victory tally
-- gives every member of the active party the whole experience of the beaten
-- enemies; the enemy script counted it as it set their rewards.
local iExperience = math.floor(VM_GetVar("Root/Variables/Sample/Battle/iRewardXP", "N"))
Debug_ForcePrint("Sample game: the battle is won. Walker and Companion gain " .. iExperience ..
                 " experience each.\n")

-- The field enemy that started the battle leaves the meadow.
if(EM_Exists("MeadowSlime")) then
    AL_RemoveObject("Enemy", "MeadowSlime")
end
