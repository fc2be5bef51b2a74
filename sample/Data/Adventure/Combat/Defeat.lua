-- After a lost battle: back to the title.
Debug_ForcePrint("Sample game: the battle is lost.\n")
MapM_BackToTitle()
