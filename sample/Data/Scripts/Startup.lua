-- Runs once every manager is in place.
Debug_ForcePrint("Sample game: startup script ran for " .. gsSampleGameName .. ".\n")

-- The loading screen draws the rest of the boot.
LM_ExecuteScript("Data/Scripts/Loading/ShowLoadingScreen.lua")

-- Title music, looping from bar two (2 s) to its end (16 s), and a blip.
AudioManager_Register("Title", "AsMusic", "AsStream", "Data/Audio/Title.ogg", 2.0, 16.0)
AudioManager_Register("Menu|Select", "AsSound", "AsSample", "Data/Audio/Blip.wav")
AudioManager_PlayMusic("Title")
