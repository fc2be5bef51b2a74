// An event that gives one order to a tile-map actor and waits until the actor
// has carried it out.
#pragma once

#include "Classes/Events/RootEvent.h"

#include <cstdint>

class ActorEvent : public RootEvent
{
public:
    enum
    {
        INSTRUCTION_NONE = 0,
        INSTRUCTION_FACE = 1,
        INSTRUCTION_TELEPORT = 2,
        INSTRUCTION_MOVETO = 3,
        INSTRUCTION_MOVEAMOUNT = 4,
        INSTRUCTION_STOP = 5,
        INSTRUCTION_SPECIALFRAME = 6,
        INSTRUCTION_FLASHWHITE = 7,
        INSTRUCTION_RESETMOVETIMER = 8,
        INSTRUCTION_AUTODESPAWN = 9,
        INSTRUCTION_MOVETOFACING = 10,
        INSTRUCTION_MERGEPARTY = 11,
        INSTRUCTION_AUTOFOLDPARTY = 12,
        INSTRUCTION_DELAYMOVETIMER = 13,
    };

    // Longest frame name kept (the flash-white reserve frame may be longer).
    static const int cxNameLetters = 31;
    static const int cxFlashwhiteNameLetters = 39;

    // What the instruction works on; which fields count depends on it.
    struct Parameters
    {
        int32_t mX;
        int32_t mY;
        int32_t mFaceX;
        int32_t mFaceY;
        int32_t mDepth;
        int32_t mCounter;
        float mSpeed;
        float mMoveX;
        float mMoveY;
        char mName[cxFlashwhiteNameLetters + 1];
    };

    ActorEvent();
    bool IsOfType(int type) override;
    bool IsComplete() override;
    void Update() override;

    uint32_t GetSubjectID() const { return mSubjectID; }
    int GetInstruction() const { return mInstruction; }
    const Parameters& GetParameters() const { return mParameters; }
    void SetSubjectByID(uint32_t id) { mSubjectID = id; }
    void SetSubjectByName(const char* name);
    void SetFaceDirection(int x, int y);
    void SetFaceTarget(const char* name);
    void SetTeleport(int x, int y, int depth);
    void SetMoveTo(int x, int y, float speed);
    void SetMoveToFacing(int x, int y, int faceX, int faceY, float speed);
    void SetMoveAmount(float dx, float dy);
    void SetSpecialFrame(const char* name);
    void SetFlashwhite(const char* name);
    void SetSimpleInstruction(int instruction);
    void SetMergeParty();
    void SetNegativeMoveTimer(int ticks);

    // The tile-map actor's facing code for a direction (y grows downwards).
    static int GetFacingFromDirection(int dx, int dy);

    static void HookToLuaState(lua_State* L);

private:
    void BeginInstruction(int instruction);
    void StoreName(const char* name, int letters);

    bool mIsComplete = false;
    int mInstruction = INSTRUCTION_NONE;
    uint32_t mSubjectID = 0;
    Parameters mParameters;
};
