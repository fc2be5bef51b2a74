// The control manager: events against pressed, held and released states,
// the default controls, names, mouse, code strings, rebinding and profiles.
#include "ControlFixture.h"
#include "TestSupport.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using quilltest::ControlFixture;
using quilltest::StderrCapture;

namespace
{
// One platform event as the event handler passes it on.
struct Ev
{
    // Input events are fed to a control manager on a fake platform, a tick is run, and the control
    // states, input records or bindings are compared with expected values. Events go in through
    // InformOfPress, InformOfRelease and InformOfJoyAxis and wait there, since a control changes
    // its state at a tick and a tap therefore needs two. The table-driven tests build their events
    // with the two-letter helpers and pass them to Feed. Typed characters and the last pressed
    // codes are the exception: they can be read as soon as the event has arrived. Later tests
    // cover code strings, rebinding, profiles and image packs, which all work on the same key,
    // mouse and joystick codes.
    enum Kind
    {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        JoyDown,
        JoyUp,
        Axis
    } mKind;
    int mCode;
    int mValue;
};

// These helpers keep the tables below to one short call per event; the value is 0 except for an
// axis, where it is the deflection with its sign.
Ev KD(int code) { return {Ev::KeyDown, code, 0}; }
Ev KU(int code) { return {Ev::KeyUp, code, 0}; }
Ev MD(int button) { return {Ev::MouseDown, button, 0}; }
Ev MU(int button) { return {Ev::MouseUp, button, 0}; }
Ev JD(int button) { return {Ev::JoyDown, button, 0}; }
Ev JU(int button) { return {Ev::JoyUp, button, 0}; }
Ev AX(int axis, int value) { return {Ev::Axis, axis, value}; }

void Feed(ControlManager* controls, const Ev& ev)
{
    switch(ev.mKind)
    {
    // -2 fills the places of the two devices the event is not about. It differs from -1, the code
    // of an unbound side, so a key event cannot be equal to the unbound mouse or joystick code of
    // a control.
    case Ev::KeyDown: controls->InformOfPress(ev.mCode, -2, -2); break;
    case Ev::KeyUp: controls->InformOfRelease(ev.mCode, -2, -2); break;
    case Ev::MouseDown: controls->InformOfPress(-2, ev.mCode, -2); break;
    case Ev::MouseUp: controls->InformOfRelease(-2, ev.mCode, -2); break;
    case Ev::JoyDown: controls->InformOfPress(-2, -2, ev.mCode); break;
    case Ev::JoyUp: controls->InformOfRelease(-2, -2, ev.mCode); break;
    // An axis has no press or release of its own. The manager derives them from the value, so one
    // call serves for pushing, centring and swinging across.
    case Ev::Axis: controls->InformOfJoyAxis(ev.mCode, ev.mValue); break;
    }
}

// The events arriving before one tick, and the control's state after it:
// down, first press, first release.
struct TickStep
{
    std::vector<Ev> mEvents;
    // These are compared as integers with the fields of ControlState and as truth values with the
    // manager's queries.
    int mDown, mFirstPress, mFirstRelease;
};

struct SequenceCase
{
    // The name goes into the failure trace, and the ticks run in order on one manager, so that a
    // later step depends on what the earlier ones left waiting.
    const char* mName;
    const char* mControl;
    std::vector<TickStep> mTicks;
};

// A control makes at most one change between up and down per tick, and the rest wait their turn.
// With two taps in one tick the four events give press, release, press and release on ticks 1 to
// 4. With a tap in each of two ticks, the second press waits because tick 2 is taken by the first
// release, and it shows on tick 3. For an axis, 20000 counts as pushed and 1499 as centred. A
// control bound to both directions stays down when the axis swings over, without a new first
// press.
const std::vector<SequenceCase> cxSequences = {
    {"held key", "Activate", {{{KD(29)}, 1, 1, 0}, {{}, 1, 0, 0}, {{}, 1, 0, 0}, {{KU(29)}, 0, 0, 1}, {{}, 0, 0, 0}}},
    {"tap within one tick", "Activate", {{{KD(29), KU(29)}, 1, 1, 0}, {{}, 0, 0, 1}, {{}, 0, 0, 0}}},
    {"taps in two ticks in a row",
     "Activate",
     {{{KD(29), KU(29)}, 1, 1, 0}, {{KD(29), KU(29)}, 0, 0, 1}, {{}, 1, 1, 0}, {{}, 0, 0, 1}, {{}, 0, 0, 0}}},
    {"two taps within one tick",
     "Activate",
     {{{KD(29), KU(29), KD(29), KU(29)}, 1, 1, 0}, {{}, 0, 0, 1}, {{}, 1, 1, 0}, {{}, 0, 0, 1}, {{}, 0, 0, 0}}},
    {"released and pressed again within one tick",
     "Activate",
     {{{KD(29)}, 1, 1, 0}, {{KU(29), KD(29)}, 0, 0, 1}, {{}, 1, 1, 0}, {{}, 1, 0, 0}}},
    {"tap, then held from the next tick",
     "Activate",
     {{{KD(29), KU(29)}, 1, 1, 0}, {{KD(29)}, 0, 0, 1}, {{}, 1, 1, 0}, {{}, 1, 0, 0}}},
    {"secondary key", "Up", {{{KD(26)}, 1, 1, 0}, {{}, 1, 0, 0}, {{KU(26)}, 0, 0, 1}}},
    {"another key leaves the control alone", "Activate", {{{KD(27)}, 0, 0, 0}, {{KU(27)}, 0, 0, 0}}},
    {"mouse button", "MouseLft", {{{MD(1)}, 1, 1, 0}, {{}, 1, 0, 0}, {{MU(1)}, 0, 0, 1}}},
    {"mouse click within one tick", "MouseRgt", {{{MD(3), MU(3)}, 1, 1, 0}, {{}, 0, 0, 1}}},
    {"another mouse button", "MouseRgt", {{{MD(1)}, 0, 0, 0}}},
    {"a key code equal to a mouse button", "MouseLft", {{{KD(1)}, 0, 0, 0}}},
    {"joystick button", "JoyButton3", {{{JD(3)}, 1, 1, 0}, {{}, 1, 0, 0}, {{JU(3)}, 0, 0, 1}}},
    {"another joystick button", "JoyButton3", {{{JD(4)}, 0, 0, 0}}},
    {"axis pushed positive",
     "AxisRight",
     {{{AX(0, 20000)}, 1, 1, 0}, {{AX(0, 32767)}, 1, 0, 0}, {{AX(0, 100)}, 0, 0, 1}}},
    {"axis pushed negative", "AxisLeft", {{{AX(0, -20000)}, 1, 1, 0}, {{AX(0, 1499)}, 0, 0, 1}}},
    {"axis swung across releases the other side", "AxisLeft", {{{AX(0, -20000)}, 1, 1, 0}, {{AX(0, 20000)}, 0, 0, 1}}},
    {"axis flicked within one tick", "AxisRight", {{{AX(0, 20000), AX(0, 0)}, 1, 1, 0}, {{}, 0, 0, 1}}},
    {"axis bound both ways follows the press",
     "AxisBoth",
     {{{AX(0, 20000)}, 1, 1, 0}, {{}, 1, 0, 0}, {{AX(0, -20000)}, 1, 0, 0}, {{AX(0, 0)}, 0, 0, 1}}},
    {"another axis", "AxisRight", {{{AX(1, 20000)}, 0, 0, 0}}},
    {"axis within the dead zone", "AxisRight", {{{AX(0, 1499)}, 0, 0, 0}}},
};

class ControlSequences : public ControlFixture
{
protected:
    // The base SetUp must come first because it provides mControls. The default controls watch no
    // joystick, so the joystick rows need these four.
    void SetUp() override
    {
        ControlFixture::SetUp();
        mControls->RegisterControl("JoyButton3", ControlManager::CreateControlWatchingJoystick(3, -1));
        // 100 and -100 are the two directions of axis 0, told apart by the sign; 3 in the line
        // before is a plain button number. The second argument is the secondary side, with -1 for
        // unbound.
        mControls->RegisterControl("AxisRight", ControlManager::CreateControlWatchingJoystick(100, -1));
        mControls->RegisterControl("AxisLeft", ControlManager::CreateControlWatchingJoystick(-100, -1));
        mControls->RegisterControl("AxisBoth", ControlManager::CreateControlWatchingJoystick(100, -100));
    }
};
}

