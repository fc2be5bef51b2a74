#include "CoreClasses/Bitmap/AmberBitmap.h"

void (*AmberBitmap::xInterruptCall)() = nullptr;
bool AmberBitmap::xSuppressInterrupt = false;
