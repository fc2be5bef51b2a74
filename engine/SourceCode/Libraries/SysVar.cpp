/*
 * A variable starts out numeric, owning its own "NULL" text, and stays entered as a live object
 * until it is destroyed.
 */
#include "Libraries/SysVar.h"

#include "Classes/Root/ObjectKind.h"
#include "Global/Utilities.h"

#include <cstdlib>
#include <strings.h>

SysVar::SysVar()
{
    ResetString(mText, "NULL");
    EnterLiveObject(this, ObjectKind::SysVar);
}

SysVar::~SysVar()
{
    LeaveLiveObject(this, ObjectKind::SysVar);
    free(mText);
}

bool SysVar::IsNumeric() const { return !mText || strcasecmp(mText, "NULL") == 0; }
