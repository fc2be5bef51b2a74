-- The companion's forms: name, the script that takes it, the statistics text
-- (each code's change against the wanderer: down, neutral or up), and the
-- health, attack and initiative the form gives.
gsSampleFormScripts = "Data/Scripts/Menu/Forms/"
gzSampleForms = {
    {"Wanderer", gsSampleFormScripts .. "Wanderer.lua", "HLT|NTR|ATP|NTR|INI|NTR|", 50, 10, 20},
    {"Fox", gsSampleFormScripts .. "Fox.lua", "HLT|DX1|ATP|UX1|INI|UX2|", 40, 12, 30},
}

-- The companion's current form, read from its statistics, so that it stays
-- true whatever reset them (a loaded save rebuilds the party as wanderers).
function fnSampleCurrentForm()
    AdvCombat_SetProperty("Push Party Member", "Companion")
        local iHealth = AdvCombatEntity_GetProperty("Statistic", 0, 0)
        local iAttack = AdvCombatEntity_GetProperty("Statistic", 0, 6)
        local iInitiative = AdvCombatEntity_GetProperty("Statistic", 0, 7)
    DL_PopActiveObject()
    for i, zForm in ipairs(gzSampleForms) do
        if(zForm[4] == iHealth and zForm[5] == iAttack and zForm[6] == iInitiative) then
            return zForm
        end
    end
    return gzSampleForms[1]
end
