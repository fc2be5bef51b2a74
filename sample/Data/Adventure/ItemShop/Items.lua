-- The sample's item script: one argument, the item's name. It makes the item
-- in the party's inventory and stacks the bag; unknown names make nothing.
local sName = LM_GetScriptArgument(0)
-- The items by name, kept for the run: the purse report counts these names.
gzaSampleItems = gzaSampleItems or {
    ["Potion"] = {iValue = 10, bStack = true, sDesc = "Restores a little health."},
    ["Ether"] = {iValue = 25, bStack = true, sDesc = "Restores a little more health."},
    ["Iron Sword"] = {iValue = 60, sDesc = "A plain, heavy blade."},
    ["Meadow Map"] = {iValue = -1, bKey = true, sDesc = "A hand-drawn map of the meadow."},
}
local zaItems = gzaSampleItems
local zItem = zaItems[sName]
if(zItem == nil) then return end
AdInv_CreateItem(sName)
    AdItem_SetProperty("Value", zItem.iValue)
    AdItem_SetProperty("Description", zItem.sDesc)
    if(zItem.bStack) then AdItem_SetProperty("Is Stackable") end
    if(zItem.bKey) then AdItem_SetProperty("Is Key Item", true) end
DL_PopActiveObject()
DL_PopActiveObject()
AdInv_SetProperty("Stack Items")
