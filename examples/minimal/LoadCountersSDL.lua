OM_DefineOption("ExpectedLoad_BootSequence", "N", "0.000000", "LoadCountersSDL.lua")
