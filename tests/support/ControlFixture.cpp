/*
 * Puts fakes behind the platform's keyboard and joystick hooks, so a test sets keys by writing to
 * gxFakeKeyboard and reads joystick opens and closes from counters. SetUp clears the shared
 * keyboard and installs the hooks before the controls, and Tick then runs one update, hotkey check
 * and post-update in that order.
 */
#include "ControlFixture.h"

#include "ZBoot/Platform.h"

#include <cstring>

namespace quilltest
{
uint8_t gxFakeKeyboard[512];
int gxFakeJoystickOpens = 0, gxFakeJoystickCloses = 0;

namespace
{
const uint8_t* FakeKeyboardState(int* count)
{
    *count = 512;
    return gxFakeKeyboard;
}
int FakeOpenJoysticks()
{
    gxFakeJoystickOpens++;
    return 1;
}
void FakeCloseJoysticks() { gxFakeJoystickCloses++; }
}

const char* FakeKeyName(int scancode)
{
    // Letters share this buffer, so the next letter lookup overwrites the last result. Scancode 4
    // gives "A" and 29 gives "Z".
    static char letter[2];
    if(scancode >= 4 && scancode <= 29)
    {
        letter[0] = static_cast<char>('A' + scancode - 4);
        letter[1] = '\0';
        return letter;
    }
    switch(scancode)
    {
    case 30: return "1";
    case 39: return "0";
    case 40: return "Return";
    case 41: return "Escape";
    case 42: return "Backspace";
    case 43: return "Tab";
    case 44: return "Space";
    case 53: return "`";
    case 57: return "CapsLock";
    case 58: return "F1";
    case 68: return "F11";
    case 79: return "Right";
    case 80: return "Left";
    case 81: return "Down";
    case 82: return "Up";
    case 225: return "Left Shift";
    default: return "";
    }
}

void InstallFakeInputPlatform()
{
    ResetPlatformHooks();
    Platform().GetKeyName = &FakeKeyName;
    Platform().GetKeyboardState = &FakeKeyboardState;
    Platform().OpenJoysticks = &FakeOpenJoysticks;
    Platform().CloseJoysticks = &FakeCloseJoysticks;
}

ControlManager* InstallFakeControls(Managers& managers)
{
    InstallFakeInputPlatform();
    // Ties the hook reset to the managers' end, so the fakes do not outlast the test.
    managers.AtEnd(&ResetPlatformHooks);
    return InstallControls(managers);
}

void ControlFixture::SetUp()
{
    mManagers.emplace(Managers::Record::Fresh);
    memset(gxFakeKeyboard, 0, sizeof(gxFakeKeyboard));
    mControls = InstallFakeControls(*mManagers);
}

void ControlFixture::TearDown()
{
    mManagers.reset();
    mControls = nullptr;
}

void ControlFixture::Tick()
{
    mControls->Update(1, 0);
    mControls->CheckHotkeys();
    mControls->PostUpdate();
}
}
