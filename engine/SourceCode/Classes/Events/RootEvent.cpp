/*
 * Runs the three ways a basic event can behave: finish at once, repeat a script until it reports
 * completion, or execute an instruction string. The mode setters clear the idle flag and choose
 * the branch that Update and IsComplete take. Script completion travels through a static flag
 * shared by all events, so it describes the latest script run and not one particular event.
 */
#include "Classes/Events/RootEvent.h"

#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "CoreClasses/DataList/DataList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <cstdlib>

bool RootEvent::xIsScriptComplete = false;
bool RootEvent::xCurrentCheckpointState = false;

// The checkpoint state is captured at construction, so later changes to the level's flag do not
// affect this event.
RootEvent::RootEvent() : mCheckpointFlag(VelvetchimeLevel::xIsRunningToCheckpoint), mDataList(new DataList())
{
    mType = kTypeRootEvent;
    ResetString(mName, "Event");
    mDataList->SetStrictFlag(true);
}

RootEvent::~RootEvent()
{
    free(mName);
    free(mScriptText);
    delete mDataList;
}

bool RootEvent::IsOfType(int type) { return type == kTypeRootEvent; }

bool RootEvent::IsComplete()
{
    if(mIsIdleComplete) return true;
    if(mIsScriptExecution) return xIsScriptComplete;
    return mIsInstructionExecution;
}

void RootEvent::Update()
{
    if(mIsIdleComplete) return;
    LuaManager* lua = LuaManager::Fetch();
    if(mIsScriptExecution)
    {
        // Cleared before each run, so the script must report completion again during this update.
        xIsScriptComplete = false;
        if(!mScriptText)
        {
            xIsScriptComplete = true;
            return;
        }
        if(lua) lua->PushExecPop(AsActiveObject(), mScriptText, 1, "N", 1.0);
    }
    else if(mIsInstructionExecution && mScriptText && lua)
    {
        // The event is made active so the instruction can reach it, and the push is paired with
        // the pop below.
        DataLibrary* library = DataLibrary::Fetch();
        if(library) library->PushActiveEntity(AsActiveObject());
        xCurrentCheckpointState = mCheckpointFlag;
        if(lua->LoadLuaString(mScriptText)) lua->ExecuteLoadedFile();
        if(library) library->PopActiveEntity();
    }
}

void RootEvent::SetName(const char* name)
{
    if(!name) return;
    ResetString(mName, name);
}

void RootEvent::SetBlockingFlag(bool flag)
{
    // Leaving idle makes a plain event hold: with neither mode set, IsComplete answers false.
    mIsIdleComplete = false;
    mIsBlocker = flag;
}

void RootEvent::SetScriptExecutionMode(const char* path)
{
    mIsIdleComplete = false;
    mIsScriptExecution = true;
    mIsInstructionExecution = false;
    ResetString(mScriptText, path);
    LuaManager* lua = LuaManager::Fetch();
    // The first run happens inside this setter, so the event's mode and text must be stored
    // beforehand.
    if(mScriptText && lua) lua->PushExecPop(AsActiveObject(), mScriptText, 1, "N", 0.0);
}

void RootEvent::SetInstructionExecutionMode(const char* source)
{
    mIsIdleComplete = false;
    mIsInstructionExecution = true;
    mIsScriptExecution = false;
    ResetString(mScriptText, source);
}
