// The adventure level's lights: the registry, the player's light, lights that
// follow actors, and the per-frame upload into the lighting program.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevel/AdventureLight.h"
#include "Classes/World/TiledLevel/TiledLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DisplayManager.h"

namespace
{
// Both paths are looked up again at each use, in ActivatePlayerLight and in
// UpdateEntityLightPositions, so a script that changes a variable needs no further call for the
// light to react.
const char* const cxLightBoostA = "Root/Variables/Global/Rezaravad/iLightBoostA";
const char* const cxLightBoostB = "Root/Variables/Global/Rezaravad/iLightBoostB";

// A missing data library, a missing variable and a value other than exactly 1 all count as off, so
// 2 does not switch a boost on.
bool IsVariableOne(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->GetSysVar(path) : nullptr;
    return variable && variable->mValue == 1.0f;
}
}

// Raising mChanged makes the next RenderLights pass true to the upload of the listed lights, so
// they are sent afresh after a spell with lighting off.
void AdventureLevel::ActivateLighting()
{
    mLights.mIsActive = 1;
    mLights.mChanged = 1;
}

void AdventureLevel::DeactivateLighting() { mLights.mIsActive = 0; }

void AdventureLevel::SetAmbientLight(float red, float green, float blue, float alpha)
{
    mLights.mAmbient = QuillmossColor::MapRGBAF(red, green, blue, alpha);
}

// The list files the light under the name it has now and takes DeleteThis as its deleter, so the
// name must be set first and the caller must not delete the light afterwards.
void AdventureLevel::RegisterLight(AdventureLight* light)
{
    if(!light) return;
    mLights.mList->AddElementAsTail(light->GetName(), light, &RootObject::DeleteThis);
}

// For example, the values 0.2, 0.5, 0.8, 1 give red 0.2, green 0.8 and blue 0.5. An unknown name
// changes nothing and leaves mChanged as it was.
void AdventureLevel::ModifyLightColor(const char* name, float a, float b, float c, float d)
{
    AdventureLight* light = name ? static_cast<AdventureLight*>(mLights.mList->GetElementByName(name)) : nullptr;
    if(!light) return;
    // The second and third values are green and blue swapped: scripts pass (red, blue, green, alpha).
    light->SetColor(a, c, b, d);
    mLights.mChanged = 1;
}

void AdventureLevel::EnableLight(const char* name)
{
    AdventureLight* light = name ? static_cast<AdventureLight*>(mLights.mList->GetElementByName(name)) : nullptr;
    if(!light) return;
    light->Enable();
    mLights.mChanged = 1;
}

void AdventureLevel::DisableLight(const char* name)
{
    AdventureLight* light = name ? static_cast<AdventureLight*>(mLights.mList->GetElementByName(name)) : nullptr;
    if(!light) return;
    light->Disable();
    mLights.mChanged = 1;
}

// The light keeps the entity's ID, not its pointer, so an entity that later goes away leaves
// nothing dangling. The entity must already exist here, because the name is resolved only once.
void AdventureLevel::AttachLightToEntity(const char* lightName, const char* entityName)
{
    if(!lightName || !entityName) return;
    AdventureLight* light = static_cast<AdventureLight*>(mLights.mList->GetElementByName(lightName));
    if(!light) return;
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities ? entities->GetEntity(entityName) : nullptr;
    if(!entity) return;
    light->AttachToEntity(entity->GetID());
}