TEST_F(ControlSequences, EventsWithinAndAcrossTicksGivePressedHeldAndReleased)
{
    for(const SequenceCase& sequence : cxSequences)
    {
        SCOPED_TRACE(sequence.mName);
        // Each row starts on a new manager, or states still waiting from the row before would show
        // up in its first ticks. The framework's own SetUp and TearDown around the test body keep
        // the calls paired.
        TearDown();
        SetUp();
        int tick = 0;
        for(const TickStep& step : sequence.mTicks)
        {
            SCOPED_TRACE("tick " + std::to_string(++tick));
            // All events of a step arrive before its single tick, which is what makes a row such
            // as the tap test the queueing.
            for(const Ev& ev : step.mEvents) Feed(mControls, ev);
            Tick();
            // Both ways of reading a control are checked after each tick: the fields that callers
            // may read directly and the queries by name.
            ControlState* state = mControls->GetControlState(sequence.mControl);
            EXPECT_EQ(state->mIsDown, step.mDown);
            EXPECT_EQ(state->mIsFirstPress, step.mFirstPress);
            EXPECT_EQ(state->mIsFirstRelease, step.mFirstRelease);
            EXPECT_EQ(mControls->IsDown(sequence.mControl), step.mDown != 0);
            EXPECT_EQ(mControls->IsFirstPress(sequence.mControl), step.mFirstPress != 0);
            EXPECT_EQ(mControls->IsFirstRelease(sequence.mControl), step.mFirstRelease != 0);
        }
    }
}

TEST_F(ControlFixture, PressCounterAndReleasedFlag)
{
    // The counter is -1 while the control is up, 0 after the first press, and grows by one for a
    // further press while it is down.
    ControlState* up = mControls->GetControlState("Up");
    EXPECT_EQ(up->mPressCounter, -1);
    Feed(mControls, KD(82));
    Tick();
    EXPECT_EQ(up->mPressCounter, 0);
    Tick();
    EXPECT_EQ(up->mPressCounter, 0); // holding adds nothing
    Feed(mControls, KD(26));         // the secondary key too
    Tick();
    // The second key raises the counter to 1 but is no new first press, since the control was
    // already down.
    EXPECT_EQ(up->mPressCounter, 1);
    EXPECT_EQ(up->mIsFirstPress, 0);
    EXPECT_EQ(up->mHasReleased, 0);
    // Letting go of key 82 releases the control even though key 26 has had no release. The counter
    // returns straight to -1 instead of stepping back to 0.
    Feed(mControls, KU(82));
    Tick();
    EXPECT_EQ(up->mIsDown, 0);
    EXPECT_EQ(up->mPressCounter, -1);
    EXPECT_EQ(up->mHasReleased, 1);
}

TEST_F(ControlFixture, KeysSharedByControlsMoveEachOfThem)
{
    Feed(mControls, KD(225)); // Left Shift: "Run" and "Shift"
    Feed(mControls, KD(39));  // 0: "Key_0" and "Shader0"
    Tick();
    // One event has to reach each control that watches its code; a search that stopped at the
    // first match would leave "Shift" or "Shader0" up.
    for(const char* name : {"Run", "Shift", "Key_0", "Shader0"}) EXPECT_TRUE(mControls->IsFirstPress(name)) << name;
    EXPECT_FALSE(mControls->IsDown("Key_1"));
}

TEST_F(ControlFixture, DefaultControlsInOrder)
{
    AmberLinkedList* list = mControls->GetControlList();
    // The count is asserted first, so that the slot checks below run only on a list of the
    // expected size. The slots also fix the order of registration, with 48 as the last one.
    ASSERT_EQ(list->GetListSize(), 49);
    EXPECT_STREQ(list->GetNameOfElementBySlot(0), "Up");
    EXPECT_STREQ(list->GetNameOfElementBySlot(10), "MouseLft");
    EXPECT_STREQ(list->GetNameOfElementBySlot(29), "GUI|Up");
    EXPECT_STREQ(list->GetNameOfElementBySlot(48), "RebuildKerning");

    // The key numbers are SDL scancodes, for example 29 for Z and 40 for Return; -1 means that
    // nothing is bound. The mouse numbers are 1 for left and 3 for right.
    struct Binding
    {
        const char* mName;
        int mKeyPri, mKeySec, mMousePri;
    };
    const std::vector<Binding> bindings = {
        {"Up", 82, 26, -1},
        {"Right", 79, 7, -1},
        {"UpLevel", 20, 75, -1},
        {"DnLevel", 8, 78, -1},
        {"Activate", 29, -1, -1},
        {"MouseLft", -1, -1, 1},
        {"MouseRgt", -1, -1, 3},
        {"Shift", 225, 229, -1},
        {"Enter", 40, 88, -1},
        {"Ctrl", 224, 228, -1},
        {"ToggleFullscreen", 68, 69, -1},
        {"GUI|Dn", 81, -1, -1},
        {"Key_0", 39, -1, -1},
        {"Quick Node", 58, -1, -1},
        {"OpenDebug", 12, -1, -1},
        {"RebuildKerning", 65, -1, -1},
        {"LoopForw", 48, -1, -1},
    };
    for(const Binding& binding : bindings)
    {
        SCOPED_TRACE(binding.mName);
        // The lookup goes to the list itself, because GetControlState also gives a usable state
        // for an unknown name and would hide a missing control. The list hands out untyped
        // pointers, hence the cast.
        ControlState* state = static_cast<ControlState*>(list->GetElementByName(binding.mName));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->mWatchKeyPri, binding.mKeyPri);
        EXPECT_EQ(state->mWatchKeySec, binding.mKeySec);
        EXPECT_EQ(state->mWatchMousePri, binding.mMousePri);
        EXPECT_EQ(state->mWatchMouseSec, -1);
    }
    // This covers all controls, not just those in the table: none starts with a joystick binding,
    // as held down or with a counter other than -1.
    for(int i = 0; i < list->GetListSize(); i++)
    {
        ControlState* state = static_cast<ControlState*>(list->GetElementBySlot(i));
        EXPECT_EQ(state->mWatchJoyPri, -1);
        EXPECT_EQ(state->mWatchJoySec, -1);
        EXPECT_EQ(state->mIsDown, 0);
        EXPECT_EQ(state->mPressCounter, -1);
    }
}

