// Encoders for the lump kinds the engine reads: IMAGE lumps in every pixel
// kind, PALETTE lumps from a small text format, and script lumps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumpbuild
{
// An RGBA image, row 0 at the top (as image files store it).
struct Image
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mPixels;
};

// Kind names: raw, dxt1, dxt1a, dxt3, dxt5, mono, hruns, vruns (or the number).
// Answers 0 for an unknown name.
int KindFromName(const std::string& name);

// The payload of an IMAGE lump (everything behind the type field). With trim
// set, fully transparent borders are cut off and kept as offsets.
std::vector<uint8_t> EncodeImage(const Image& image, int kind, bool trim);

// Palette text: lines "colors RRGGBB ..." (once, first) and
// "palette NAME RRGGBB ..." (any number, as many colours each); '#' starts a
// comment. False with a message in error on bad input.
bool EncodePalette(const std::string& text, std::vector<uint8_t>& payload, std::string& error);

// The payload of a script lump.
std::vector<uint8_t> EncodeScript(const std::string& source);
}
