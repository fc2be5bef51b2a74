-- Prints what the party carries, for the player's log: its platina and how
-- many items it holds (a stack counts each unit). One argument: what just
-- happened, which begins the line.
local sWhat = LM_GetScriptArgument(0)
-- The item script names the sample's items; a name it does not know makes
-- nothing.
if(gzaSampleItems == nil) then
    LM_ExecuteScript(VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/ItemShop/Items.lua", "")
end
local iItems = 0
for sName, zItem in pairs(gzaSampleItems) do
    iItems = iItems + AdInv_GetProperty("Item Count", sName)
end
local sItems = " items."
if(iItems == 1) then sItems = " item." end
Debug_ForcePrint("Sample game: " .. sWhat .. " The party has " .. math.floor(AdInv_GetProperty("Platina")) ..
    " platina and " .. math.floor(iItems) .. sItems .. "\n")
