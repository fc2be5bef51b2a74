-- The sample game's shader programs and the aliases the engine draws with.
DM_BuildShader("PaletteSwap", "Data/Shaders/Sprite.vert", "Data/Shaders/PaletteSwap.frag")
DM_BuildShader("ColorOutline", "Data/Shaders/Sprite.vert", "Data/Shaders/ColorOutline.frag")
DM_BuildShader("Underwater", "Data/Shaders/Sprite.vert", "Data/Shaders/Underwater.frag")
DM_BuildShader("ColorInvert", "Data/Shaders/Sprite.vert", "Data/Shaders/ColorInvert.frag")
DM_BuildShader("Lighting", "Data/Shaders/Sprite.vert", "Data/Shaders/Lighting.frag")
DM_CompileShaders()

DM_AddShaderAlias("PaletteSwap", "XPaletteSwap")
DM_AddShaderAlias("ColorOutline", "TilemapActor ColorOutline")
DM_AddShaderAlias("Underwater", "Underwater")
DM_AddShaderAlias("ColorInvert", "VelvetchimeDialogue ColorInvert")
DM_AddShaderAlias("ColorInvert", "VelvetchimeLevel ColorInvert")
DM_AddShaderAlias("Lighting", "AdventureLevel Lighting")
