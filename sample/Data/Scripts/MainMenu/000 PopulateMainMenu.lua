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

-- Z chooses everywhere else in the sample, so on the title it chooses as
-- Enter (Return) does: the title's menu reads the "Enter" control, whose
-- second key becomes Z while the title is up. Every game the title starts,
-- and its load screen, give Enter back its own second key (keypad Enter)
-- first: text entries end at "Enter", so Z there must type a letter.
function fnSampleTitleKeys(bOnTitle)
    if(bOnTitle) then
        local iKey, iMouse, iJoystick = ControlManager_GetProperty("Input Codes By String", "KEY_Z")
        CM_Overbind("Enter", true, iKey, iMouse, iJoystick)
    else
        CM_Overbind("Enter", true, 88, -1, -1)
    end
end
fnSampleTitleKeys(true)

LM_ExecuteScript(gsMainMenuRoot .. "100 Title Buttons.lua")
FlexMenu_ActivateIntro()
Debug_ForcePrint("Sample game: title menu populated.\n")
