-- Runs once every manager is in place.
Debug_ForcePrint("Sample game: startup script ran for " .. gsSampleGameName .. ".\n")

-- The loading screen draws the rest of the boot.
LM_ExecuteScript("Data/Scripts/Loading/ShowLoadingScreen.lua")

-- A script variable that counts the boots of this session.
local sBoots = "Root/Variables/Sample/Session/iBoots"
VM_SetVar(sBoots, "N", VM_GetVar(sBoots, "N") + 1)

-- The adventure folder: its launch script "ZLaunch.lua" begins or loads a
-- game, and the saves live in "Saves" two folders above it.
VM_SetVar("Root/Paths/System/Startup/sAdventurePath", "S", "Data/Adventure")

-- An option the sample game keeps in the engine's configuration script.
OM_SetOption("WinSizeX", 1366)
OM_SetOption("WinSizeY", 768)

-- The data archive the build made from assets/SampleData.
ALF_Open("Data/SampleData.alf")
if(ALF_IsFileOpen()) then
    Debug_ForcePrint("Sample game: data archive open at " .. ALF_GetOpenPath() .. ".\n")
    ALF_Close()
end

-- Glyph sheets of the two small interface fonts (made at build time).
ALF_Open("Data/UIFonts.alf")
DL_AddPath("Root/Images/GUI/System/")
DL_ExtractBitmap("UIFontSmall", "Root/Images/GUI/System/UIFontSmall")
DL_ExtractBitmap("UIFontVSmall", "Root/Images/GUI/System/UIFontVSmall")
ALF_Close()

-- The menus' card border and scroll arrows, from the UI system archive.
ALF_Open("Data/UISystem.alf")
DL_ExtractBitmap("CardBorder", "Root/Images/GUI/System/CardBorder")
DL_ExtractBitmap("UpArrow", "Root/Images/GUI/System/UpArrow")
DL_ExtractBitmap("DnArrow", "Root/Images/GUI/System/DnArrow")
-- The gallery looks for its card border under the 3D interface's images.
DL_AddPath("Root/Images/GUI/3DUI/")
DL_ExtractBitmap("CardBorder", "Root/Images/GUI/3DUI/CardBorder")
-- The backdrop behind the menus and the gallery.
DL_AddPath("Root/Images/GUI/Background/")
DL_ExtractBitmap("MenuBG", "Root/Images/GUI/Background/MenuBG")
-- The text entry's on-screen keyboard and its lit keys.
DL_AddPath("Root/Images/AdventureUI/String/")
DL_ExtractBitmap("StringBase", "Root/Images/AdventureUI/String/Base")
DL_ExtractBitmap("StringPressed", "Root/Images/AdventureUI/String/Pressed")
-- The key caps the hints show beside their words ("Accept", "Cancel", "Change
-- Job"): the engine draws the cap of the key a control is bound to, and a
-- key without one as a single white pixel.
DL_AddPath("Root/Images/GUI/KeyCaps/")
local tKeyCaps = {{"KEY_Z", "KeyZ"}, {"KEY_X", "KeyX"}, {"KEY_Q", "KeyQ"}, {"KEY_E", "KeyE"}, {"KEY_Space", "KeySpace"}}
ControlManager_SetProperty("Allocate Control Image Packs", #tKeyCaps)
for i, tCap in ipairs(tKeyCaps) do
    DL_ExtractBitmap(tCap[2], "Root/Images/GUI/KeyCaps/" .. tCap[2])
    local iKey, iMouse, iJoystick = ControlManager_GetProperty("Input Codes By String", tCap[1])
    ControlManager_SetProperty("Set Control Image Pack", i - 1, iKey, iMouse, iJoystick, "Root/Images/GUI/KeyCaps/" .. tCap[2])
end
ALF_Close()

-- The battle screen's frames, bars, cards and icons.
LM_ExecuteScript("Data/Scripts/Combat/CombatInterface.lua")

-- The art of the pause menu's screens and campfire icons, before the campfire's own.
LM_ExecuteScript("Data/Scripts/Menu/MenuArt.lua")
-- The campfire menu's images, before the pause menu fills what is left with blanks.
LM_ExecuteScript("Data/Scripts/Menu/CampfireMenu.lua")
-- The campfire's transform screen: its pictures and the scripts that list the forms.
LM_ExecuteScript("Data/Scripts/Menu/FormsMenu.lua")

-- The pause menu's fonts and images.
LM_ExecuteScript("Data/Scripts/Menu/AdventureMenu.lua")
-- The world dialogue box's images (its fonts come with the engine's fonts).
LM_ExecuteScript("Data/Scripts/Dialogue/DialogueBox.lua")
-- The developer menu's lists.
LM_ExecuteScript("Data/Scripts/Menu/AdventureDebug.lua")
LM_ExecuteScript("Data/Scripts/Menu/EquipmentMenu.lua")
LM_ExecuteScript("Data/Scripts/Menu/SkillsMenu.lua")
-- The campfire's chat, warp, relive and costume lists and their pictures.
LM_ExecuteScript("Data/Scripts/Menu/CampfireServices.lua")

-- The gallery's pictures; "200 Menu Actions.lua" lists them.
gsGalleryPictures = "Root/Images/Gallery/Pictures/"
ALF_Open("Data/Gallery.alf")
DL_AddPath(gsGalleryPictures)
for i, sName in ipairs({"Meadow", "Night", "Lanterns", "Harbour", "Orchard", "Dunes", "Panorama"}) do
    DL_ExtractBitmap("Gallery" .. sName, gsGalleryPictures .. sName)
end
ALF_Close()

-- Title music, looping from bar two (2 s) to its end (16 s), and a blip.
AudioManager_Register("Title", "AsMusic", "AsStream", "Data/Audio/Title.ogg", 2.0, 16.0)
AudioManager_Register("Menu|Select", "AsSound", "AsSample", "Data/Audio/Blip.wav")
AudioManager_Register("Menu|ChangeHighlight", "AsSound", "AsSample", "Data/Audio/Blip.wav")
AudioManager_PlayMusic("Title")
