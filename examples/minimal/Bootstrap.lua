-- Runs first, before the window or any other manager exists: set data only.
Debug_SetVersion("Minimal Game 1.0")