TEST_F(ControlFixture, UnknownControlReadsAsUpAndAddsNothing)
{
    // An unknown name gives a scratch state instead of null, so callers can read the result
    // without a check. It is not added to the list, which stays at 49.
    ControlState* scratch = mControls->GetControlState("NoSuchControl");
    ASSERT_NE(scratch, nullptr);
    scratch->mIsDown = 1; // whatever a caller wrote is gone on the next lookup
    scratch->mIsFirstPress = 1;
    EXPECT_FALSE(mControls->IsDown("NoSuchControl"));
    EXPECT_FALSE(mControls->IsFirstPress("NoSuchControl"));
    EXPECT_FALSE(mControls->IsFirstRelease(nullptr));
    EXPECT_FALSE(mControls->IsDown("activate")); // names are case-sensitive
    EXPECT_EQ(mControls->GetControlList()->GetListSize(), 49);
    // Without a name the state is not taken over and still belongs to the caller. It is given back
    // with free, not delete, which has to match how BootControl allocates it.
    ControlState* orphan = ControlManager::BootControl();
    mControls->RegisterControl(nullptr, orphan); // not taken
    free(orphan);
    mControls->RegisterControl("Null State", nullptr);
    // The count is 49 plus one: the entry with a null state was added, and the one with a null
    // name was not.
    EXPECT_EQ(mControls->GetControlList()->GetListSize(), 49);
}

TEST_F(ControlFixture, AnyKeyPressedAndLastPressCodes)
{
    struct Case
    {
        const char* mName;
        std::vector<Ev> mEvents;
        bool mAnyKey;
        int mKey, mMouse, mJoy;
    };
    // Tab (43) and the two Alt keys (226 and 230) do not count as "any key", yet they are still
    // recorded as the last press. So "key then tab" keeps the flag from key 4 while the code
    // becomes 43. A device that took no part in the last press reads -2, and -1 means there was no
    // press. An axis is recorded even when centred: axis 2 gives 100 + 2 * 2 = 104, negative for a
    // push to the negative side.
    const std::vector<Case> cases = {
        {"key", {KD(4)}, true, 4, -2, -2},
        {"tab", {KD(43)}, false, 43, -2, -2},
        {"left alt", {KD(226)}, false, 226, -2, -2},
        {"right alt", {KD(230)}, false, 230, -2, -2},
        {"key then tab", {KD(4), KD(43)}, true, 43, -2, -2},
        {"mouse", {MD(2)}, true, -2, 2, -2},
        {"joystick button", {JD(7)}, true, -2, -2, 7},
        {"release only", {KU(4)}, false, -1, -1, -1},
        {"axis pushed", {AX(2, -30000)}, true, -2, -2, -104},
        {"axis centred", {AX(2, 1000)}, false, -2, -2, 104},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // This clears the flag and codes before the row's events arrive, so that nothing from
        // earlier input counts.
        mControls->PostUpdate();
        for(const Ev& ev : c.mEvents) Feed(mControls, ev);
        // Update and PostUpdate are called one by one here because the flag and codes have to be
        // read between them; PostUpdate puts them back to false and -1.
        mControls->Update(1, 0);
        EXPECT_EQ(mControls->IsAnyKeyPressed(), c.mAnyKey);
        // No row expects 0, so a code that is not written is noticed.
        int key = 0, mouse = 0, joy = 0;
        mControls->GetKeyPressCodes(key, mouse, joy);
        EXPECT_EQ(key, c.mKey);
        EXPECT_EQ(mouse, c.mMouse);
        EXPECT_EQ(joy, c.mJoy);
        mControls->PostUpdate();
        EXPECT_FALSE(mControls->IsAnyKeyPressed());
        mControls->GetKeyPressCodes(key, mouse, joy);
        EXPECT_EQ(key, -1);
        EXPECT_EQ(mouse, -1);
        EXPECT_EQ(joy, -1);
    }
}

TEST_F(ControlFixture, KeyboardStateComesFromThePlatformEachTick)
{
    Tick();
    EXPECT_FALSE(mControls->IsAnyKeyDown());
    // Index 511 is the last of the 512 keys, so the whole range must be scanned. No event is fed:
    // this query follows the platform's keyboard array, which is read at the tick, and not the
    // press events.
    quilltest::gxFakeKeyboard[511] = 1;
    Tick();
    EXPECT_TRUE(mControls->IsAnyKeyDown());
    quilltest::gxFakeKeyboard[511] = 0;
    Tick();
    EXPECT_FALSE(mControls->IsAnyKeyDown());
}

TEST_F(ControlFixture, FullscreenHotkeyBlanksEveryControl)
{
    for(int key : {68, 69})
    {
        SCOPED_TRACE(key);
        // "Activate" goes down in the same tick as the hotkey, to show that the blanking covers
        // controls that have nothing to do with fullscreen.
        Feed(mControls, KD(29));
        Feed(mControls, KD(key));
        // CheckHotkeys has to run after Update, which makes the presses visible, and before the
        // game reads the controls. The checks on either side of it show the hotkey seen and then
        // gone.
        mControls->Update(1, 0);
        EXPECT_TRUE(mControls->IsFirstPress("ToggleFullscreen"));
        mControls->CheckHotkeys();
        EXPECT_FALSE(mControls->IsFirstPress("ToggleFullscreen"));
        EXPECT_FALSE(mControls->IsDown("ToggleFullscreen"));
        EXPECT_FALSE(mControls->IsFirstPress("Activate"));
        EXPECT_FALSE(mControls->IsDown("Activate"));
        mControls->PostUpdate();
        // The keys are let go after the blanking. "Activate" is already up by then, so its release
        // must not appear as a first release.
        Feed(mControls, KU(29));
        Feed(mControls, KU(key));
        Tick();
        EXPECT_FALSE(mControls->IsFirstRelease("Activate"));
    }
}

