// The text level's automap zoom and focus, set by its tick's wheel and zoom
// buttons and by scripts (TextLevel.cpp) and read by the automap's drawing
// and mouse: the point the map is centred on, the zoom step and its scale.
#pragma once

struct TextLevelZoom
{
    // The scale of each zoom step, nearest first.
    static constexpr int cxSteps = 9;
    static constexpr float cxScaleTable[cxSteps] = {3.7f, 2.5f, 2.0f, 1.5f, 1.0f, 0.8f, 2.0f / 3.0f, 4.0f / 7.0f, 0.5f};

    float mMapFocusX = 0.0f;
    float mMapFocusY = 0.0f;
    int mZoomIndex = 4;
    float mCurrentScale = cxScaleTable[4];
};
