// What an image's stored size may claim: the readers refuse a size that its
// own data cannot describe before they allocate anything for it.
#pragma once

#include <cstdint>
#include <string>

namespace imagelimits
{
// The largest texture side the GL reported; 0 until a context has reported one.
extern int gReportedMaxTextureSide;

// Why an image of this kind claiming width x height cannot come from
// dataLen bytes of data, or an empty text when it can. Unknown kinds pass.
// Line runs need at least the end mark of each row (or column); other kinds
// need their whole pixel data; no side may pass the largest texture.
std::string WhyRefused(int kind, int width, int height, int64_t dataLen);
}
