-- The monster side of the manor: Wren has a little MP, one perk to buy and an
-- imp she can call from the corrupter menu (the button under the system menu).
ALF_Open("Data/Corrupter.alf")
DL_AddPath("Root/Images/GUI/Corrupter/")
for i, sName in ipairs({"ImpIcon", "ImpPortrait"}) do
    if(DL_Exists("Root/Images/GUI/Corrupter/" .. sName) == false) then
        DL_ExtractBitmap("Corrupter|" .. sName, "Root/Images/GUI/Corrupter/" .. sName)
    end
end
ALF_Close()

-- Catalogues are engine-wide: a second visit starts them afresh.
Perk_ClearList()
Perk_Register("Army of Monsters")
    Perk_SetProperty("Cost", 5)
    Perk_SetProperty("Max Unlocks", 3)
    Perk_SetProperty("Description", "Every summoned monster comes with one more HP and WP for each unlock.")
DL_PopActiveObject()

CM_RegisterSummonPack("Reset")
-- Name, HP, WP, MP cost, summon number, icon, portrait, description lines.
CM_RegisterSummonPack("Imp", 6, 3, 10, 1, "Root/Images/GUI/Corrupter/ImpIcon", "Root/Images/GUI/Corrupter/ImpPortrait",
                      "A small red devil that giggles in the dark.", "It follows your standing orders.")
CM_SetProperty("MP", 25)
CM_SetProperty("Summon Script", gsRoomsRoot .. "510 Summon.lua")
BL_SetMagicMenuScript(gsRoomsRoot .. "520 Magic Menu.lua")