TEST_F(ControlFixture, BlankingDropsWaitingStates)
{
    // A tap leaves its release waiting for the second tick. Blanking between the two ticks must
    // drop that waiting release as well as the current press, or the second tick would report it.
    Feed(mControls, KD(29));
    Feed(mControls, KU(29));
    Tick();
    mControls->BlankControls();
    Tick();
    EXPECT_FALSE(mControls->IsDown("Activate"));
    EXPECT_FALSE(mControls->IsFirstRelease("Activate"));
}

TEST_F(ControlFixture, KeyNames)
{
    // Key 511 is a valid index with an empty name, which differs from the null returned outside 0
    // to 511.
    const std::vector<std::pair<int, const char*>> names = {
        {4, "A"},          {29, "Z"},       {40, "Return"}, {44, "Space"},  {53, "Tilde"},
        {45, "Minus"},     {46, "Equals"},  {47, "LBrace"}, {48, "RBrace"}, {49, "Backslash"},
        {51, "Semicolon"}, {52, "Quote"},   {54, "Comma"},  {55, "Period"}, {56, "Slash"},
        {225, "LShift"},   {229, "RShift"}, {224, "LCtrl"}, {228, "RCtrl"}, {511, ""},
    };
    for(const auto& entry : names) EXPECT_STREQ(mControls->GetNameOfKeyIndex(entry.first), entry.second) << entry.first;
    EXPECT_EQ(mControls->GetNameOfKeyIndex(-1), nullptr);
    EXPECT_EQ(mControls->GetNameOfKeyIndex(512), nullptr);

    // The lookup by control falls back to the mouse when no key is bound, giving "Mouse 3". An
    // unbound side or an unknown control gives null, so a caller has to check before printing the
    // name.
    EXPECT_STREQ(mControls->GetNameOfKeyPrimary("Activate"), "Z");
    EXPECT_STREQ(mControls->GetNameOfKeySecondary("Up"), "W");
    EXPECT_STREQ(mControls->GetNameOfKeyPrimary("MouseRgt"), "Mouse 3");
    EXPECT_EQ(mControls->GetNameOfKeySecondary("Activate"), nullptr);
    EXPECT_EQ(mControls->GetNameOfKeyPrimary("NoSuchControl"), nullptr);
}

TEST_F(ControlFixture, TypedCharacters)
{
    struct Case
    {
        int mKey;
        bool mShifted;
        int mCharacter;
    };
    // Enter, Backspace and Escape type 254, 255 and 253 with or without a glyph to show, while 0
    // stands for no character. Codes below 0 or from 512 up also give 0 instead of reading past
    // the table.
    const std::vector<Case> cases = {
        {4, false, 'a'}, {4, true, 'A'},    {29, true, 'Z'}, {30, false, '1'}, {30, true, '!'},
        {38, true, '('}, {39, false, '0'},  {39, true, ')'}, {53, false, '`'}, {53, true, '~'},
        {52, true, '"'}, {49, false, '\\'}, {56, true, '?'}, {44, true, ' '},  {40, false, 254},
        {42, true, 255}, {41, false, 253},  {82, false, 0},  {-1, false, 0},   {512, true, 0},
    };
    // Where char is signed, 254 would come back as -2, so the result is made unsigned before it is
    // compared.
    for(const Case& c : cases)
        EXPECT_EQ(static_cast<unsigned char>(mControls->GetTypedCharacter(c.mKey, c.mShifted)), c.mCharacter)
            << c.mKey << (c.mShifted ? " shifted" : "");
    // Asking what a key would type is only a lookup and puts nothing into the input buffer.
    EXPECT_EQ(mControls->PopKeyboardInputBuffer(), 0);
}

