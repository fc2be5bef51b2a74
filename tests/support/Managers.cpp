#include "Managers.h"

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
    mStart = Record::Keep;
}
}
