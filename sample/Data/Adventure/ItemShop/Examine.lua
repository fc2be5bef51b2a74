-- The meadow's examine script: one argument, the name of what was examined.
local sName = LM_GetScriptArgument(0)
local sFolder = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/ItemShop/"
if(sName == "MeadowChest") then
    -- The chest's potion came through the item script; the chest adds coins.
    AdInv_SetProperty("Add Platina", 50)
    LM_ExecuteScript(sFolder .. "../Party/Purse.lua", "the chest is open.")
elseif(sName == "MeadowShop") then
    AM_SetShopProperty("Show", "Meadow Stall", sFolder .. "Stock.lua", sFolder .. "Closed.lua")
    Debug_ForcePrint("Sample game: the stall's shop opens.\n")
end
