-- Loft: its place on the map and its exits.
BR_SetInternalName("Loft")
BR_SetPosition(1, 1, 1)
BR_AddConnection("D", "Great Hall")
BR_AddConnection("S", "Attic")
