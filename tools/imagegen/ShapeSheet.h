// A small RGBA sheet that shapes are painted onto with smooth edges (each
// pixel sampled four by four), and the shapes themselves as point tests:
// what the interface generators that draw flat pieces share.
#pragma once

#include "LumpEncode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace imagegen
{
struct Rgba
{
    uint8_t r, g, b, a;
};

using Inside = std::function<bool(float, float)>;

class Sheet
{
public:
    Sheet(int w, int h) : mImage{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}
    Sheet(int w, int h, Rgba fill) : Sheet(w, h) { Rect(0, 0, w, h, fill); }

    // Paints a shape over what is there, with smooth edges.
    void Fill(const Inside& inside, Rgba c)
    {
        for(int y = 0; y < mImage.mHeight; y++)
            for(int x = 0; x < mImage.mWidth; x++)
            {
                int hits = 0;
                for(int sy = 0; sy < 4; sy++)
                    for(int sx = 0; sx < 4; sx++)
                        if(inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) hits++;
                if(hits) Blend(x, y, c, hits / 16.0f);
            }
    }
    // A hard-edged rectangle [l, r) x [t, b), written over what is there
    // (fast enough for whole pages).
    void Rect(int l, int t, int r, int b, Rgba c)
    {
        for(int y = std::max(0, t); y < std::min(mImage.mHeight, b); y++)
            for(int x = std::max(0, l); x < std::min(mImage.mWidth, r); x++)
            {
                uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * mImage.mWidth + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
    }
    const lumpbuild::Image& Image() const { return mImage; }

private:
    void Blend(int x, int y, Rgba c, float coverage)
    {
        uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * mImage.mWidth + x) * 4];
        const float a = coverage * c.a / 255.0f;
        const float keep = 1.0f - a;
        const float outA = a + p[3] / 255.0f * keep;
        auto mix = [&](uint8_t dst, uint8_t src) {
            if(outA <= 0.0f) return uint8_t(0);
            return static_cast<uint8_t>(std::lround((src * a + dst * (p[3] / 255.0f) * keep) / outA));
        };
        p[0] = mix(p[0], c.r), p[1] = mix(p[1], c.g), p[2] = mix(p[2], c.b);
        p[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
    }
    lumpbuild::Image mImage;
};

inline Inside Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline Inside Box(float l, float t, float r, float b)
{
    return [=](float x, float y) { return x >= l && x <= r && y >= t && y <= b; };
}
inline Inside RoundBox(float l, float t, float r, float b, float radius)
{
    return [=](float x, float y) {
        const float cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}
// A triangle by its three corners.
inline Inside Triangle(float ax, float ay, float bx, float by, float cx, float cy)
{
    return [=](float x, float y) {
        auto side = [](float px, float py, float qx, float qy, float x, float y) {
            return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        const float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
}
inline Inside Union(Inside a, Inside b)
{
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}
}
