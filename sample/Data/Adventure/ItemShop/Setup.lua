-- The meadow's items and shop: the item script and the examine script that
-- opens the stall and fills the chest's coins.
local sFolder = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/ItemShop/"
AL_SetProperty("Item Path", sFolder .. "Items.lua")
AL_SetProperty("Examine Script", sFolder .. "Examine.lua")
