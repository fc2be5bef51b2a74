-- The deck editor closed with Accept or Defaults: the counts it kept become
-- the deck the word battle deals from.
local sHow = LM_GetScriptArgument(0)
local iTotal = 0
gzTextDeckBuilt = {}
for i, zKind in ipairs(gzTextDeckKinds) do
    local iCount = TL_GetProperty("Deck Card Count", i - 1)
    gzTextDeckCounts[i] = iCount
    for n = 1, iCount do table.insert(gzTextDeckBuilt, zKind[2]) end
    iTotal = iTotal + iCount
end
TL_SetProperty("Append", "You gather up your " .. iTotal .. " word cards.")
Debug_ForcePrint("Sample game: the deck editor closed with " .. sHow .. "; the deck holds " .. iTotal .. " cards.\n")
