-- The options screen, built on the active menu: two volume sliders, an
-- option button for the look of the menus, and Apply and Back. A slider
-- writes its value in small figures below its track, which reaches down
-- into the row under it, so each slider is followed by an empty row that
-- keeps the value clear of the next button's name.
local sActions = gsMainMenuRoot .. "200 Menu Actions.lua"
local sLine = "Sound Volume"

FlexMenu_SetHeaderSize(1)
FlexMenu_SetHeaderLine(0, "Options")

local function fnSlider(sName, iPriority, fVolume)
    FlexMenu_RegisterButton(sName)
        FlexButton_SetProperty("Priority", iPriority)
        FlexButton_SetProperty("Lying Length", sLine)
        FlexButton_SetProperty("Slider Mode", 0, 100)
        FlexButton_SetProperty("Current Slider", math.floor(fVolume * 100 + 0.5))
    DL_PopActiveObject()
    -- The empty row under it: no name, so nothing is drawn, and no action.
    FlexMenu_RegisterButton("")
        FlexButton_SetProperty("Priority", iPriority + 5)
    DL_PopActiveObject()
end
fnSlider("Music Volume", 10, AudioManager_GetProperty("Music Volume"))
fnSlider("Sound Volume", 20, AudioManager_GetProperty("Sound Volume"))

FlexMenu_RegisterButton("Menu Look")
    FlexButton_SetProperty("Priority", 30)
    FlexButton_SetProperty("Lying Length", sLine)
    FlexButton_SetProperty("Option Count", 2)
    FlexButton_SetProperty("Option Text", 0, "Modern")
    FlexButton_SetProperty("Option Text", 1, "Classic")
    if(OM_GetOption("UseClassic2DUI") == true) then
        FlexButton_SetProperty("Current Option", 1)
    end
DL_PopActiveObject()

FlexMenu_RegisterButton("Apply")
    FlexButton_SetProperty("Priority", 40)
    FlexButton_SetProperty("NewLuaExec", 0, sActions, gciMenuAction_OptionsApply)
DL_PopActiveObject()

FlexMenu_RegisterButton("Back")
    FlexButton_SetProperty("Priority", 50)
    FlexButton_SetProperty("NewLuaExec", 0, sActions, gciMenuAction_OptionsBack)
DL_PopActiveObject()
