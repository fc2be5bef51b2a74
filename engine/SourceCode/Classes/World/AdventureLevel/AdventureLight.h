// A light of the adventure level: a point (radial) or a rectangle (square)
// whose data the level uploads into the lighting shader's light arrays. Lights
// draw nothing themselves; they are seen only through the shader.
#pragma once

#include "Classes/Root/RootObject.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

#include <cstdint>

class AdventureLight : public RootObject
{
public:
    static constexpr int cxModeRadial = 0;
    static constexpr int cxModeSquare = 1;
    // Skip states of the light's shader slot. A new light is neither, so its
    // first upload always sends its skip flag.
    static constexpr uint8_t cxShown = 0;
    static constexpr uint8_t cxSkipped = 1;
    static constexpr uint8_t cxSkipUnknown = 2;
    // The shader's light arrays hold this many slots.
    static constexpr int cxMaxLightSlots = 128;

    AdventureLight();
    ~AdventureLight() override;

    const char* GetName() const { return mName; }
    uint32_t GetAttachedID() const { return mAttachedEntityID; }
    bool IsEnabled() const { return mIsEnabled != 0; }
    bool IsDirty() const { return mIsDirty != 0; }
    uint8_t GetSkipState() const { return mSkipState; }
    int GetMode() const { return mMode; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    float GetIntensity() const { return mIntensity; }
    QuillmossColor GetColor() const { return mColor; }
    float GetSquareW() const { return mSquareW; }
    float GetSquareH() const { return mSquareH; }

    void Enable();
    void Disable();
    void SetName(const char* name);
    void SetPosition(float x, float y);
    void SetRadial(float intensity);
    void SetSquareRadial(float width, float height, float intensity);
    void SetColor(float red, float green, float blue, float alpha);
    void SetColor(const QuillmossColor& color);
    void AttachToEntity(uint32_t id);

    void Render();
    // Sends this light's skip flag and data to the active lighting program for
    // the given slot, advancing the slot; see AdventureLevelLights.cpp.
    void UploadDataToShader(int& slot, float scale, const TwoDimensionReal& camera, bool force);

private:
    uint8_t mIsEnabled = 1;
    char* mName = nullptr;
    int32_t mMode = cxModeRadial;
    uint8_t mSkipState = cxSkipUnknown;
    uint8_t mIsDirty = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    float mIntensity = 16.0f;
    QuillmossColor mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mSquareW = 1.0f;
    float mSquareH = 1.0f;
    uint32_t mAttachedEntityID = 0;
};
