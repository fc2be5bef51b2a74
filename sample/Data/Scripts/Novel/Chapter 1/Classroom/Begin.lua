-- The empty classroom as a point-and-click scene: the blackboard and the
-- middle desk can be examined (rectangles at the background's scale, twice
-- the canvas), and the house icon goes home and on with the story.
local sFolder = gsSampleNovelFolder .. "/Chapter 1/Classroom"
Dia_SetProperty("Clear Investigation")
Dia_SetProperty("Set Investigation Image", "Root/Images/Backgrounds/All/Classroom")
Dia_SetProperty("Set Investigation Script", sFolder .. "/Examine.lua")
Dia_SetProperty("Add Investigation Object", "Blackboard", 340, 240, 2360, 720)
Dia_SetProperty("Add Investigation Object", "Desk", 1200, 1150, 1520, 1260)
Dia_SetProperty("Set Go Home Strings", sFolder .. "/Go Home.lua", "Home")
Dia_SetProperty("Start Investigation")
Debug_ForcePrint("Sample game: the classroom can be examined.\n")
