#include "Classes/Root/RootObject.h"

#include "Classes/Root/ObjectKind.h"
#include "Classes/Root/RootObjectBusy.h"
#include "Global/Global.h"

#include <unordered_map>

namespace
{
struct BusyRecord
{
    int mDepth = 0;
    bool mDeletionPending = false;
};

// The objects with a live busy mark. Few at a time (the level and the menus
// whose code is on the stack), so a side table costs the other objects nothing.
std::unordered_map<const RootObject*, BusyRecord>& BusyTable()
{
    // Outlives static destruction: a level freed at exit may still ask.
    static auto* table = new std::unordered_map<const RootObject*, BusyRecord>();
    return *table;
}

BusyRecord* FindBusy(const RootObject* object)
{
    auto& table = BusyTable();
    if(table.empty()) return nullptr;
    auto it = table.find(object);
    return it == table.end() ? nullptr : &it->second;
}
}

RootObject::RootObject() : mUniqueID(Global::GetNextID()) { EnterLiveObject(this, ObjectKind::RootObject); }

RootObject::~RootObject() { LeaveLiveObject(this, ObjectKind::RootObject); }

bool RootObject::IsOfType(int type) { return mType != 0 && mType == type; }

// An object with a live busy mark is not deleted here: it goes when the
// outermost mark ends.
void RootObject::DeleteThis(void* object)
{
    if(!object) return;
    auto* root = static_cast<RootObject*>(object);
    if(BusyRecord* record = FindBusy(root))
    {
        record->mDeletionPending = true;
        return;
    }
    delete root;
}

bool RootObjectBusy::IsBusy(const RootObject* object) { return object && FindBusy(object); }

bool RootObjectBusy::IsDeletionPending(const RootObject* object)
{
    const BusyRecord* record = object ? FindBusy(object) : nullptr;
    return record && record->mDeletionPending;
}

RootObjectBusy::RootObjectBusy(RootObject* object) : rObject(object)
{
    if(rObject) BusyTable()[rObject].mDepth++;
}

RootObjectBusy::~RootObjectBusy()
{
    if(!rObject) return;
    auto& table = BusyTable();
    auto it = table.find(rObject);
    if(it == table.end() || --it->second.mDepth > 0) return;
    const bool pending = it->second.mDeletionPending;
    table.erase(it);
    if(pending) delete rObject;
}
