/*
 * Runs the recorded undo steps from last to first and, in Fresh mode, zeroes the global record
 * before the installs and after the undoing.
 */
#include "Managers.h"

#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"

namespace quilltest
{
Managers::Managers(Record start) : mStart(start)
{
    if(mStart != Record::Fresh) return;
    Global::ZeroForTests();
    DebugManager::ResetForTests();
}

void Managers::Release()
{
    while(!mUndo.empty())
    {
        std::function<void()> undo = std::move(mUndo.back());
        mUndo.pop_back();
        undo();
    }
    if(mStart == Record::Fresh) Global::ZeroForTests();
    // Keeps a repeat call, such as the destructor's after an early Release, from zeroing the
    // record again.
    mStart = Record::Keep;
}

ControlManager* InstallControls(Managers& managers)
{
    auto* controls = new ControlManager();
    controls->SetupControls();
    return managers.Own(&Global::mControlManager, controls);
}
}
