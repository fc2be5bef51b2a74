-- Runs once every manager is in place.
Debug_ForcePrint("Sample game: startup script ran for " .. gsSampleGameName .. ".\n")

-- Glyph sheets of the two small interface fonts (made at build time).
ALF_Open("Data/UIFonts.alf")
DL_AddPath("Root/Images/GUI/System/")
DL_ExtractBitmap("UIFontSmall", "Root/Images/GUI/System/UIFontSmall")
DL_ExtractBitmap("UIFontVSmall", "Root/Images/GUI/System/UIFontVSmall")
ALF_Close()

-- Title music, looping from bar two (2 s) to its end (16 s), and a blip.
AudioManager_Register("Title", "AsMusic", "AsStream", "Data/Audio/Title.ogg", 2.0, 16.0)
AudioManager_Register("Menu|Select", "AsSound", "AsSample", "Data/Audio/Blip.wav")
AudioManager_PlayMusic("Title")
