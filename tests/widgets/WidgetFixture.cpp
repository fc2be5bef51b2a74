/*
 * Puts fake keyboard, key name and joystick functions in place of the platform's, then installs a
 * control manager on top of them. The hooks must be replaced before InstallControls, and their
 * reset is registered to run when the managers end, which TearDown brings about. The key array
 * stays zeroed, because tests send presses to the control manager directly.
 */
#include "WidgetFixture.h"

#include "Managers/System/DebugManager.h"
#include "ZBoot/Platform.h"

#include <cstring>

namespace quilltest
{
namespace
{
uint8_t gxKeyboard[512];

const uint8_t* FakeKeyboardState(int* count)
{
    *count = 512;
    return gxKeyboard;
}

const char* FakeKeyName(int scancode)
{
    // The buffer is shared by all calls, so a returned letter or digit lasts only until the next
    // one is asked for.
    static char letter[2];
    if(scancode >= kKeyA && scancode < kKeyA + 26)
    {
        letter[0] = static_cast<char>('A' + scancode - kKeyA);
        letter[1] = '\0';
        return letter;
    }
    if(scancode >= kKey1 && scancode <= kKey0)
    {
        // Zero comes after 9 in the scan codes and needs its own case, as '1' + 9 would give ':'.
        letter[0] = static_cast<char>(scancode == kKey0 ? '0' : '1' + scancode - kKey1);
        letter[1] = '\0';
        return letter;
    }
    switch(scancode)
    {
    case kKeyReturn: return "Return";
    case kKeyEscape: return "Escape";
    case kKeyBackspace: return "Backspace";
    case kKeySpace: return "Space";
    case kKeyCapsLock: return "CapsLock";
    case kKeyF1: return "F1";
    case kKeyUp: return "Up";
    case kKeyDown: return "Down";
    default: return "";
    }
}

int NoJoysticks() { return 0; }
void CloseNothing() {}
}

void WidgetFixture::SetUp()
{
    mManagers.emplace(Managers::Record::Fresh);
    memset(gxKeyboard, 0, sizeof(gxKeyboard));
    ResetPlatformHooks();
    Platform().GetKeyName = &FakeKeyName;
    Platform().GetKeyboardState = &FakeKeyboardState;
    Platform().OpenJoysticks = &NoJoysticks;
    Platform().CloseJoysticks = &CloseNothing;
    mManagers->AtEnd(&ResetPlatformHooks);
    mControls = InstallControls(*mManagers);
}

void WidgetFixture::TearDown()
{
    mManagers.reset();
    mControls = nullptr;
}
}
