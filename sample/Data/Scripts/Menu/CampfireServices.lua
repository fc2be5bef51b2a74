-- The campfire's services: the scripts that fill the chat, warp, relive and
-- costume lists, and the pictures those lists show (from
-- "Data/CampfireServices.alf"). The scripts live beside this one.
local sFolder = (string.match(LM_GetCallStack(0) or "", "^(.*/)") or "Data/Scripts/Menu/") .. "CampfireServices/"
AM_SetProperty("Party Resolve Script", sFolder .. "ChatList.lua")
AM_SetProperty("Warp Resolve Script", sFolder .. "WarpList.lua")
AM_SetProperty("Warp Execute Script", sFolder .. "Warp.lua")
AM_SetProperty("Relive Resolve Script", sFolder .. "ReliveList.lua")
AM_SetProperty("Costume Resolve Script", sFolder .. "CostumeList.lua")

local sImages = "Root/Images/AdventureUI/CampfireServices/"
ALF_Open("Data/CampfireServices.alf")
if(ALF_IsFileOpen()) then
    DL_AddPath(sImages)
    for i, sName in ipairs({"Wanderer", "FirstCampfire", "Meadow", "WalkerPortrait", "CostumeTraveller",
                            "CostumeSlime"}) do
        DL_ExtractBitmap("Services|" .. sName, sImages .. sName)
    end
    ALF_Close()
end
