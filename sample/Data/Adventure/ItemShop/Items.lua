-- The sample's item script: one argument, the item's name. It makes the item
-- in the party's inventory and stacks the bag; unknown names make nothing.
local sName = LM_GetScriptArgument(0)
-- Each item's icon is one of the menu art script's item icons.
local sIcons = "Root/Images/AdventureUI/Items/"
-- The items by name, kept for the run: the purse report counts these names.
gzaSampleItems = gzaSampleItems or {
    ["Potion"] = {iValue = 10, bStack = true, sIcon = "Potion", sDesc = "Restores a little health."},
    ["Ether"] = {iValue = 25, bStack = true, sIcon = "Ether", sDesc = "Restores a little more health."},
    ["Iron Sword"] = {iValue = 60, sIcon = "Sword", iGemSlots = 2, sDesc = "A plain, heavy blade with two sockets."},
    ["Leather Vest"] = {iValue = 45, sIcon = "Vest", sDesc = "Stiff leather that turns a glancing blow."},
    ["Moss Gem"] = {iValue = 30, bStack = true, sIcon = "Gem", sDesc = "A green stone that glows faintly in the dark."},
    ["Meadow Map"] = {iValue = -1, bKey = true, sIcon = "Map", sDesc = "A hand-drawn map of the meadow."},
}
local zaItems = gzaSampleItems
local zItem = zaItems[sName]
if(zItem == nil) then return end
AdInv_CreateItem(sName)
    AdItem_SetProperty("Value", zItem.iValue)
    AdItem_SetProperty("Description", zItem.sDesc)
    AdItem_SetProperty("Rendering Image", sIcons .. zItem.sIcon)
    if(zItem.iGemSlots) then AdItem_SetProperty("Gem Slots", zItem.iGemSlots) end
    if(zItem.bStack) then AdItem_SetProperty("Is Stackable") end
    if(zItem.bKey) then AdItem_SetProperty("Is Key Item", true) end
DL_PopActiveObject()
DL_PopActiveObject()
AdInv_SetProperty("Stack Items")
