-- The world dialogue box's images ("Data/DialogueUI.alf", drawn at build
-- time). Its fonts come with the engine's fonts ("DialogueFonts.lua"), which
-- then let the box look everything up.
local sFolder = "Root/Images/AdventureUI/Dialogue/"
ALF_Open("Data/DialogueUI.alf")
DL_AddPath(sFolder)
for i, sName in ipairs({"BorderCard", "NamelessBox", "NamePanel"}) do
    DL_ExtractBitmap("Dialogue|" .. sName, sFolder .. sName)
end
ALF_Close()
