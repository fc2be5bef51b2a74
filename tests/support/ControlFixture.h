// A control manager over a fake platform: a fixed key-name table and a
// keyboard state the test sets. Installed in the global record while alive.
#pragma once

#include "Global/Global.h"
#include "Managers.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace quilltest
{
// Scancodes and mouse buttons of the default bindings that tests press.
namespace keys
{
constexpr int kKeyUp = 82;
constexpr int kKeyDown = 81;
constexpr int kKeyEnter = 40;
constexpr int kKeyEscape = 41;
constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 3;
}

// Names the fake platform gives its keys (the rest are "").
const char* FakeKeyName(int scancode);
// The keyboard state the fake platform reports.
extern uint8_t gxFakeKeyboard[512];
// How many times the fake platform opened and closed joysticks.
extern int gxFakeJoystickOpens, gxFakeJoystickCloses;

void InstallFakeInputPlatform();

// A control manager with the default bindings over the fake input platform,
// whose hooks are reset at the end (see InstallControls).
ControlManager* InstallFakeControls(Managers& managers);

class ControlFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // One logic tick of the controls, as the main loop runs it.
    void Tick();

    ControlManager* mControls = nullptr;
    // Installed from SetUp to TearDown, over a zeroed record.
    std::optional<Managers> mManagers;
};
}
