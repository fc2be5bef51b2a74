// Starts the Allegro layer for one test, the ticks stepped by hand; at the
// managers' end the library is shut down and the empty platform is back.
#pragma once

#include "AllegroPlatform.h"
#include "Managers.h"

#include "Global/Global.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

namespace quilltest
{
inline void StartAllegroLayer(Managers& managers)
{
    InstallAllegroPlatform();
    managers.AtEnd(&ResetPlatformHooks);
    managers.Keep(gxManualTicking, true);
    Global::Shared()->mTicksPerSecond = 60.0f;
    ASSERT_TRUE(Platform().StartLibrary()) << Platform().GetError();
    managers.AtEnd([]() { Platform().ShutdownLibrary(); });
}
}
