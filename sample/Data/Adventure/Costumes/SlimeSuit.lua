-- The walker dressed as the meadow's slime: the slime's walk frames.
local sFolder = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/Costumes/"
LM_ExecuteScript(sFolder .. "Wear.lua", "Slime Suit", "Root/Images/Sprites/MeadowSlime/", "North|", "East|", "South|",
                 "West|")
