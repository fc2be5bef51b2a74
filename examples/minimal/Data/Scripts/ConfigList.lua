-- Names the configuration scripts the engine runs at boot and rewrites when
-- it closes.
OM_RegisterConfigPath("Config_Engine.lua")
