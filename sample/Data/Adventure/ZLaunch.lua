-- Begins a new game (no argument) or loads the save whose path is the one
-- argument. The sample has no adventure yet, so the menu stays as it is.
local sLine = "Sample game: the adventure is not part of the sample yet."
if(LM_GetNumOfArgs() >= 1) then
    sLine = sLine .. " " .. LM_GetScriptArgument(0)
end
Debug_ForcePrint(sLine .. "\n")
