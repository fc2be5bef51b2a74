-- The forms of the member the one argument names, compared with the form it
-- has now.
if(LM_GetScriptArgument(0) ~= "Companion") then
    return
end
LM_ExecuteScript("Data/Scripts/Menu/Forms/Table.lua")
AM_SetFormProperty("Set Base Form", fnSampleCurrentForm()[3])
for i, zForm in ipairs(gzSampleForms) do
    AM_SetFormProperty("Add Form", zForm[1], zForm[2], zForm[3], "Root/Images/AdventureUI/Forms/" .. zForm[1])
end
