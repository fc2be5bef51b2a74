-- Gatehouse: its place on the map and its exits.
BR_SetInternalName("Gatehouse")
BR_SetPosition(0, 0, 0)
BR_AddConnection("E", "Courtyard")
