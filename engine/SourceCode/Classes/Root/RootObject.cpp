#include "Classes/Root/RootObject.h"

#include "Classes/Root/ObjectKind.h"
#include "Global/Global.h"

RootObject::RootObject()
    : mUniqueID(Global::GetNextID())
{
    EnterLiveObject(this, ObjectKind::RootObject);
}

RootObject::~RootObject() { LeaveLiveObject(this, ObjectKind::RootObject); }

bool RootObject::IsOfType(int type) { return mType != 0 && mType == type; }

void RootObject::DeleteThis(void* object)
{
    if(!object) return;
    delete static_cast<RootObject*>(object);
}
