-- The party members who can change form: the companion, once it has joined.
if(AdvCombat_GetProperty("Does Party Member Exist", "Companion")) then
    AM_SetFormProperty("Add Party Member", "Companion", "Root/Images/AdventureUI/Forms/Companion")
end
