#include "CoreClasses/Bitmap/AmberBitmap.h"

void (*AmberBitmap::xInterruptCall)() = nullptr;
bool AmberBitmap::xSuppressInterrupt = false;
int AmberBitmap::xMaxTextureSize = 1024;
float AmberBitmap::xAtlasMaxSize = 4096.0f;
