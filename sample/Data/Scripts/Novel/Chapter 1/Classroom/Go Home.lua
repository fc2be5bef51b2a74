-- The house icon: the classroom is done with, and the story goes on.
Dia_SetProperty("Stop Investigation")
Dia_SetProperty("Clear Investigation")
Debug_ForcePrint("Sample game: the classroom has been left.\n")
fnSampleNovelLine("Thought: I read until the pages turn gold, then go home.")
LM_ExecuteScript(gsSampleNovelFolder .. "/Chapter 1/Ending.lua")
