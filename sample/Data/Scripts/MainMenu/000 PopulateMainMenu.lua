-- Fills the title menu, which is the active object while this runs: the
-- title's buttons, then the intro that fades the menu in.
gsMainMenuRoot = "Data/Scripts/MainMenu/"

-- Action numbers the title's buttons pass to "200 Menu Actions.lua".
gciMenuAction_Quit = 0
gciMenuAction_LoadGame = 1
gciMenuAction_Options = 2
gciMenuAction_Gallery = 4
gciMenuAction_OptionsApply = 10
gciMenuAction_OptionsBack = 11

LM_ExecuteScript(gsMainMenuRoot .. "100 Title Buttons.lua")
FlexMenu_ActivateIntro()
Debug_ForcePrint("Sample game: title menu populated.\n")