// The light is made once; later activations only attach it to the actor now under control.
void AdventureLevel::ActivatePlayerLight()
{
    mLights.mPlayerLightAvailable = 1;
    mLights.mPlayerLightOn = 1;
    if(mLights.mPlayerLight)
    {
        mLights.mPlayerLight->AttachToEntity(mParty.mControlEntityID);
        return;
    }

    // With 1800 of 3600 the factor is 0.5 and the radial value 10000; with 180 it would be 0.05,
    // which the floor lifts to 0.15, giving 3000. A maximum of zero or less skips the division.
    float factor = mLights.mPlayerLightPowerMax > 0
                       ? static_cast<float>(mLights.mPlayerLightPower) / mLights.mPlayerLightPowerMax
                       : 0.0f;
    if(factor < 0.15f) factor = 0.15f;
    if(factor > 1.0f) factor = 1.0f;
    // The boosts come after the clamp, so they can carry the factor past 1: full power with both
    // gives 6.
    if(IsVariableOne(cxLightBoostA)) factor += 2.5f;
    if(IsVariableOne(cxLightBoostB)) factor += 2.5f;

    mLights.mPlayerLight = new AdventureLight();
    mLights.mPlayerLight->AttachToEntity(mParty.mControlEntityID);
    mLights.mPlayerLight->SetRadial(factor * 20000.0f);
    mLights.mPlayerLight->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void AdventureLevel::DeactivatePlayerLight() { mLights.mPlayerLightOn = 0; }

void AdventureLevel::UpdateEntityLightPositions()
{
    for(AdventureLight* light = static_cast<AdventureLight*>(mLights.mList->PushIterator()); light;
        light = static_cast<AdventureLight*>(mLights.mList->AutoIterate()))
    {
        // An ID of 0 means the light is attached to nothing and keeps its own position.
        if(!light->GetAttachedID()) continue;
        TilemapActor* actor = ActorFromID(light->GetAttachedID());
        // If the actor can no longer be found, the light stays where it last was.
        if(actor) light->SetPosition(actor->GetWorldX(), actor->GetWorldY());
    }

    if(!mLights.mPlayerLight || !mLights.mPlayerLightOn) return;
    // A stopped world keeps the last size, while the position below is still followed. The
    // multiplier is 1 with no boost, 3.5 with either one and 6 with both, so the radial value runs
    // from 20000 to 120000.
    if(!IsWorldStopped())
    {
        float boost = IsVariableOne(cxLightBoostA) ? 3.5f : 1.0f;
        if(IsVariableOne(cxLightBoostB)) boost += 2.5f;
        mLights.mPlayerLight->SetRadial(boost * 20000.0f);
    }
    TilemapActor* actor = ActorFromID(mLights.mPlayerLight->GetAttachedID());
    if(actor) mLights.mPlayerLight->SetPosition(actor->GetWorldX() + 4.0f, actor->GetWorldY() - 4.0f);
}

void AdventureLevel::RenderLights()
{
    // With no display manager there is no program to activate; the uploads
    // still go out (to program 0) so the frame's bookkeeping stays the same.
    DisplayManager* display = DisplayManager::Fetch();
    if(display) display->ActivateProgram("AdventureLevel Lighting");
    const int program = display ? static_cast<int>(display->mActiveProgram) : 0;
    const float s = mCameraScale;

    // Drawing switches these while it draws; every frame starts from plain lighting.
    ShaderUniform1i(program, 0, "uShowColorOutline");
    ShaderUniform1i(program, 0, "uFullbrightEntity");
    ShaderUniform1i(program, 0, "uIsViewcone");
    ShaderUniform1i(program, 0, "uUseOverrideX");
    ShaderUniform1i(program, 0, "uUseOverrideY");
    ShaderUniform1i(program, 0, "uUseMixer");
    // The camera corner is multiplied by the same scale that is handed to the light uploads, so
    // both must change together.
    ShaderUniform1f(program, mCamera.mDimensions.mLft * s, "uCameraX");
    ShaderUniform1f(program, mCamera.mDimensions.mTop * s, "uCameraY");

    // Nothing in this function advances slot, so UploadDataToShader is relied on to move it on for
    // each light it sends. The value it ends at becomes uTotalLights.
    int slot = 0;
    for(AdventureLight* light = static_cast<AdventureLight*>(mLights.mList->PushIterator()); light;
        light = static_cast<AdventureLight*>(mLights.mList->AutoIterate()))
        light->UploadDataToShader(slot, s, mCamera.mDimensions, mLights.mChanged != 0);
    // Cleared only after the whole list has seen it. The player's light does not depend on this
    // flag: it passes true each time, as its place and size can change every frame.
    mLights.mChanged = 0;

    if(mLights.mPlayerLight && mLights.mPlayerLightOn)
        mLights.mPlayerLight->UploadDataToShader(slot, s, mCamera.mDimensions, true);
    ShaderUniform1i(program, slot, "uTotalLights");

    const float offsetX = DisplayManager::xScaledOffsetX;
    const float offsetY = DisplayManager::xScaledOffsetY;
    const float viewW = static_cast<float>(DisplayManager::xViewportW);
    const float viewH = static_cast<float>(DisplayManager::xViewportH);
    if(offsetX != mLights.mViewportOffsetX || offsetY != mLights.mViewportOffsetY || viewW != mLights.mViewportW ||
       viewH != mLights.mViewportH)
        mLights.mAmbientNeedsUpload = 1;
    if(!mLights.mAmbientNeedsUpload) return;

    ShaderUniform1f(program, mLights.mAmbient.r + xLightBoost, "uAmbientR");
    ShaderUniform1f(program, mLights.mAmbient.g + xLightBoost, "uAmbientG");
    ShaderUniform1f(program, mLights.mAmbient.b + xLightBoost, "uAmbientB");
    ShaderUniform1f(program, cxCanvasWidthF, "uVirtualCanvasX");
    ShaderUniform1f(program, cxCanvasHeightF, "uVirtualCanvasY");
    ShaderUniform1f(program, offsetX, "uViewportOffsetX");
    ShaderUniform1f(program, offsetY, "uViewportOffsetY");
    ShaderUniform1f(program, viewW, "uViewportSizeX");
    ShaderUniform1f(program, viewH, "uViewportSizeY");
    // Remembered after the upload, so that the next frame compares against what the program was
    // really given.
    mLights.mViewportOffsetX = offsetX;
    mLights.mViewportOffsetY = offsetY;
    mLights.mViewportW = viewW;
    mLights.mViewportH = viewH;
}

// A "Light" map object: a radial light at the object's centre, or a square
// light over the object's rectangle, in the object's colour.
void AdventureLevel::MakeMapLight(ObjectInfoPack* object, bool square, float intensity, float red, float green,
                                  float blue)
{
    if(!object) return;
    auto* light = new AdventureLight();
    light->SetName(object->mName ? object->mName : "");
    if(square)
    {
        // A square light is placed by the object's corner, a radial one by its centre: an object
        // at 100, 40 measuring 32 by 16 puts the radial light at 116, 48.
        light->SetPosition(object->mX, object->mY);
        light->SetSquareRadial(object->mW, object->mH, intensity);
    }
    else
    {
        light->SetPosition(object->mX + object->mW / 2.0f, object->mY + object->mH / 2.0f);
        light->SetRadial(intensity);
    }
    light->SetColor(red, green, blue, 1.0f);
    RegisterLight(light);
}