// What each key press types goes into the typed-character buffer, with the
// Shift keys held at that moment; releases and keys that type nothing add
// nothing. The buffer is filled as the events arrive, however many there
// are before a tick.
TEST_F(ControlFixture, KeyPressesFillTheTypedCharacterBuffer)
{
    // 0 ends the reading, which works because keys that type nothing are never put into the
    // buffer.
    auto drain = [this]() {
        std::string typed;
        for(int c = mControls->PopKeyboardInputBuffer(); c; c = mControls->PopKeyboardInputBuffer())
            typed += static_cast<char>(c);
        return typed;
    };
    struct Case
    {
        const char* mName;
        std::vector<Ev> mEvents;
        std::string mTyped;
    };
    // In the third row right Shift gives "A". Left Shift goes down before the right one is let go,
    // so 5 still types "B", and only with both up does 6 type "c". Rows that press Shift also let
    // it go, so the next row starts unshifted.
    const std::vector<Case> cases = {
        {"letters in order", {KD(15), KU(15), KD(18), KU(18), KD(18), KD(14)}, "look"},
        {"Shift-held 1 types !", {KD(225), KD(30), KU(30), KU(225), KD(30)}, "!1"},
        {"right Shift, then both let go", {KD(229), KD(4), KD(225), KU(229), KD(5), KU(225), KD(6)}, "ABc"},
        {"Space, Enter, Backspace and Escape", {KD(44), KD(40), KD(42), KD(41)}, " \xFE\xFF\xFD"},
        {"keys that type nothing", {KD(82), KD(58), KD(225), KD(89), KU(225)}, ""},
        {"mouse and joystick presses", {MD(1), MU(1), JD(3)}, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        for(const Ev& ev : c.mEvents) Feed(mControls, ev);
        EXPECT_EQ(drain(), c.mTyped);
        // The tick comes after the buffer was read, which shows that typing does not wait for it.
        // It also takes this row's events out of the queue before the next row.
        Tick();
    }

    // Clearing empties it; past its size the oldest characters go.
    Feed(mControls, KD(4));
    mControls->ClearInputBuffer();
    EXPECT_EQ(mControls->PopKeyboardInputBuffer(), 0);
    // x, y and z go in first, followed by as many a's as the buffer holds. The three oldest are
    // pushed out, so only a's may remain.
    for(int key : {27, 28, 29}) Feed(mControls, KD(key));
    for(int i = 0; i < cxMaxTypedCharacters; i++) Feed(mControls, KD(4));
    EXPECT_EQ(drain(), std::string(cxMaxTypedCharacters, 'a'));
}

// A platform with a character table of its own types by it.
TEST(ControlManagerTypedCharacters, APlatformTableReplacesTheEnginesOwn)
{
    quilltest::Managers managers(quilltest::Managers::Record::Fresh);
    Platform().GetTypedCharacter = [](int key, bool shifted) { return key == 4 ? (shifted ? '#' : 'q') : 0; };
    // The hooks are shared by the whole test program, so they must be reset at the end or this
    // table would type for later tests.
    managers.AtEnd(&ResetPlatformHooks);
    ControlManager* controls = quilltest::InstallControls(managers);
    EXPECT_EQ(controls->GetTypedCharacter(4, false), 'q');
    EXPECT_EQ(controls->GetTypedCharacter(4, true), '#');
    // Key 5 gives 0 and not b: the platform's table stands in for the built-in one completely,
    // with no fallback for keys it leaves out.
    EXPECT_EQ(controls->GetTypedCharacter(5, false), 0);
    // The manager still tracks Shift by itself and passes it to the hook, so holding right Shift
    // (229) makes key 4 type '#'.
    controls->InformOfPress(229, -2, -2);
    controls->InformOfPress(4, -2, -2);
    EXPECT_EQ(controls->PopKeyboardInputBuffer(), '#');
}

// Every press and release reaches the tick after it in arrival order; what
// an entry hands on comes first in the next tick, ahead of newer inputs.
TEST_F(ControlFixture, EveryInputOfATickIsKeptInOrder)
{
    // The tick's inputs become a short text: a sign for press or release, then the character
    // typed. '?' stands for none, as with releases, Shift and the mouse button.
    auto keys = [this]() {
        std::string seen;
        for(int i = 0; i < mControls->GetTickInputCount(); i++)
        {
            const TickInputPack* input = mControls->GetTickInput(i);
            seen += input->mIsPress ? '+' : '-';
            seen += input->mCharacter ? input->mCharacter : '?';
        }
        return seen;
    };
    for(const Ev& ev : {KD(15), KU(15), KD(225), KD(18), KU(225), KD(18), MD(1), KD(14)}) Feed(mControls, ev);
    EXPECT_EQ(keys(), "") << "inputs wait for the tick";
    Tick();
    // Eight events give eight pairs, with indexes 0 to 7. Key 18 is O at index 3 and o at index 5
    // because Shift was let go at index 4; each record keeps the Shift state of its own arrival.
    EXPECT_EQ(keys(), "+l-?+?+O-?+o+?+k");
    EXPECT_TRUE(mControls->GetTickInput(3)->mShiftHeld);
    EXPECT_FALSE(mControls->GetTickInput(5)->mShiftHeld);
    EXPECT_EQ(mControls->GetTickInput(6)->mMouse, 1);
    // An input belongs to a control if it matches one of the bindings, whatever its device. An
    // unknown control name matches nothing.
    EXPECT_TRUE(mControls->IsInputOfControl(*mControls->GetTickInput(6), "MouseLft"));
    EXPECT_TRUE(mControls->IsInputOfControl(*mControls->GetTickInput(2), "Shift"));
    EXPECT_FALSE(mControls->IsInputOfControl(*mControls->GetTickInput(0), "Enter"));
    EXPECT_FALSE(mControls->IsInputOfControl(*mControls->GetTickInput(0), "NoSuchControl"));
    EXPECT_EQ(mControls->GetTickInput(8), nullptr);
    EXPECT_EQ(mControls->GetTickInput(-1), nullptr);

    // The last two handed on; a new key arrives behind them.
    mControls->CarryTickInputs(6);
    // The argument is the index of the first entry to hand on and also the number that stays, so 6
    // keeps entries 0 to 5 and takes the mouse press and k out of this tick.
    EXPECT_EQ(keys(), "+l-?+?+O-?+o");
    Feed(mControls, KD(7));
    Tick();
    EXPECT_EQ(keys(), "+?+k+d");
    // Inputs that were handed on last for one more tick only, unless a reader hands them on again.
    Tick();
    EXPECT_EQ(keys(), "");
}

// A key press's record carries both characters of its key and the one it
// typed by the Shift keys down as it arrived; the typed-character buffer
// holds exactly the characters the records typed, in order.
TEST_F(ControlFixture, KeyPressRecordsCarryWhatTheyTypeAndFillTheBuffer)
{
    struct Case
    {
        const char* mName;
        std::vector<Ev> mEvents;
        // Per key press: plain, shifted, typed.
        std::vector<std::vector<int>> mPresses;
    };
    // Shift is a key press too and takes a place of its own with three zeros. Backspace has the
    // same character with and without Shift.
    const std::vector<Case> cases = {
        {"letter", {KD(4)}, {{'a', 'A', 'a'}}},
        {"Shift-held digit", {KD(225), KD(30)}, {{0, 0, 0}, {'1', '!', '!'}}},
        {"punctuation after Shift let go", {KD(229), KU(229), KD(54)}, {{0, 0, 0}, {',', '<', ','}}},
        {"Backspace", {KD(42)}, {{255, 255, 255}}},
        {"key that types nothing", {KD(82)}, {{0, 0, 0}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        for(const Ev& ev : c.mEvents) Feed(mControls, ev);
        Tick();
        std::vector<std::vector<int>> presses;
        std::string typed;
        // Releases are not visited, so the row that lets Shift go still gives two presses.
        // Returning true keeps the walk going to the next press.
        mControls->ForEachTickKeyPress([&](const TickInputPack& input) {
            auto code = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)); };
            presses.push_back({code(input.mPlainCharacter), code(input.mShiftedCharacter), code(input.mCharacter)});
            if(input.mCharacter) typed += input.mCharacter;
            return true;
        });
        EXPECT_EQ(presses, c.mPresses);
        std::string buffered;
        for(int ch = mControls->PopKeyboardInputBuffer(); ch; ch = mControls->PopKeyboardInputBuffer())
            buffered += static_cast<char>(ch);
        EXPECT_EQ(buffered, typed);
        // Some rows end with Shift held, which would turn the next row's typed characters into
        // shifted ones. Releasing both keys covers either case.
        for(int key : {225, 229}) Feed(mControls, KU(key));
        Tick();
    }
}

