#include "AllegroXErrors.h"

#include <X11/Xlib.h>

#include <atomic>

namespace
{
std::atomic<int> xErrors{0};

int CountError(Display*, XErrorEvent*)
{
    xErrors++;
    return 0;
}
}

KeptXErrors::KeptXErrors() : mStart(xErrors.load()), rPrevious(reinterpret_cast<void*>(XSetErrorHandler(&CountError)))
{
}

KeptXErrors::~KeptXErrors() { XSetErrorHandler(reinterpret_cast<XErrorHandler>(rPrevious)); }

int KeptXErrors::Count() const { return xErrors.load() - mStart; }
