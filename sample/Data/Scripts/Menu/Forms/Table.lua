-- The companion's forms: name, the script that takes it, the statistics text
-- (each code's change against the wanderer: down, neutral or up), and the
-- health, attack and initiative the form gives.
gsSampleFormScripts = "Data/Scripts/Menu/Forms/"
gsSampleFormVariable = "Root/Variables/Sample/Forms/sCompanion"
gzSampleForms = {
    {"Wanderer", gsSampleFormScripts .. "Wanderer.lua", "HLT|NTR|ATP|NTR|INI|NTR|", 50, 10, 20},
    {"Fox", gsSampleFormScripts .. "Fox.lua", "HLT|DX1|ATP|UX1|INI|UX2|", 40, 12, 30},
}

-- The companion's current form (the wanderer until it changes).
function fnSampleCurrentForm()
    local sForm = VM_GetVar(gsSampleFormVariable, "S")
    for i, zForm in ipairs(gzSampleForms) do
        if(zForm[1] == sForm) then
            return zForm
        end
    end
    return gzSampleForms[1]
end
