-- Run when the story returns to its title by the close button and when the
-- title's Gallery opens: it lists the pictures the reader has unlocked. The
-- school is seen on the title itself; the classroom and the orchard once the
-- story has shown them (their gallery variables, read from the gallery file).
local saPictures = {"SchoolExterior", "Classroom", "Orchard"}
local saUnlocked = {}
for i, sName in ipairs(saPictures) do
    local sVar = "Root/Variables/Gallery/All/" .. sName
    if(sName == "SchoolExterior" or (VM_Exists(sVar) and VM_GetVar(sVar, "N") == 1.0)) then
        table.insert(saUnlocked, "Root/Images/Backgrounds/All/" .. sName)
    end
end
VelvetchimeMenu_SetProperty("Gallery Images Total", #saUnlocked)
for i, sPath in ipairs(saUnlocked) do
    VelvetchimeMenu_SetProperty("Gallery Image", i - 1, sPath)
end
