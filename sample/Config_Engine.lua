OM_SetOption("WinSizeX", "1366")
OM_SetOption("WinSizeY", "768")
