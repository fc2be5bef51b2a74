-- The options screen's "Back to Title Screen", once the player said yes.
TL_SetProperty("Append", "You step back out into the rain.")
Debug_ForcePrint("Sample game: the text adventure went back to the title from its options.\n")
MapM_BackToTitle()
