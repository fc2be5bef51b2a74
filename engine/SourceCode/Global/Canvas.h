// The virtual canvas every 2D scene is laid out on, in canvas pixels; the
// display manager fits it into whatever window the program has.
#pragma once

constexpr int cxCanvasWidth = 1366;
constexpr int cxCanvasHeight = 768;
constexpr float cxCanvasWidthF = static_cast<float>(cxCanvasWidth);
constexpr float cxCanvasHeightF = static_cast<float>(cxCanvasHeight);
