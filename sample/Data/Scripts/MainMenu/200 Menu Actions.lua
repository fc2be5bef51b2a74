-- What the title menu's buttons do; the button passes its action number.
local iAction = LM_GetScriptArgument(0, "N")
Debug_ForcePrint("Sample game: menu action " .. math.floor(iAction) .. ".\n")

-- Rebuilds the head menu from a button script: the new buttons replace the
-- old ones at the end of this tick.
local function fnRebuild(sScript)
    MapM_PushMenuStackHead()
        FlexMenu_Clear()
        LM_ExecuteScript(gsMainMenuRoot .. sScript)
    DL_PopActiveObject()
end

if(iAction == gciMenuAction_Quit) then
    Game_Quit()

elseif(iAction == gciMenuAction_LoadGame) then
    -- The load screen takes the menu over until it is left; its notes are
    -- typed, so Z is a letter there.
    fnSampleTitleKeys(false)
    MapM_PushMenuStackHead()
        FlexMenu_ActivateLoading()
    DL_PopActiveObject()

elseif(iAction == gciMenuAction_Options) then
    fnRebuild("110 Options Buttons.lua")

elseif(iAction == gciMenuAction_OptionsApply) then
    -- The volumes take effect at once and are kept, in percent, in the
    -- engine's options, which its configuration script keeps for the next
    -- start; so is the menu look.
    MapM_PushMenuStackHead()
        FlexMenu_PushButton("Music Volume")
            local iMusic = FlexButton_GetProperty("Current Slider")
            AudioManager_SetProperty("Music Volume", iMusic / 100.0)
            OM_SetOption("MusicVolume", iMusic)
        DL_PopActiveObject()
        FlexMenu_PushButton("Sound Volume")
            local iSound = FlexButton_GetProperty("Current Slider")
            AudioManager_SetProperty("Sound Volume", iSound / 100.0)
            OM_SetOption("SoundVolume", iSound)
        DL_PopActiveObject()
        FlexMenu_PushButton("Menu Look")
            OM_SetOption("UseClassic2DUI", FlexButton_GetProperty("Current Option") == 1)
        DL_PopActiveObject()
    DL_PopActiveObject()
    fnRebuild("100 Title Buttons.lua")

elseif(iAction == gciMenuAction_OptionsBack) then
    fnRebuild("100 Title Buttons.lua")

elseif(iAction == gciMenuAction_Gallery) then
    -- The gallery takes the menus' place until its last entry, Close, is
    -- clicked. The first six pictures show at their own size, later ones are
    -- fitted to the picture area.
    local sPics = gsGalleryPictures or "Root/Images/Gallery/Pictures/"
    GM_Clear()
    GM_AddEntry("Meadow", "A meadow under a summer sun, the hills rolling off towards the east.", sPics .. "Meadow")
    GM_AddEntry("Night Sky", "The moon over the sleeping hills.", sPics .. "Night")
    GM_AddEntry("Lanterns", "Evening light over the festival grounds.", sPics .. "Lanterns")
    GM_AddEntry("Harbour", "The bay on a clear morning.", sPics .. "Harbour")
    GM_AddEntry("Orchard", "Rows of trees beyond the old wall.", sPics .. "Orchard")
    GM_AddEntry("Dunes", "Sand as far as the eye can see.", sPics .. "Dunes")
    GM_AddEntry("Panorama", "The whole valley at sunset. This picture is larger than the picture area and is " ..
        "shrunk to fit it, keeping its shape.", sPics .. "Panorama")
    GM_AddEntry("Lanterns, Large", "The festival again, enlarged until it fills the picture area.", sPics .. "Lanterns")
    GM_AddEntry("Close", "", "Null")
    GM_Show()

else
    -- The gallery comes later; the click has already played "Menu|Select".
    Debug_ForcePrint("Sample game: that screen is not part of the sample yet.\n")
end
