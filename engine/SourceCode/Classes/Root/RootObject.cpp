#include "Classes/Root/RootObject.h"

#include "Global/Global.h"

RootObject::RootObject() : mType(0), mUniqueID(Global::GetNextID()) {}

bool RootObject::IsOfType(int type) { return mType != 0 && mType == type; }

void RootObject::DeleteThis(void* object) { delete static_cast<RootObject*>(object); }
