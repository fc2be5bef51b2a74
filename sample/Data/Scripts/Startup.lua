-- Runs once every manager is in place.
Debug_ForcePrint("Sample game: startup script ran for " .. gsSampleGameName .. ".\n")
