-- The short story's two skeletal characters, Bramble and Juniper: their atlas
-- pages come out of the skeleton archive into the data library, then each is
-- made from its skeleton folder with one expression whose two animations the
-- emotions pick. Run once; a second run finds them registered already.
if(gbSampleNovelCastMade == true) then return end
gbSampleNovelCastMade = true

ALF_Open("Data/Skeletons/Skeletons.alf")
for i, sName in ipairs({"Bramble", "Juniper"}) do
    DL_AddPath("Root/Images/Skeletons/" .. sName .. "/")
    DL_ExtractBitmap("Skeleton|" .. sName, "Root/Images/Skeletons/" .. sName .. "/Page")
end
ALF_Close()

for i, sName in ipairs({"Bramble", "Juniper"}) do
    Dia_CreateCharacter(sName)
        DiaChar_SetProperty("Add Expression", "Body", "Data/Skeletons/" .. sName,
                            "Root/Images/Skeletons/" .. sName .. "/Page", "Idle", "Talk")
        DiaChar_SetProperty("Remap Emotion", "Neutral", "Body", "Idle")
        DiaChar_SetProperty("Remap Emotion", "Happy", "Body", "Talk")
        DiaChar_SetProperty("Remap Emotion", "Shocked", "Body", "Talk")
        -- Juniper stands on the right and looks towards the centre.
        DiaChar_SetProperty("Render HFlip", sName == "Juniper")
    DL_PopActiveObject()
end
