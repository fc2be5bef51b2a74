-- Names the configuration scripts the options manager runs and rewrites.
-- The sample game keeps the engine's own three, and the text adventure's
-- options (its unlocked endings, its look and text size).
gzConfigScripts = { "Config_Engine.lua", "Config_Classic.lua", "Config_Adventure.lua", "Config_TextAdventure.lua" }
for i = 1, #gzConfigScripts do
    OM_RegisterConfigPath(gzConfigScripts[i])
end
