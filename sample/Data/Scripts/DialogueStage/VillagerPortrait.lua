-- The villager's portrait character on the dialogue box's bench: made once,
-- with the two emotions drawn at build time ("Data/Portraits.alf").
if(DialogueActor_Exists("Villager") == true) then return end
local sFolder = "Root/Images/Portraits/Villager/"
ALF_Open("Data/Portraits.alf")
DL_AddPath(sFolder)
DL_ExtractBitmap("Portrait|VillagerNeutral", sFolder .. "Neutral")
DL_ExtractBitmap("Portrait|VillagerHappy", sFolder .. "Happy")
ALF_Close()

DialogueActor_Create("Villager")
    DialogueActor_SetProperty("Add Alias", "Villager")
    DialogueActor_SetProperty("Add Emotion", "Neutral", sFolder .. "Neutral", true)
    DialogueActor_SetProperty("Add Emotion", "Happy", sFolder .. "Happy", true)
DL_PopActiveObject()
