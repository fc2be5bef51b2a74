-- Great Hall: its place on the map and its exits.
BR_SetInternalName("Great Hall")
BR_SetPosition(1, 1, 0)
BR_AddConnection("N", "Courtyard")
BR_AddConnection("U", "Loft")
