-- Drinking the healing potion: the drinker is told how it tastes, gets back
-- up to 8 health, and the potion is gone.
InventoryItem_PushCurrentTarget(0)
    BL_WriteToConsole("The potion tastes of mint. You feel better.")
    Actor_SetProperty("Health", Actor_GetProperty("Health") + 8)
DL_PopActiveObject()
InventoryItem_Consume()
