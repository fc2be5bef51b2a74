-- Runs at each new turn of the first-person level: each time the camera has
-- arrived in another room, prints the zone node it stands on, and the first
-- arrival in the vault meets the warden in story mode.
if(Actor_ExistsWithName("Tamsin") == false) then return end
EM_PushEntity("Tamsin")
    local sRoom = Actor_GetProperty("CurrentRoom")
DL_PopActiveObject()
if(sRoom == gsFirstPersonLastRoom) then return end
gsFirstPersonLastRoom = sRoom

local sNode = "Null"
for i, zaRoom in ipairs(gzaFirstPersonRooms or {}) do
    if(zaRoom[1] == sRoom) then sNode = zaRoom[2] end
end
Debug_ForcePrint("First person: at node " .. sNode .. ".\n")

if(sRoom == "Dark Vault" and gbFirstPersonMetWarden ~= true) then
    gbFirstPersonMetWarden = true
    LM_ExecuteScript(gsFirstPersonRoot .. "200 Meet The Warden.lua", 0)
end
