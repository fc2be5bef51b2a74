-- The villager's greeting: one page with a pause, then a two-way choice.
-- (The villager's portrait and its conversation topics go here once the box
-- shows portraits on stage and topic menus.)
local sChoice = "Data/Scripts/Dialogue/Villager/Choice.lua"
Debug_ForcePrint("Sample game: the villager talks.\n")
WD_SetProperty("Show")
WD_SetProperty("Append", "Villager: Good day, traveller! [SOUND|Menu|Select]The pond was [SPOOKY]glowing[NOSPOOKY] " ..
                         "last night, at 10:30 or so.[BLOCK] Will you look at it for me?")
WD_SetProperty("Activate Decisions")
WD_SetProperty("Add Decision", "I will have a look.", sChoice, "Help")
WD_SetProperty("Add Decision", "Not today, sorry.", sChoice, "Decline")