// Two readers handing inputs on in one tick: what the later one hands on
// (arrived earlier) still comes first in the next tick.
TEST_F(ControlFixture, HandingOnTwiceInOneTickKeepsArrivalOrder)
{
    auto keys = [this]() {
        std::string seen;
        for(int i = 0; i < mControls->GetTickInputCount(); i++) seen += mControls->GetTickInput(i)->mCharacter;
        return seen;
    };
    for(int key : {4, 5, 6, 7, 8}) Feed(mControls, KD(key));
    Tick();
    // The first call takes d and e and leaves a, b, c. The second takes b and c, which have to go
    // in front of d and e. The next tick then reads b, c, d, e, followed by the new f.
    mControls->CarryTickInputs(3);
    mControls->CarryTickInputs(1);
    EXPECT_EQ(keys(), "a");
    Feed(mControls, KD(9));
    Tick();
    EXPECT_EQ(keys(), "bcdef");
}

TEST_F(ControlFixture, MousePositionsAreCanvasCoordinates)
{
    int x = 0, y = 0, z = 0;
    // Before a position arrives all three coordinates are -100, which lies outside the canvas.
    mControls->GetMouseCoords(x, y, z);
    EXPECT_EQ(x, -100);
    EXPECT_EQ(y, -100);
    EXPECT_EQ(z, -100);

    Global* global = Global::Shared();
    global->mCanvasWidth = 1366;
    global->mCanvasHeight = 768;
    struct Case
    {
        int mWindowW, mWindowH, mX, mY, mCanvasX, mCanvasY;
    };
    // The scale is the smaller of the two window-to-canvas ratios, and the rest becomes bars. At
    // 1920 wide the scale is 1 and each bar is (1920 - 1366) / 2 = 277, so x 277 is canvas x 0. At
    // 968 high the bars are (968 - 768) / 2 = 100. At 683x384 the scale is one half, so the
    // positions double.
    const std::vector<Case> cases = {
        {1366, 768, 100, 200, 100, 200},   // the canvas size
        {2732, 1536, 1000, 500, 500, 250}, // twice the canvas
        {1920, 768, 277, 384, 0, 384},     // wider: bars left and right
        {1366, 968, 683, 100, 683, 0},     // taller: bars above and below
        {683, 384, 683, 384, 1366, 768},
    };
    for(const Case& c : cases)
    {
        global->mWindowWidth = c.mWindowW;
        global->mWindowHeight = c.mWindowH;
        // -700 as z means "leave z alone", which is why it still reads -100 after each row.
        mControls->SetMouseCoordsByDisplay(c.mX, c.mY, -700);
        mControls->GetMouseCoords(x, y, z);
        EXPECT_EQ(x, c.mCanvasX) << c.mWindowW << "x" << c.mWindowH;
        EXPECT_EQ(y, c.mCanvasY) << c.mWindowW << "x" << c.mWindowH;
        EXPECT_EQ(z, -100);
    }

    // Wheel steps add up from the starting value: -100 + 3 - 1 = -98. The later call with z 7 sets
    // the value outright.
    mControls->SetMouseZRelative(3);
    mControls->SetMouseZRelative(-1);
    mControls->GetMouseCoords(x, y, z);
    EXPECT_EQ(z, -98);
    mControls->SetMouseCoordsByDisplay(0, 0, 7);
    float fx, fy, fz;
    mControls->GetMouseCoordsF(fx, fy, fz);
    EXPECT_EQ(fz, 7.0f);

    // A zero window size keeps the last letterbox (the 683x384 window: twice).
    global->mWindowWidth = 0;
    mControls->SetMouseCoordsByDisplay(12, 34, -700);
    mControls->GetMouseCoords(x, y, z);
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 68);
}

namespace
{
// Returning true tells the caller that both coordinates were written.
bool FakeMouse(int* x, int* y)
{
    *x = 321;
    *y = 123;
    return true;
}
}

TEST_F(ControlFixture, RefreshReadsThePlatformMouse)
{
    mControls->RefreshMousePosition(); // the fake platform has no mouse yet
    int x, y, z;
    mControls->GetMouseCoords(x, y, z);
    EXPECT_EQ(x, -100);
    Platform().GetMousePosition = &FakeMouse;
    // The hook is asked at the moment of the refresh, so installing it after the manager was made
    // is enough.
    mControls->RefreshMousePosition();
    mControls->GetMouseCoords(x, y, z);
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 123);
}

TEST(ControlManagerJoysticks, OpenedWhenMadeAndClosedWhenDeleted)
{
    Global::ZeroForTests();
    quilltest::InstallFakeInputPlatform();
    // The counters are globals that other tests can move as well, so they start from 0 here.
    quilltest::gxFakeJoystickOpens = quilltest::gxFakeJoystickCloses = 0;
    ControlManager* controls = new ControlManager();
    EXPECT_EQ(quilltest::gxFakeJoystickOpens, 1);
    EXPECT_EQ(quilltest::gxFakeJoystickCloses, 0);
    // The hooks must outlive the manager, because its destructor closes the joysticks through the
    // platform. Resetting them first would keep the close from being counted.
    delete controls;
    EXPECT_EQ(quilltest::gxFakeJoystickCloses, 1);
    ResetPlatformHooks();
}

