-- Courtyard: its place on the map and its exits.
BR_SetInternalName("Courtyard")
BR_SetPosition(1, 0, 0)
BR_AddConnection("W", "Gatehouse")
BR_AddConnection("E", "Old Well")
BR_AddConnection("S", "Great Hall")
