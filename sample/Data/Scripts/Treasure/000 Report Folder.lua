-- The treasure report typed on the title ("Treasure Results.txt" in the game's
-- folder) counts the catalyst chests of the sample's own adventure maps.
VM_SetVar("Root/Paths/System/Startup/sDebugAdventurePath", "S", VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S"))
