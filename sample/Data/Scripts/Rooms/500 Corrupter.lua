-- The monster side of the manor: Wren has a little MP, one perk to buy, an
-- imp she can call from the corrupter menu (the button under the system menu),
-- two spells and one transformation.
ALF_Open("Data/Corrupter.alf")
DL_AddPath("Root/Images/GUI/Corrupter/")
for i, sName in ipairs({"ImpIcon", "ImpPortrait", "ShadeForm"}) do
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
-- Spells: Mend heals Wren from the Magic page or the quick-cast list beside
-- the console; Hex is offered over hostile actors in the context menu and
-- costs more MP than she starts with.
Magic_ClearSpells()
Magic_CreateSpell("Mend")
    Magic_SetProperty("Cost", 5)
    Magic_SetProperty("Script", gsRoomsRoot .. "530 Mend.lua")
    Magic_SetProperty("Cast From Menu", true)
    Magic_SetProperty("Description", "Dark power knits your wounds: 4 HP back for 5 MP.")
DL_PopActiveObject()
Magic_CreateSpell("Hex")
    Magic_SetProperty("Cost", 30)
    Magic_SetProperty("Script", gsRoomsRoot .. "540 Hex.lua")
    Magic_SetProperty("Context Target Flags", 1)
    Magic_SetProperty("Description", "A curse that withers a hostile thing in the room for 3 HP. Cast it from the thing's own menu.")
DL_PopActiveObject()

TF_ClearList()
TF_Register("Shade Form")
    TF_SetProperty("Path", gsRoomsRoot .. "550 Shade Form.lua")
    TF_SetProperty("Image", "Root/Images/GUI/Corrupter/ShadeForm")
    TF_SetProperty("Description", "Give up your shape for a shadow's. The living see a hooded shade where you stand.")
DL_PopActiveObject()

CM_SetProperty("MP", 25)
CM_SetProperty("Summon Script", gsRoomsRoot .. "510 Summon.lua")
BL_SetMagicMenuScript(gsRoomsRoot .. "520 Magic Menu.lua")
