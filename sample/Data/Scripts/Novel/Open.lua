-- Opens the short visual novel's own title screen in place of the title menu.
-- This folder is the novel's game folder: its title looks for its fonts in
-- "Datafiles", begins with "Chapter 1/ZLaunch.lua" and keeps its saves in
-- "Saves" two folders up.
-- Off the title, Z is no longer a second Enter ("000 PopulateMainMenu.lua").
if(fnSampleTitleKeys) then fnSampleTitleKeys(false) end
VM_SetVar("Root/Paths/System/Startup/sVelvetchimePath", "S", "Data/Scripts/Novel")

-- The novel's images and sounds, once a run.
if(gbSampleNovelLoaded ~= true) then
    gbSampleNovelLoaded = true
    local zaImages = {
        {"Root/Images/UI/Common/", {"Close", "Settings", "Back"}},
        {"Root/Images/UI/Dialogue/", {"BorderBarsBot", "BorderBarsTop", "Underbar", "ContinueIcon", "DialogueBlack",
                                      "DialogueWhite", "NameBarLft", "NameBarRgt", "DecisionBlack", "DecisionWhite",
                                      "InfoBoxBot", "InfoBoxTop"}},
        {"Root/Images/UI/Overlays/", {"VHS", "Creepy0", "Creepy1", "Creepy2", "Creepy3"}},
        {"Root/Images/UI/Title/", {"TitleCard", "BoxBlack", "BoxWhite"}},
        {"Root/Images/Backgrounds/All/", {"SchoolExterior", "Classroom", "Orchard"}},
    }
    ALF_Open("Data/NovelUI.alf")
    for i, zFolder in ipairs(zaImages) do
        DL_AddPath(zFolder[1])
        for p, sName in ipairs(zFolder[2]) do
            DL_ExtractBitmap("Novel|" .. sName, zFolder[1] .. sName)
        end
    end
    ALF_Close()
    -- The investigation scenes' fifteen images, before the dialogue layer
    -- looks them up: it draws nothing until it has found them all.
    ALF_Open("Data/NovelInvestigation.alf")
    DL_AddPath("Root/Images/UI/Investigation/")
    for p, sName in ipairs({"Arrows", "CloseupBacking", "Hand", "House", "IconBacking", "ItemNameBacking",
                            "MagnifyingLens", "MoreDiaLft", "MoreDiaRgt", "TimerBarBlack", "TimerBarWhite",
                            "ButtonBlack", "ButtonWhite", "GotSomeToShowMeBox", "GotSomeToShowMeNameBox"}) do
        DL_ExtractBitmap("Novel|" .. sName, "Root/Images/UI/Investigation/" .. sName)
    end
    ALF_Close()
    LM_ExecuteScript("Data/Scripts/NovelMenus/Register.lua")
    VelvetchimeMenu_SetProperty("Boot Velvetchime Fonts")
    AudioManager_Register("Theme", "AsMusic", "AsStream", "Data/Audio/Title.ogg", 2.0, 16.0)
    AudioManager_Register("UI|Select", "AsSound", "AsSample", "Data/Audio/Blip.wav")
    AudioManager_Register("UI|MouseOver", "AsSound", "AsSample", "Data/Audio/Blip.wav")
end

-- The title menu closes at the end of this tick; the novel's title takes the screen.
MapM_PushMenuStackHead()
    FlexMenu_FlagClose()
DL_PopActiveObject()
VelvetchimeMenu_SetProperty("Activate")
Debug_ForcePrint("Sample game: the short story's title is open.\n")
