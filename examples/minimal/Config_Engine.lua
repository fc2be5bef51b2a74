-- The engine's configuration script: it rewrites this file when it closes.
OM_SetOption("WinSizeX", "1366")
OM_SetOption("WinSizeY", "768")
