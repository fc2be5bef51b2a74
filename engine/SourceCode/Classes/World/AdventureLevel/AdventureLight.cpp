/*
 * Keeps one light's state and copies it into the numbered uniforms of the active shader program.
 * The setters touch only fields and the dirty flag; values reach the shader when
 * UploadDataToShader runs for the light's slot. That call weighs the light against the camera,
 * settles the skip flag, then sends mode, position, colour and intensity. What was last sent is
 * remembered per light, not per slot, so a light that lands in another slot needs a forced upload.
 */
#include "Classes/World/AdventureLevel/AdventureLight.h"

#include "Global/Utilities.h"
#include "Macros/HitDetection.h"
#include "Managers/System/DisplayManager.h"

#include <cstdlib>

AdventureLight::AdventureLight()
{
    mType = kTypeAdventureLight;
    ResetString(mName, "Light");
}

// The name is released with free, so mName must hold a block from the malloc family or null.
AdventureLight::~AdventureLight() { free(mName); }

void AdventureLight::Enable()
{
    mIsEnabled = 1;
    mIsDirty = 1;
}

void AdventureLight::Disable()
{
    mIsEnabled = 0;
    mIsDirty = 0;
}

void AdventureLight::SetName(const char* name)
{
    if(!name) return;
    ResetString(mName, name);
}

void AdventureLight::SetPosition(float x, float y)
{
    mIsDirty = (x != mX || y != mY) ? 1 : 0;
    mX = x;
    mY = y;
}

void AdventureLight::SetRadial(float intensity)
{
    mMode = cxModeRadial;
    mIntensity = intensity;
    mIsDirty = 1;
}

void AdventureLight::SetSquareRadial(float width, float height, float intensity)
{
    mMode = cxModeSquare;
    mSquareW = width;
    mSquareH = height;
    mIntensity = intensity;
    mIsDirty = 1;
}

void AdventureLight::SetColor(float red, float green, float blue, float alpha)
{
    mColor = QuillmossColor(red, green, blue, alpha);
    mIsDirty = 1;
}

void AdventureLight::SetColor(const QuillmossColor& color)
{
    mColor = color;
    mIsDirty = 1;
}

void AdventureLight::AttachToEntity(uint32_t id)
{
    mAttachedEntityID = id;
    mIsDirty = 1;
}

void AdventureLight::Render() {}

void AdventureLight::UploadDataToShader(int& slot, float scale, const TwoDimensionReal& camera, bool force)
{
    // Lights past the shader's arrays are dropped and take no slot.
    if(slot >= cxMaxLightSlots) return;

    DisplayManager* display = DisplayManager::Fetch();
    // Without a display manager the program number is 0 and the slot still advances.
    const int program = display ? static_cast<int>(display->mActiveProgram) : 0;

    // Visibility: points get a wide margin (their glow reaches far), rectangles a narrow one.
    bool visible = false;
    if(mIsEnabled)
    {
        // A point 100 units left of the camera still counts as visible; a rectangle ending 40
        // units left of it does not.
        if(mMode == cxModeSquare)
            visible = IsCollision(mX, mY, mX + mSquareW, mY + mSquareH, camera.mLft - 32.0f, camera.mTop - 32.0f,
                                  camera.mRgt + 32.0f, camera.mBot + 32.0f);
        else
            visible = IsPointWithin(mX, mY, camera.mLft - 128.0f, camera.mTop - 128.0f, camera.mRgt + 128.0f,
                                    camera.mBot + 128.0f);
    }

    // The skip flag is sent only when it changes (or on a forced frame).
    if(visible)
    {
        if(mSkipState != cxShown || force)
        {
            mSkipState = cxShown;
            ShaderUniform1iArg(program, 0, "uSkipLight[%i]", slot);
        }
    }
    else if(mSkipState != cxSkipped || force)
    {
        mSkipState = cxSkipped;
        ShaderUniform1iArg(program, 1, "uSkipLight[%i]", slot);
    }

    // The data is sent only when it changed (or on a forced frame).
    if((mIsEnabled || force) && (mIsDirty || force))
    {
        mIsDirty = 0;
        if(mSkipState != cxSkipped || force)
        {
            // Position and size scale together: x 10, width 20 and scale 3 give edges 30 and 90.
            // Intensity goes out unscaled.
            const float x = mX * scale;
            const float y = mY * scale;
            ShaderUniform1iArg(program, mMode, "uLightType[%i]", slot);
            if(mMode == cxModeSquare)
                ShaderUniform4fArg(program, x, y, x + mSquareW * scale, y + mSquareH * scale, "uLightPosition[%i]",
                                   slot);
            else ShaderUniform4fArg(program, x, y, 0.0f, 0.0f, "uLightPosition[%i]", slot);
            ShaderUniform4fArg(program, mColor.r, mColor.g, mColor.b, 1.0f, "uLightColor[%i]", slot);
            ShaderUniform1fArg(program, mIntensity, "uLightIntensity[%i]", slot);
        }
    }
    // Hidden and disabled lights use up a slot too, so the lights after them keep theirs.
    slot++;
}
