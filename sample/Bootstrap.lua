-- Runs before any other manager exists: it only sets data.
Debug_SetVersion("Quillmoss Sample 0.1")
gsSampleGameName = "Quillmoss Sample"
DM_SetShaderPath("Data/Shaders/Shaders.lua")
