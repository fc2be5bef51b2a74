-- Who can change clothes and into what: run each time the costume screen
-- opens. The costume scripts are under the adventure folder, as the engine
-- looks for them there.
local sImages = "Root/Images/AdventureUI/CampfireServices/"
local sWorn = VM_GetVar("Root/Variables/Sample/Campfire/sCostume", "S")
if(type(sWorn) ~= "string" or sWorn == "NULL" or sWorn == "") then
    sWorn = "Traveller"
end
AM_SetProperty("Register Costume Heading", "Wanderer", "Wanderer", sWorn, sImages .. "WalkerPortrait")
AM_SetProperty("Register Costume Entry", "Wanderer", "Traveller", sImages .. "CostumeTraveller", "Costumes/Traveller.lua")
AM_SetProperty("Register Costume Entry", "Wanderer", "Slime Suit", sImages .. "CostumeSlime", "Costumes/SlimeSuit.lua")
