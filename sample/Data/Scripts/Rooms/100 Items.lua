-- The manor's things: a sword left in a chest in the great hall and a potion
-- by the old well. Prototypes last the whole run: they are defined once.
if(gbManorItemsDefined ~= true) then
    gbManorItemsDefined = true
    InventoryItem_CreatePrototype("Notched Sword")
        InventoryItem_SetProperty("Type", "Weapon")
        InventoryItem_SetProperty("Description", "Notched, but it still holds an edge.")
        InventoryItem_SetProperty("Atk Bonus", 2)
        InventoryItem_SetProperty("Acc Bonus", 1)
        InventoryItem_SetProperty("Bane", "Wight", 2.0)
    DL_PopActiveObject()
    InventoryItem_CreatePrototype("Healing Potion")
        InventoryItem_SetProperty("Type", "Consumable")
        InventoryItem_SetProperty("Description", "Smells of mint. Drink it to feel better.")
        InventoryItem_SetProperty("Can Use Off Ground", true)
        InventoryItem_SetProperty("Execute Path", gsRoomsRoot .. "110 Potion.lua")
    DL_PopActiveObject()
end

-- Rooms are built new on every visit, and so are the things in them.
Container_SetNameGeneratorPath(gsRoomsRoot .. "120 Chest Name.lua")
InventoryItem_CreateFromPrototype("Notched Sword", "Great Hall", true, "Null")
Container_SetNameGeneratorPath(nil)
InventoryItem_CreateFromPrototype("Healing Potion", "Old Well")