// ---- Code strings ---------------------------------------------------------------------------
TEST_F(ControlFixture, CodeStringsResolve)
{
    struct Case
    {
        const char* mCode;
        int mKey, mMouse, mJoy;
        const char* mPrinted; // a line printed, or null for none
    };
    // Key names are matched with their case, and arrow keys may carry an "_ARROW" ending. Button
    // numbers use at most two digits, so JOYBTN123 is read as 12. A stick code is 100 + 10 * first
    // number + 2 * second number, so 0_1 gives 102 and 1_0 gives 110. N makes it negative, as does
    // a letter that is neither P nor N, after a warning. Mouse strings and unknown key names stay
    // at -1 without a message, and so does null.
    const std::vector<Case> cases = {
        {"NULL", -1, -1, -1, nullptr},
        {"KEY_Return", 40, -1, -1, nullptr},
        {"KEY_return", -1, -1, -1, nullptr},
        {"KEY_Up_ARROW", 82, -1, -1, nullptr},
        {"KEY_Left_ARROW", 80, -1, -1, nullptr},
        {"KEY_Tilde", 53, -1, -1, nullptr},
        {"KEY_LShift", 225, -1, -1, nullptr},
        {"KEY_Left Shift", -1, -1, -1, nullptr},
        {"KEY_Nothing", -1, -1, -1, nullptr},
        {"MOSLFT", -1, -1, -1, nullptr},
        {"MOS", -1, -1, -1, nullptr},
        {"JOYBTN5", -1, -1, 5, nullptr},
        {"JOYBTN12", -1, -1, 12, nullptr},
        {"JOYBTN123", -1, -1, 12, nullptr},
        {"JOYSTK_0_1_P", -1, -1, 102, "Successfully bound JOYSTK_0_1_P to 102\n"},
        {"JOYSTK_0_1_N", -1, -1, -102, "Successfully bound JOYSTK_0_1_N to -102\n"},
        {"JOYSTK_1_0_P", -1, -1, 110, "Successfully bound JOYSTK_1_0_P to 110\n"},
        {"JOYSTK_0_0_X", -1, -1, -100, "Warning, type JOYSTK_0_0_X should be P or N, assuming N for now.\n"},
        {"JOYBTN", -1, -1, -1, "Warning, type JOYBTN is not a valid Joystick type.\n"},
        {"JOYBTNX", -1, -1, -1, "Warning, type JOYBTNX is not a valid Joystick type.\n"},
        {"JOYSTK_0", -1, -1, -1, "Warning, type JOYSTK_0 is not a valid Joystick type.\n"},
        {"JOYPAD", -1, -1, -1, "Warning, type JOYPAD is not a valid Joystick type.\n"},
        {"Banana", -1, -1, -1, "Warning, could not resolve control type Banana\n"},
        {"", -1, -1, -1, "Warning, could not resolve control type \n"},
        {nullptr, -1, -1, -1, nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mCode ? c.mCode : "(null)");
        // 7 is not expected in any row, so this shows that all three outputs are written even when
        // the string cannot be resolved.
        int key = 7, mouse = 7, joy = 7;
        StderrCapture capture;
        mControls->ResolveCode(c.mCode, key, mouse, joy);
        std::string printed = capture.Take();
        EXPECT_EQ(key, c.mKey);
        EXPECT_EQ(mouse, c.mMouse);
        EXPECT_EQ(joy, c.mJoy);
        // An expected message may have other text around it, but a row without one must print
        // nothing at all.
        if(c.mPrinted) EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << printed;
        else EXPECT_EQ(printed, "");
    }
}

TEST_F(ControlFixture, EveryNamedKeyResolvesBackToItsCode)
{
    int named = 0;
    // If two keys shared a name, the string would resolve to one of them and the other would fail
    // here, so names must stay unique.
    for(int code = 0; code < 512; code++)
    {
        const char* name = mControls->GetNameOfKeyIndex(code);
        ASSERT_NE(name, nullptr);
        if(name[0] == '\0') continue;
        named++;
        int key, mouse, joy;
        mControls->ResolveCode((std::string("KEY_") + name).c_str(), key, mouse, joy);
        EXPECT_EQ(key, code) << name;
    }
    // Without this the loop would also pass if all names were empty, since unnamed keys are
    // skipped.
    EXPECT_GT(named, 40);
}

TEST_F(ControlFixture, AxisCodeStringsMatchAxisEvents)
{
    // Both strings name axis 2, whose codes are 104 and -104. "Activate" takes both directions and
    // "Cancel" only the negative one, so one swing must affect them differently.
    mControls->RebindControl("Activate", "JOYSTK_0_2_P", "JOYSTK_0_2_N");
    mControls->RebindControl("Cancel", "JOYSTK_0_2_N", "NULL");
    Feed(mControls, AX(2, 25000));
    Tick();
    EXPECT_TRUE(mControls->IsFirstPress("Activate"));
    EXPECT_FALSE(mControls->IsDown("Cancel"));
    // Crossing from one side to the other keeps "Activate" down, while "Cancel" gets its first
    // press in the same tick.
    Feed(mControls, AX(2, -25000));
    Tick();
    EXPECT_TRUE(mControls->IsDown("Activate"));
    EXPECT_TRUE(mControls->IsFirstPress("Cancel"));
    Feed(mControls, AX(2, 0));
    Tick();
    EXPECT_TRUE(mControls->IsFirstRelease("Activate"));
    EXPECT_TRUE(mControls->IsFirstRelease("Cancel"));

    // The code a rebinding screen records from an axis event binds the same.
    Feed(mControls, AX(1, -30000));
    // The codes are read without a tick, since they are recorded as the event arrives. The
    // string's joystick code goes into a variable of its own so that it does not overwrite the
    // recorded one, which is -102 for both.
    int key, mouse, joy;
    mControls->GetKeyPressCodes(key, mouse, joy);
    int fromString;
    mControls->ResolveCode("JOYSTK_0_1_N", key, mouse, fromString);
    EXPECT_EQ(joy, fromString);
}

// ---- Rebinding ------------------------------------------------------------------------------
TEST_F(ControlFixture, RebindSetsBothSidesAndResetsTheState)
{
    Feed(mControls, KD(29));
    Tick();
    ASSERT_TRUE(mControls->IsFirstPress("Activate"));

    // The rebind happens while "Activate" is down. Its state has to be reset, because the release
    // of the old key would no longer reach it and the control would stay down.
    mControls->RebindControl("Activate", "KEY_Return", "NULL");
    // The pointer is used again after later rebinds, which change this state in place and do not
    // replace it.
    ControlState* state = mControls->GetControlState("Activate");
    EXPECT_EQ(state->mWatchKeyPri, 40);
    EXPECT_EQ(state->mWatchKeySec, -1);
    EXPECT_EQ(state->mWatchMousePri, -1);
    EXPECT_EQ(state->mWatchMouseSec, -1);
    EXPECT_EQ(state->mWatchJoyPri, -1);
    EXPECT_EQ(state->mWatchJoySec, -1);
    EXPECT_EQ(state->mIsFirstPress, 0);
    EXPECT_EQ(state->mIsDown, 0);
    EXPECT_EQ(state->mPressCounter, -1);

    // Both the old key and the new one go down. The press comes from key 40, and letting go of key
    // 29 must then change nothing.
    Feed(mControls, KD(29));
    Feed(mControls, KD(40));
    Tick();
    EXPECT_TRUE(mControls->IsFirstPress("Activate"));
    Feed(mControls, KU(29));
    Tick();
    EXPECT_TRUE(mControls->IsDown("Activate")); // Z is no longer bound

    // A string names one device and unbinds the other two.
    mControls->RebindControl("Activate", "JOYBTN3", "MOSLFT");
    EXPECT_EQ(state->mWatchKeyPri, -1);
    EXPECT_EQ(state->mWatchJoyPri, 3);
    EXPECT_EQ(state->mWatchKeySec, -1);
    EXPECT_EQ(state->mWatchMouseSec, -1);

    mControls->RebindControl("NoSuchControl", "KEY_Return", "NULL");
    mControls->RebindControl(nullptr, "KEY_Return", "NULL");
    EXPECT_EQ(mControls->GetControlList()->GetListSize(), 49);
}

