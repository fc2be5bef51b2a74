-- Offers what the player can do with a clicked object: examine it, take
-- what can be carried, and use what is carried where it helps.
if(TL_GetProperty("Is Building Commands") == false) then return end
local sList = TL_GetProperty("Header String")
local sObject = TL_GetProperty("Command String")
local zState = gzTextVar
TL_SetProperty("Register Popup Command", "Examine the " .. sObject, "examine " .. sObject)
if(sList == "Objects" and gzTextThings[sObject] ~= nil) then
    TL_SetProperty("Register Popup Command", "Take the " .. sObject, "take " .. sObject)
elseif(sList == "Carried") then
    TL_SetProperty("Register Popup Command", "Use the " .. sObject, "use " .. sObject)
elseif(sObject == "trapdoor" and zState.zKeyTaken and not zState.zTrapdoorOpen) then
    TL_SetProperty("Register Popup Command", "Use the key on the trapdoor", "use key on trapdoor")
elseif(sObject == "lens" and zState.zOilTaken and not zState.zLensLit) then
    TL_SetProperty("Register Popup Command", "Use the oil on the lens", "use oil on lens")
end
