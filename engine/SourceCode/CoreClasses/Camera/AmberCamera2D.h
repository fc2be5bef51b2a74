// The camera of the 1366x768 canvas: a view rectangle moved in pixel steps,
// optionally confined to zones or polygons, with a zoom around the centre.
#pragma once

#include "CoreClasses/Camera/AmberCamera.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;
class AmberLinkedList;

struct CameraZone
{
    uint8_t mActive;
    float mLft, mTop, mRgt, mBot;
};

struct CameraPusher
{
    float mTargetX, mTargetY; // -1: no target on that axis
    ThreeDimensionReal mTrigger;
};

class AmberCamera2D : public AmberCamera
{
public:
    AmberCamera2D();
    ~AmberCamera2D() override;

    // The step budget of a cleared camera, and of a budget set below 1; a new
    // camera starts with more.
    static constexpr int32_t cxClearedMovesPerTick = 7;

    bool Is2DCamera() override { return true; }
    void Clear() override;
    void PositionInWorld() override;
    void UnpositionInWorld() override;
    void Update() override {}
    virtual void Render2D();

    float Get2DScale() const { return mSteering.mScale; }
    void SetScale(float scale) { mSteering.mScale = scale; }
    ThreeDimensionReal GetDimensions() const { return mView; }
    TwoDimensionReal GetBoundaries() const { return mBoundaries; }
    void SetBoundaries(TwoDimensionReal boundaries) { mBoundaries = boundaries; }
    void SetBoundaries(int left, int top, int right, int bottom);
    void SetMaxMovesPerTick(int n) { mSteering.mMaxMovesPerTick = n < 1 ? cxClearedMovesPerTick : n; }
    int GetMaxMovesPerTick() const { return mSteering.mMaxMovesPerTick; }
    void SetLockingState(bool locked) { mLockingState = locked; }
    bool GetLockingState() const { return mLockingState; }
    void SetDimensions(int width, int height);
    void OverrideX(float x);
    void OverrideY(float y);
    void OverridePosition(float x, float y);
    void ForceTo(int x, int y);
    bool IsObjectInFrame(const ThreeDimensionReal& box);
    bool IsObjectInFrame(float left, float top, float right, float bottom);
    void Translate2D();
    void Untranslate2D();

    void Move(int dx, int dy);
    void CenterOnPosition(int x, int y);
    void CenterOnBox(int left, int top, int right, int bottom, bool keepScale, bool flag2, bool flag3);
    void CenterOnPlayer();
    void CenterOnMouse();
    void LockToBoundaries();

    // Zones.
    void SetZoneMode(bool on);
    void AllocZones(unsigned count);
    void ReallocZones(int count);
    void SetZone(unsigned index, int left, int top, int right, int bottom);
    void SetZoneActivity(unsigned index, bool active);
    bool IsPositionValid(const ThreeDimensionReal& box, int dx, int dy);
    int GetZoneCount() const { return mZoneCount; }

    // Polygons: each an owned array of the point count, then the pairs.
    void SetPolygonMode(bool on);
    void AddPolygon(float* data);
    bool IsPolyPositionValid(const ThreeDimensionReal& box);
    AmberLinkedList* GetPolygons() { return mPolygons; }

    // Pushers.
    void AddPusher(const char* name, float targetX, float targetY, float left, float top, float width, float height);
    void ClearPushers();
    void CheckPushersAgainst(const ThreeDimensionReal& box);

    void ReloadAndReset() { mSteering.mScale = 1.0f; }
    void SetMouseControlFlag(bool on);

    static void RegisterCommands();
    static void HookToLuaState(lua_State* L);

protected:
    void ResetView();

    // The boundaries and the view over the whole canvas.
    static TwoDimensionReal CanvasBoundaries();
    static ThreeDimensionReal CanvasView();
    void FreeZones();

    // What Clear renews: the zoom, the step budget, the zone switch and the
    // pusher being followed.
    struct Steering
    {
        float mScale = 1.0f;
        int32_t mMaxMovesPerTick = 20;
        bool mZoneMode = false;
        CameraPusher* rMoveTarget = nullptr;
    };
    Steering mSteering;
    TwoDimensionReal mBoundaries = CanvasBoundaries();
    int32_t mZoneCount = 0;
    CameraZone* mZones = nullptr;
    bool mPolygonMode = false;
    AmberLinkedList* mPolygons = nullptr;
    AmberLinkedList* mPushers = nullptr;
    bool mLockingState = false;
    bool mMouseDragFlag = false;
    bool mSavedZoneMode = false;
    bool mSavedPolygonMode = false;
    float mLastMouseX = -1.0f;
    float mLastMouseY = -1.0f;
    float mSavedX = 0.0f;
    float mSavedY = 0.0f;
    ThreeDimensionReal mView = CanvasView();
};
