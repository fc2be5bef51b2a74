-- Shade Form, run with argument 1 when it is activated on the Transform page:
-- Wren turns violet on the map and her description changes.
EM_PushEntity("Wren")
    Actor_SetProperty("Color", 0.45, 0.2, 0.6, 1.0)
    Actor_SetProperty("Description", "A hooded shade that walks with Wren's face.")
DL_PopActiveObject()
BL_WriteToConsole("Your outline blurs and darkens. You walk as a shade now.")
