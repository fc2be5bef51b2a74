-- Offers what the player can do with a clicked object: examine it, and take
-- the lamp.
if(TL_GetProperty("Is Building Commands") == false) then return end
local sObject = TL_GetProperty("Command String")
TL_SetProperty("Register Popup Command", "Examine the " .. sObject, "examine " .. sObject)
if(sObject == "lamp") then
    TL_SetProperty("Register Popup Command", "Take the lamp", "take lamp")
end
