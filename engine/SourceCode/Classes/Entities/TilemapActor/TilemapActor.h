#pragma once

#include "Classes/Root/RootEntity.h"

struct lua_State;
class AmberBitmap;

// The tile-map actor is not part of this build yet. The adventure level talks
// to it through the small surface below: an entity of type 1003 that keeps
// the position, facing, depth and party state it is given and answers every
// other question as empty.
class TilemapActor : public RootEntity
{
public:
    TilemapActor() { mType = 1003; }

    // The run frame of a facing (0-7, 0 north, clockwise) and frame (0-3),
    // and the shadow: none.
    AmberBitmap* GetRunImage(int facing, int frame) { (void)facing; (void)frame; return nullptr; }
    AmberBitmap* GetShadowImage() { return nullptr; }

    // Position (world pixels of the body's top-left corner), facing, depth.
    float GetWorldX() const { return mStubX; }
    float GetWorldY() const { return mStubY; }
    void SetPositionByPixel(float x, float y) { mStubX = x; mStubY = y; }
    int GetFacing() const { return mStubFacing; }
    void SetFacing(int facing) { mStubFacing = facing; }
    int GetCollisionDepth() const { return mStubDepth; }
    void SetCollisionDepth(int depth) { mStubDepth = depth; }
    int GetMoveTimer() const { return mStubMoveTimer; }
    bool IsRunning() const { return mStubRunning; }
    bool IsPartyEntity() const { return mStubParty; }
    void SetPartyEntityFlag(bool flag) { mStubParty = flag; }
    void SetOverrideDepth(float depth) { mStubOverrideDepth = depth; }
    float GetOverrideDepth() const { return mStubOverrideDepth; }
    void ForceMoving(int moveTimer, int depth, bool running)
    {
        mStubMoveTimer = moveTimer;
        mStubDepth = depth;
        mStubRunning = running;
    }
    void StopMoving() { mStubMoveTimer = 0; }

    // Movement and behaviour: nothing moves, blocks or answers.
    bool HandlePlayerControls(bool allowRunning) { (void)allowRunning; return false; }
    float GetMovementLastTick() const { return 0.0f; }
    const char* GetFootstepSFX(bool hasFollowers) { (void)hasFollowers; return nullptr; }
    bool HandleMoveTo(float x, float y, int speed) { (void)x; (void)y; (void)speed; return true; }
    bool IsPositionClipped(float x, float y) { (void)x; (void)y; return false; }
    bool IsPositionClippedOverride(float x, float y) { (void)x; (void)y; return false; }
    bool HandleActivation(float x, float y) { (void)x; (void)y; return false; }
    bool HandleAutoActivation(float x, float y) { (void)x; (void)y; return false; }
    void PulseIgnore(const char* name) { (void)name; }
    bool IsEnemy(const char* name) { (void)name; return false; }
    void RenderUI() {}

    static int xAutofireCooldown;
    static bool xAllowRender;
    static bool xIsRenderingBeforeTiles;

    static void HookToLuaState(lua_State* L);

private:
    float mStubX = 0.0f;
    float mStubY = 0.0f;
    int mStubFacing = 4;
    int mStubDepth = 0;
    int mStubMoveTimer = 0;
    bool mStubRunning = false;
    bool mStubParty = false;
    float mStubOverrideDepth = -2.0f;
};
