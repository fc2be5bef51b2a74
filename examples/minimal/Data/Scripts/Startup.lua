-- Runs once every manager is in place: load what the title screen draws.
-- "Data/Minimal.alf" is packed from images by the lump tool.
ALF_Open("Data/Minimal.alf")

-- The menu's frame and scroll arrows; the title menu draws nothing without them.
DL_AddPath("Root/Images/GUI/System/")
DL_ExtractBitmap("CardBorder", "Root/Images/GUI/System/CardBorder")
DL_ExtractBitmap("UpArrow", "Root/Images/GUI/System/UpArrow")
DL_ExtractBitmap("DnArrow", "Root/Images/GUI/System/DnArrow")

-- The picture behind the title menu.
DL_AddPath("Root/Images/GUI/Background/")
DL_ExtractBitmap("Backdrop", "Root/Images/GUI/Background/MenuBG")
ALF_Close()

-- Glyph sheets of the engine's two small bitmap fonts (their width scripts are
-- "Data/Graphics/UIFontSmall.lua" and "UIFontVSmall.lua").
ALF_Open("Data/UIFonts.alf")
DL_ExtractBitmap("UIFontSmall", "Root/Images/GUI/System/UIFontSmall")
DL_ExtractBitmap("UIFontVSmall", "Root/Images/GUI/System/UIFontVSmall")
ALF_Close()
