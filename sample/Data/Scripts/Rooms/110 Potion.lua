-- Drinking the healing potion: the drinker is told how it tastes, and the
-- potion is gone.
InventoryItem_PushCurrentTarget(0)
    BL_WriteToConsole("The potion tastes of mint. You feel better.")
DL_PopActiveObject()
InventoryItem_Consume()
