// Drawing the level. The world drawing is a stand-in until the renderer is
// added; the world sprites are drawn by RenderWorldSprites.
#include "Classes/World/WADFile/WADFile.h"

// Stand-in: the world geometry pass.
void WADFile::Render() {}

void WADFile::RenderBackground() { Render(); }
