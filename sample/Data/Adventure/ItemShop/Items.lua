-- The sample's item script: one argument, the item's name. It makes the item
-- in the party's inventory and stacks the bag; unknown names make nothing.
local sName = LM_GetScriptArgument(0)
if(gzaSampleItems == nil) then
    LM_ExecuteScript(VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/ItemShop/ItemTable.lua")
end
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
