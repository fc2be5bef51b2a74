// The compiled drawing of the world: the display list and the vertex buffer
// (run by WADFileRender.cpp).
#pragma once

#include <cstdint>

struct WadDrawing
{
    int32_t mTrianglesTotal = 0;
    uint32_t mDisplayList = 0;
    uint32_t mVertexBuffer = 0;
    uint32_t mVertexArray = 0;

    // Deletes the GL objects.
    void Release();
};
