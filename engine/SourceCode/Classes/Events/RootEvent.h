// A named scripted event: completes at once, runs a script every tick until
// the script reports completion, or runs one instruction string once. A plain
// event with its blocking flag set is a blocker.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class DataList;

class RootEvent : public RootObject
{
public:
    RootEvent();
    ~RootEvent() override;

    bool IsOfType(int type) override;
    virtual bool IsComplete();
    virtual void Update();

    const char* GetName() const { return mName; }
    // A null text is ignored.
    void SetName(const char* name);
    bool IsBlocker() const { return mIsBlocker; }
    void SetBlockingFlag(bool flag);
    bool IsScriptExecutionCase() const { return mIsScriptExecution; }
    bool IsInstructionExecutionCase() const { return mIsInstructionExecution; }
    // Script mode: the script runs once now with argument 0, then with 1 on
    // every update.
    void SetScriptExecutionMode(const char* path);
    // Instruction mode: the source runs once, on the next update.
    void SetInstructionExecutionMode(const char* source);
    const char* GetScriptText() const { return mScriptText; }
    bool IsCheckpointEvent() const { return mCheckpointFlag; }
    DataList* GetDataList() { return mDataList; }

    // Set by a running script to report completion.
    static bool xIsScriptComplete;
    // The checkpoint flag of the event whose instruction is running.
    static bool xCurrentCheckpointState;

    static void HookToLuaState(lua_State* L);

protected:
    // The address scripts see as the active object.
    void* AsActiveObject() { return static_cast<void*>(static_cast<RootObject*>(this)); }

    char* mName = nullptr;
    bool mIsBlocker = false;
    bool mIsScriptExecution = false;
    bool mIsInstructionExecution = false;
    char* mScriptText = nullptr;
    bool mIsIdleComplete = true;
    bool mCheckpointFlag;
    DataList* mDataList;
};