TEST_F(ControlFixture, OverbindSetsOneSideFromRawCodes)
{
    Feed(mControls, KD(82));
    Tick();
    // true selects the secondary side, followed by the key, mouse and joystick codes. The primary
    // key 82 is kept, but the held state is reset although that key is still down.
    mControls->OverbindControl("Up", true, 12, -1, 5);
    ControlState* state = mControls->GetControlState("Up");
    EXPECT_EQ(state->mWatchKeyPri, 82);
    EXPECT_EQ(state->mWatchKeySec, 12);
    EXPECT_EQ(state->mWatchMouseSec, -1);
    EXPECT_EQ(state->mWatchJoySec, 5);
    EXPECT_EQ(state->mIsDown, 0);
    EXPECT_EQ(state->mPressCounter, -1);
    // false replaces the primary side as a whole: key 82 becomes -1 when mouse button 2 is set.
    mControls->OverbindControl("Up", false, -1, 2, -1);
    EXPECT_EQ(state->mWatchKeyPri, -1);
    EXPECT_EQ(state->mWatchMousePri, 2);
    Feed(mControls, MD(2));
    Tick();
    EXPECT_TRUE(mControls->IsFirstPress("Up"));
    // Unknown and null names must be ignored; getting through these two calls is the whole check.
    mControls->OverbindControl("NoSuchControl", false, 1, 1, 1);
    mControls->OverbindControl(nullptr, false, 1, 1, 1);
}

TEST_F(ControlFixture, ProfilesRecordRebindsAndApplyThemInOrder)
{
    // From here until PopProfileStack, RebindControl writes its strings into the profile and
    // leaves the controls as they are.
    mControls->RegisterProfile("Left Handed");
    EXPECT_TRUE(mControls->IsRecordingProfile());
    mControls->RebindControl("Activate", "KEY_Return", "NULL");
    mControls->RebindControl("Cancel", "KEY_Escape", "KEY_Backspace");
    mControls->RebindControl("Activate", "KEY_Space", nullptr); // the later one wins
    mControls->PopProfileStack();
    EXPECT_FALSE(mControls->IsRecordingProfile());
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeyPri, 29); // nothing bound yet
    EXPECT_EQ(mControls->GetControlState("Cancel")->mWatchKeyPri, 27);

    mControls->ActivateProfile("Left Handed");
    // The entries are applied in the order they were recorded, so Space (44) replaces Return (40).
    // The null given for the secondary side ends up as -1, like "NULL".
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeyPri, 44);
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeySec, -1);
    EXPECT_EQ(mControls->GetControlState("Cancel")->mWatchKeyPri, 41);
    EXPECT_EQ(mControls->GetControlState("Cancel")->mWatchKeySec, 42);

    mControls->ActivateProfile("No Such Profile");
    mControls->ActivateProfile(nullptr);
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeyPri, 44);
}

TEST_F(ControlFixture, ProfilesOfOneNameAndActivationWhileRecording)
{
    mControls->RegisterProfile("Pad");
    mControls->RebindControl("Activate", "JOYBTN1", "NULL");
    // Registering while recording moves the recording to the new profile, and a single
    // PopProfileStack ends it. Equal names are both kept, which is why the list has 3 profiles
    // below.
    mControls->RegisterProfile("Pad"); // a second of the same name; the first is activated
    mControls->RebindControl("Activate", "JOYBTN2", "NULL");
    mControls->RegisterProfile("Copy");
    mControls->ActivateProfile("Pad");  // recorded into "Copy", not applied
    mControls->ActivateProfile("Copy"); // its own entries: counted before they grow
    mControls->PopProfileStack();
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeyPri, 29);

    AmberLinkedList* profiles = mControls->GetProfileList();
    EXPECT_EQ(profiles->GetListSize(), 3);
    AmberLinkedList* copy = static_cast<AmberLinkedList*>(profiles->GetElementByName("Copy"));
    ASSERT_NE(copy, nullptr);
    // Each recorded rebind takes three strings: control, primary and secondary. Activating "Pad"
    // adds 3 to "Copy", and activating "Copy" repeats those 3, giving 6. Counting before the copy
    // begins is what stops it from chasing its own growing end.
    EXPECT_EQ(copy->GetListSize(), 6);
    // Slot 1 is the primary code of the first entry, and JOYBTN1 shows that it came from the first
    // "Pad".
    EXPECT_STREQ(static_cast<const char*>(copy->GetElementBySlot(1)), "JOYBTN1");

    mControls->ActivateProfile("Copy");
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchJoyPri, 1);
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeyPri, -1);
}

// ---- Control images -------------------------------------------------------------------------
TEST_F(ControlFixture, ImagePacksMatchThePrimaryCodes)
{
    mControls->AllocateImages(3);
    EXPECT_EQ(mControls->GetImageCount(), 3);
    EXPECT_EQ(mControls->GetControlImageSlot("Activate"), -1); // fresh packs hold -1s
    mControls->SetImage(0, 40, -1, -1, "Root/Images/Controls/Return");
    mControls->SetImage(2, 29, -1, -1, "Root/Images/Controls/Z");
    // With 3 packs the valid indexes are 0 to 2. These two calls must be dropped; they use key 29
    // as well, but "Activate" still finds pack 2.
    mControls->SetImage(3, 29, -1, -1, "out of range");
    mControls->SetImage(-1, 29, -1, -1, "out of range");
    EXPECT_EQ(mControls->GetControlImageSlot("Activate"), 2);
    // The lookup uses the primary codes only. Key 40 now leads to pack 0, though the secondary key
    // Z would match pack 2.
    mControls->RebindControl("Activate", "KEY_Return", "KEY_Z");
    EXPECT_EQ(mControls->GetControlImageSlot("Activate"), 0);
    // Pack 1 was never filled and holds -1 for each device. It must not pass as a match for a
    // control without a pack or for an unknown name.
    EXPECT_EQ(mControls->GetControlImageSlot("MouseLft"), -1);
    EXPECT_EQ(mControls->GetControlImageSlot("NoSuchControl"), -1);
    // No bitmaps are kept yet: every image, the error image included, is null.
    EXPECT_EQ(mControls->ResolveControlImage("Activate"), nullptr);
    EXPECT_EQ(mControls->ResolveControlImage("NoSuchControl"), nullptr);

    // A count of zero, a negative one and one too large to serve all end with no packs. The first
    // also shows that the three existing packs are dropped and their slots no longer found.
    for(int count : {0, -4, 2147483647})
    {
        mControls->AllocateImages(count);
        EXPECT_EQ(mControls->GetImageCount(), 0) << count;
        EXPECT_EQ(mControls->GetControlImageSlot("Activate"), -1);
    }
}
