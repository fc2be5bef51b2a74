-- The meadow's examine script: one argument, the name of what was examined.
local sName = LM_GetScriptArgument(0)
local sFolder = VM_GetVar("Root/Paths/System/Startup/sAdventurePath", "S") .. "/ItemShop/"
if(sName == "MeadowChest") then
    -- The chest's potion came through the item script; the chest adds coins.
    -- A chest with an examine name shows no box of its own, so this one says
    -- what the party received.
    AdInv_SetProperty("Add Platina", 50)
    WD_SetProperty("Show")
    WD_SetProperty("Major Sequence", false)
    WD_SetProperty("Append", "Received a Potion and 50 platina.")
    LM_ExecuteScript(sFolder .. "../Party/Purse.lua", "the chest is open.")
elseif(sName == "MeadowShop") then
    AM_SetShopProperty("Show", "Meadow Stall", sFolder .. "Stock.lua", sFolder .. "Closed.lua")
    Debug_ForcePrint("Sample game: the stall's shop opens.\n")
end
