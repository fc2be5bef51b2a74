/*
 * A plain level owns only its name copy, blocks nothing and answers 0 for every file type.
 */
#include "Classes/Root/RootLevel.h"

#include "Global/Utilities.h"

#include <cstdlib>

RootLevel::RootLevel()
{
    mType = kTypeRootLevel;
    ResetString(mName, "Unnamed Level");
}

RootLevel::~RootLevel() { free(mName); }

bool RootLevel::GetClipAt(float, float, float) { return false; }

void RootLevel::SetName(const char* name) { ResetString(mName, name); }

int RootLevel::ReadFileType(const char*, int) { return 0; }
