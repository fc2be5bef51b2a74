-- Attic: its place on the map and its exits.
BR_SetInternalName("Attic")
BR_SetPosition(1, 2, 1)
BR_AddConnection("N", "Loft")
