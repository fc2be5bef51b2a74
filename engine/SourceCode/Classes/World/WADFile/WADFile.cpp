#include "Classes/World/WADFile/WADFile.h"

uint8_t WADFile::xRenderWithVAOs = 0;
uint8_t WADFile::xRenderTextures = 1;
uint8_t WADFile::xRenderLightmaps = 0;
uint8_t WADFile::xDisallowTextureAtlas = 0;
uint8_t WADFile::xAlwaysRenderWireframes = 0;
uint8_t WADFile::xForceNPOTAtlas = 0;
