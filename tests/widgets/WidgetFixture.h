// A control manager over a fake platform whose keys carry the names the text
// entry reads ("A", "1", "Backspace", "Space", "CapsLock", "LShift", ...),
// installed in the global record while alive, with helpers that press and
// release keys and the mouse one logic tick at a time.
#pragma once

#include "Managers.h"
#include "Global/Global.h"
#include "Managers/System/ControlManager.h"

#include <optional>
#include <gtest/gtest.h>

namespace quilltest
{
// Scan codes of the fake keyboard.
enum FakeKey
{
    kKeyA = 4,
    kKey1 = 30,
    kKey0 = 39,
    kKeyReturn = 40,
    kKeyEscape = 41,
    kKeyBackspace = 42,
    kKeySpace = 44,
    kKeyComma = 54,
    kKeyCapsLock = 57,
    kKeyF1 = 58,
    kKeyUp = 82,
    kKeyDown = 81,
    kKeyLShift = 225,
};

inline int LetterKey(char c) { return kKeyA + (c - 'a'); }

class WidgetFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues device events for the next tick.
    void PressKey(int key) { mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice); }
    void ReleaseKey(int key) { mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice); }
    void PressMouse() { mControls->InformOfPress(cxNotFromDevice, 1, cxNotFromDevice); }
    void ReleaseMouse() { mControls->InformOfRelease(cxNotFromDevice, 1, cxNotFromDevice); }
    void MoveMouse(float x, float y) { mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), 0); }

    // One logic tick: the controls take the queued events, then the widget
    // update runs, then the tick's presses are forgotten.
    template <typename Fn>
    void Tick(Fn&& update)
    {
        mControls->Update(1, 0);
        update();
        mControls->PostUpdate();
    }

    ControlManager* mControls = nullptr;
    // Installed from SetUp to TearDown, over a zeroed record.
    std::optional<Managers> mManagers;
};
}
