-- Runs at each new turn: says where Wren and the wight stand and what Wren
-- has, tells her when the wight has caught up with her, and ends the visit
-- when she has fallen. The room effects take their turn first.
BL_RunEffectPulse()
local function fnRoomOf(sName)
    if(Actor_ExistsWithName(sName) == false) then return "Null" end
    EM_PushEntity(sName)
        local sRoom = Actor_GetProperty("CurrentRoom")
    DL_PopActiveObject()
    return sRoom
end
local sRoom = fnRoomOf("Wren")
local sWight = fnRoomOf("Wight")

-- Wren's health and what she carries, for whoever watches the program's output.
if(Actor_ExistsWithName("Wren")) then
    EM_PushEntity("Wren")
        local sCarries = "nothing"
        local zaThings = {}
        if(Actor_GetProperty("Has Weapon")) then
            Actor_PushWeapon()
                zaThings[#zaThings + 1] = InventoryItem_GetProperty("Name")
            DL_PopActiveObject()
        end
        for i = 1, Actor_GetProperty("ItemCount", "Healing Potion") do zaThings[#zaThings + 1] = "Healing Potion" end
        if(#zaThings > 0) then sCarries = table.concat(zaThings, ", ") end
        print("Manor: Wren has " .. Actor_GetProperty("Health") .. "/" .. Actor_GetProperty("MaxHealth") ..
              " health and carries " .. sCarries .. ".")
        io.stdout:flush()
    DL_PopActiveObject()
end

if(sRoom == "Null") then
    if(gbManorLost ~= true) then
        gbManorLost = true
        Debug_ForcePrint("Sample game: Wren has fallen.\n")
        BL_WriteToConsole("The manor is quiet again.")
        BL_SetWaitForKeypress(gsRoomsRoot .. "310 Defeat.lua", 0)
    end
    return
end
if(sWight == "Null") then
    Debug_ForcePrint("Sample game: Wren is in the " .. sRoom .. ", the wight is gone.\n")
else
    Debug_ForcePrint("Sample game: Wren is in the " .. sRoom .. ", the wight in the " .. sWight .. ".\n")
end
local bTogether = sWight == sRoom
if(bTogether and gbWightWithWren ~= true and BL_IsPlayerPresent(sRoom)) then
    BL_WriteToConsole("The wight has found you in the " .. sRoom .. ".")
end
gbWightWithWren = bTogether
