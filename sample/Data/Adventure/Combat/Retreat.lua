-- After a retreat: the party stays where it stood.
Debug_ForcePrint("Sample game: the party retreated.\n")
