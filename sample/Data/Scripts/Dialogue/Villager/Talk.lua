-- The villager's greeting: its portrait stands on the left of the darkened
-- screen, one page with a pause, then a two-way choice.
local sChoice = "Data/Scripts/Dialogue/Villager/Choice.lua"
Debug_ForcePrint("Sample game: the villager talks.\n")
LM_ExecuteScript("Data/Scripts/DialogueStage/VillagerPortrait.lua")
LM_ExecuteScript("Data/Scripts/DialogueStage/VillagerTopics.lua")
WD_SetProperty("Show")
WD_SetProperty("Major Sequence", true)
WD_SetProperty("Actor In Slot", 0, "Villager", "Neutral")
WD_SetProperty("Append", "Villager: Good day, traveller! [SOUND|Menu|Select]The pond was [SPOOKY]glowing[NOSPOOKY] " ..
                         "last night, at 10:30 or so.[BLOCK] Will you look at it for me?")
WD_SetProperty("Activate Decisions")
WD_SetProperty("Add Decision", "I will have a look.", sChoice, "Help")
WD_SetProperty("Add Decision", "Not today, sorry.", sChoice, "Decline")
