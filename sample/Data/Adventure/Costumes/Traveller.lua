-- The walker's own clothes.
local sFolder = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/Costumes/"
LM_ExecuteScript(sFolder .. "Wear.lua", "Traveller", "Root/Images/Sprites/SampleWalker/", "N", "E", "S", "W")
