-- After a battle: where the player is and what they carry, on standard
-- output ("Text adventure: in Yard carrying brass lamp."), and the outcome
-- on standard error (argument 0: "won against the gull" and the like).
local sCarried = "nothing"
if(#gzTextVar.zInventory > 0) then sCarried = table.concat(gzTextVar.zInventory, ", ") end
print("Text adventure: in " .. gzTextVar.sRoom .. " carrying " .. sCarried .. ".")
io.stdout:flush()
Debug_ForcePrint("Sample game: the text adventure's battle was " .. LM_GetScriptArgument(0) .. "; " .. gzTextVar.iHP ..
    " hit points left.\n")
