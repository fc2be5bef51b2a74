-- The campfire's services: the scripts that fill the chat, warp, relive and
-- costume lists, and the pictures those lists show (from
-- "Data/CampfireServices.alf"). The scripts live beside this one.
local sFolder = (string.match(LM_GetCallStack(0) or "", "^(.*/)") or "Data/Scripts/Menu/") .. "CampfireServices/"
AM_SetProperty("Party Resolve Script", sFolder .. "ChatList.lua")
AM_SetProperty("Warp Resolve Script", sFolder .. "WarpList.lua")
AM_SetProperty("Warp Execute Script", sFolder .. "Warp.lua")
AM_SetProperty("Relive Resolve Script", sFolder .. "ReliveList.lua")
AM_SetProperty("Costume Resolve Script", sFolder .. "CostumeList.lua")

-- Pushes the party leader's actor as the active object and answers true, or
-- pushes nothing and answers false when the level has no leader. The leader's
-- name may be shared with other entities, so the tile-map actors (type 1003)
-- are searched for it by name.
function fnCampfirePushLeader()
    local sLeader = AL_GetProperty("Party Leader Name")
    if(sLeader == nil or sLeader == "Null") then
        return false
    end
    local iID = nil
    EM_PushIterator()
    repeat
        if(iID == nil and RO_GetType() == 1003 and TA_GetProperty("Name") == sLeader) then
            iID = RO_GetID()
        end
    until(EM_AutoIterate() == false)
    if(iID == nil) then
        return false
    end
    EM_PushEntity("By ID", iID)
    return true
end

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
