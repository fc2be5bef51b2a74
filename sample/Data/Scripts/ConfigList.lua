-- Names the configuration scripts the options manager runs and rewrites.
-- The sample game keeps the engine's own three.
gzConfigScripts = { "Config_Engine.lua", "Config_Classic.lua", "Config_Adventure.lua" }
for i = 1, #gzConfigScripts do
    OM_RegisterConfigPath(gzConfigScripts[i])
end
