-- Fills the title menu, which is the active object while this runs.
Debug_ForcePrint("Sample game: title menu populated.\n")
