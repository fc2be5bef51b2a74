-- An ending picked on the options screen's Endings page is told again in
-- the log. The lighthouse has one: the great light lit (the first ending).
local iEnding = TL_GetProperty("Special Ending")
if(iEnding == 0) then
    TL_SetProperty("Append", "[The light of the old lighthouse]")
    TL_SetProperty("Append", "Oil in the reservoir, a flame on the wick, and the great lens turning: far out, a ship turns toward the light.")
else
    TL_SetProperty("Append", "That ending is not part of the lighthouse's story.")
end
Debug_ForcePrint("Sample game: the text adventure told ending " .. (iEnding + 1) .. " again.\n")
