-- Old Well: its place on the map and its exits.
BR_SetInternalName("Old Well")
BR_SetPosition(2, 0, 0)
BR_AddConnection("W", "Courtyard")
