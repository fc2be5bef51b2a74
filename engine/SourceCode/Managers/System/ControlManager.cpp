/*
 * Turns key, mouse and joystick events into named controls that the game can query. The InformOf
 * methods queue events as they arrive, and Update then runs the whole queue past each control's
 * bindings, applying one state change per control per tick and holding back the rest. The same key
 * and button events also feed an ordered input list and a character ring for text entry.
 * PostUpdate clears the any-key flags and last press codes once the tick's readers are done.
 * Bindings can be replaced directly or recorded into profiles and replayed later.
 */
#include "Managers/System/ControlManager.h"

#include "Libraries/DataLibrary.h"

#include "Managers/System/DisplayManager.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/OptionsManager.h"
#include "ZBoot/Platform.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Key names the engine uses in place of the platform's.
struct KeyNameReplacement
{
    // Used as an index into mKeyNames without a range check, so it must stay below cxKeyCodeCount.
    int mCode;
    const char* mName;
};

const KeyNameReplacement cxKeyNameReplacements[] = {
    {53, "Tilde"},     {45, "Minus"},   {46, "Equals"},    {47, "LBrace"}, {48, "RBrace"},
    {51, "Semicolon"}, {52, "Quote"},   {49, "Backslash"}, {54, "Comma"},  {55, "Period"},
    {56, "Slash"},     {225, "LShift"}, {229, "RShift"},   {224, "LCtrl"}, {228, "RCtrl"},
};

// Typed characters of the punctuation keys (US layout): code, plain, shifted.
struct TypedKey
{
    int mCode;
    char mPlain, mShifted;
};

// Letters and the digits 1 to 9 are filled in by loops in the constructor, so only the remaining
// keys stand here. The keys bound to Enter (40), Backspace (42) and Escape (41) type the marker
// values 254, 255 and 253, the same with or without Shift, so that text entry can tell them from
// printable characters.
const TypedKey cxTypedKeys[] = {
    {39, '0', ')'},
    {53, '`', '~'},
    {45, '-', '_'},
    {46, '=', '+'},
    {47, '[', '{'},
    {48, ']', '}'},
    {49, '\\', '|'},
    {51, ';', ':'},
    {52, '\'', '"'},
    {54, ',', '<'},
    {55, '.', '>'},
    {56, '/', '?'},
    {44, ' ', ' '},
    {40, static_cast<char>(254), static_cast<char>(254)},
    {42, static_cast<char>(255), static_cast<char>(255)},
    {41, static_cast<char>(253), static_cast<char>(253)},
};

// The controls SetupControls registers: name, device, primary, secondary.
enum class Device
{
    Keyboard,
    Mouse
};

// Both codes belong to the one device named here. That limit holds for the defaults alone:
// RebindControl can give a control a key and a joystick button together.
struct DefaultControl
{
    const char* mName;
    Device mDevice;
    int mPrimary, mSecondary;
};

// A code may appear under several names, since Update tests each control on its own: key 225
// drives both Run and Shift. A code of -1 leaves that binding empty.
const DefaultControl cxDefaultControls[] = {
    {"Up", Device::Keyboard, 82, 26},
    {"Down", Device::Keyboard, 81, 22},
    {"Left", Device::Keyboard, 80, 4},
    {"Right", Device::Keyboard, 79, 7},
    {"UpLevel", Device::Keyboard, 20, 75},
    {"DnLevel", Device::Keyboard, 8, 78},
    {"Activate", Device::Keyboard, 29, -1},
    {"Cancel", Device::Keyboard, 27, -1},
    {"Run", Device::Keyboard, 225, -1},
    {"Jump", Device::Keyboard, 44, -1},
    {"MouseLft", Device::Mouse, 1, -1},
    {"MouseRgt", Device::Mouse, 3, -1},
    {"Shift", Device::Keyboard, 225, 229},
    {"Backspace", Device::Keyboard, 42, -1},
    {"F1", Device::Keyboard, 58, -1},
    {"F2", Device::Keyboard, 59, -1},
    {"Enter", Device::Keyboard, 40, 88},
    {"Ctrl", Device::Keyboard, 224, 228},
    {"Delete", Device::Keyboard, 76, -1},
    {"Escape", Device::Keyboard, 41, -1},
    {"ToggleFreeMovement", Device::Keyboard, 43, -1},
    {"Quick Node", Device::Keyboard, 58, -1},
    {"Reload Level", Device::Keyboard, 59, -1},
    {"Build Lighting", Device::Keyboard, 60, -1},
    {"Save Level Data", Device::Keyboard, 66, -1},
    {"Load Level Data", Device::Keyboard, 67, -1},
    {"ToggleFullscreen", Device::Keyboard, 68, 69},
    {"PageUp", Device::Keyboard, 75, -1},
    {"PageDn", Device::Keyboard, 78, -1},
    {"GUI|Up", Device::Keyboard, 82, -1},
    {"GUI|Dn", Device::Keyboard, 81, -1},
    {"Key_1", Device::Keyboard, 30, -1},
    {"Key_2", Device::Keyboard, 31, -1},
    {"Key_3", Device::Keyboard, 32, -1},
    {"Key_4", Device::Keyboard, 33, -1},
    {"Key_5", Device::Keyboard, 34, -1},
    {"Key_6", Device::Keyboard, 35, -1},
    {"Key_7", Device::Keyboard, 36, -1},
    {"Key_8", Device::Keyboard, 37, -1},
    {"Key_9", Device::Keyboard, 38, -1},
    {"Key_0", Device::Keyboard, 39, -1},
    {"OpenDebug", Device::Keyboard, 12, -1},
    {"CameraUnlock", Device::Keyboard, 224, -1},
    {"Shader0", Device::Keyboard, 39, -1},
    {"Shader1", Device::Keyboard, 30, -1},
    {"Shader2", Device::Keyboard, 31, -1},
    {"LoopBack", Device::Keyboard, 47, -1},
    {"LoopForw", Device::Keyboard, 48, -1},
    {"RebuildKerning", Device::Keyboard, 65, -1},
};

// Keys whose press does not count as "any key": Tab and the two Alt keys,
// so that switching windows does not pass a wait-for-any-key screen.
bool IsWindowSwitchKey(int key) { return key == 43 || key == 226 || key == 230; }

// The bit a Shift key holds in the shift-keys-down mask: left 1, right 2.
uint8_t ShiftKeyBit(int key) { return key == 225 ? 1 : key == 229 ? 2 : 0; }

// A key, mouse button or joystick button code matching one of two bindings;
// an unbound binding (-1) never matches.
bool MatchesBinding(int code, int primary, int secondary)
{
    return code >= 0 && (code == primary || code == secondary);
}

// Clearing the caller's pointer and count makes a second call harmless, and a table that was never
// allocated passes through as null.
void FreeNameTable(char**& names, int32_t& total)
{
    if(names)
    {
        for(int i = 0; i < total; i++) free(names[i]);
        free(names);
    }
    names = nullptr;
    total = 0;
}

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The states a control goes through, in order, with repeats merged. When
// full, a new change cancels the last one kept, so the final state always
// stays that of the last event.
struct StateSequence
{
    // One entry more than a control can keep waiting, because Update applies one state at once and
    // stores the others.
    uint8_t mStates[cxMaxPendingStates + 1];
    int mCount = 0;

    void Push(bool down)
    {
        uint8_t value = down ? 1 : 0;
        if(mCount > 0 && mStates[mCount - 1] == value) return;
        if(mCount == cxMaxPendingStates + 1)
        {
            // Neighbouring states always differ, so the new value equals the one before last. With
            // room for three, pushing 0 onto 1, 0, 1 drops the final 1 and leaves 1, 0, which ends
            // in the state just asked for.
            mCount--;
            return;
        }
        mStates[mCount++] = value;
    }
};
}

// ---- Control states -----------------------------------------------------------------------
void ControlImagePack::Initialize() { *this = {}; }

// The state lives in raw memory, is copied with memcpy and released with free, so ControlState
// must not gain members that own memory or need a destructor.
ControlState* ControlManager::BootControl()
{
    SetMemoryData(__FILE__, __LINE__);
    ControlState* state = reinterpret_cast<ControlState*>(quilmemoryalloc(sizeof(ControlState)));
    if(!state) return nullptr;
    *state = ControlState();
    return state;
}

// Only the key codes are set, so the mouse and joystick bindings keep the defaults of
// ControlState.
ControlState* ControlManager::CreateControlWatchingKeyboard(int primary, int secondary)
{
    ControlState* state = BootControl();
    if(!state) return nullptr;
    state->mWatchKeyPri = primary;
    state->mWatchKeySec = secondary;
    return state;
}

ControlState* ControlManager::CreateControlWatchingMouse(int primary, int secondary)
{
    ControlState* state = BootControl();
    if(!state) return nullptr;
    state->mWatchMousePri = primary;
    state->mWatchMouseSec = secondary;
    return state;
}

ControlState* ControlManager::CreateControlWatchingJoystick(int primary, int secondary)
{
    ControlState* state = BootControl();
    if(!state) return nullptr;
    state->mWatchJoyPri = primary;
    state->mWatchJoySec = secondary;
    return state;
}

// ---- Construction -------------------------------------------------------------------------
ControlManager::ControlManager()
    : mProfileList(new AmberLinkedList(true)), mControlList(new AmberLinkedList(true)),
      mEventList(new AmberLinkedList(true))
{
    mControlList->SetCaseSensitivity(true);

    mScratchState = BootControl();
    // Stands in for controls that do not exist. All zero means neither down nor just pressed or
    // released.
    if(mScratchState) memset(static_cast<void*>(mScratchState), 0, sizeof(ControlState));

    // Key names, from the platform, with the engine's own for punctuation
    // and modifiers.
    SetMemoryData(__FILE__, __LINE__);
    mKeyNames = reinterpret_cast<char**>(quilmemoryallocarray(cxKeyCodeCount, sizeof(char*)));
    if(mKeyNames)
    {
        mKeyNamesTotal = cxKeyCodeCount;
        for(int i = 0; i < cxKeyCodeCount; i++)
        {
            const char* name = Platform().GetKeyName(i);
            // A key the platform cannot name gets an empty string, so the table can be read and
            // freed without gaps. The replacements come after this loop because they change
            // entries it has already filled.
            mKeyNames[i] = InitializeString("%s", name ? name : "");
        }
        for(const KeyNameReplacement& entry : cxKeyNameReplacements) ResetString(mKeyNames[entry.mCode], entry.mName);
    }

    SetMemoryData(__FILE__, __LINE__);
    mMouseNames = reinterpret_cast<char**>(quilmemoryallocarray(cxMouseNameCount, sizeof(char*)));
    if(mMouseNames)
    {
        mMouseNamesTotal = cxMouseNameCount;
        for(int i = 0; i < cxMouseNameCount; i++) mMouseNames[i] = InitializeString("Mouse %i", i);
    }

    // Typed characters (US layout).
    memset(mTypedCharacters, 0, sizeof(mTypedCharacters));
    // Letters hold the consecutive codes 4 to 29, so code 4 gives 'a' or 'A' and code 29 gives 'z'
    // or 'Z'.
    for(int i = 0; i < 26; i++)
    {
        mTypedCharacters[4 + i][0] = static_cast<char>('a' + i);
        mTypedCharacters[4 + i][1] = static_cast<char>('A' + i);
    }
    // Ordered by the keys 1 to 9 at codes 30 to 38: code 31 types '2', or '@' with Shift. The 0
    // key comes after 9, at 39, and is taken from cxTypedKeys.
    const char* shiftedDigits = "!@#$%^&*(";
    for(int i = 0; i < 9; i++)
    {
        mTypedCharacters[30 + i][0] = static_cast<char>('1' + i);
        mTypedCharacters[30 + i][1] = shiftedDigits[i];
    }
    for(const TypedKey& entry : cxTypedKeys)
    {
        mTypedCharacters[entry.mCode][0] = entry.mPlain;
        mTypedCharacters[entry.mCode][1] = entry.mShifted;
    }
    // A platform with a character table of its own types by that one.
    if(Platform().GetTypedCharacter)
    {
        // Each code is overwritten in both Shift states, so nothing of the US layout remains, the
        // marker values for Enter, Backspace and Escape included, unless the platform supplies
        // them as well.
        for(int i = 0; i < cxKeyCodeCount; i++)
            for(int shifted = 0; shifted < 2; shifted++)
                mTypedCharacters[i][shifted] = static_cast<char>(Platform().GetTypedCharacter(i, shifted != 0));
    }

    // Joystick events arrive only from opened joysticks.
    mJoysticksOpened = Platform().OpenJoysticks();
}

ControlManager::~ControlManager()
{
    delete mProfileList;
    delete mControlList;
    // The scratch state was never registered in the control list, so deleting the list does not
    // release it.
    free(mScratchState);
    delete mEventList;
    FreeNameTable(mKeyNames, mKeyNamesTotal);
    FreeNameTable(mMouseNames, mMouseNamesTotal);
    FreeNameTable(mJoystickNames, mJoystickNamesTotal);
    free(mControlImages);
    if(mJoysticksOpened > 0) Platform().CloseJoysticks();
}

ControlManager* ControlManager::Fetch() { return Global::Shared()->mControlManager; }

// ---- Controls -----------------------------------------------------------------------------
void ControlManager::SetupControls()
{
    for(const DefaultControl& entry : cxDefaultControls)
    {
        ControlState* state = entry.mDevice == Device::Mouse
                                  ? CreateControlWatchingMouse(entry.mPrimary, entry.mSecondary)
                                  : CreateControlWatchingKeyboard(entry.mPrimary, entry.mSecondary);
        // A state that could not be allocated arrives as null and is skipped, leaving that one
        // control unknown while the others still work.
        RegisterControl(entry.mName, state);
    }
}

void ControlManager::RegisterControl(const char* name, ControlState* state)
{
    if(!name || !state) return;
    // From here the list owns the state and releases it through FreeThis, so the state must come
    // from the allocator BootControl uses.
    mControlList->AddElementAsTail(name, state, &FreeThis);
}

ControlState* ControlManager::GetControlState(const char* name)
{
    ControlState* state = name ? static_cast<ControlState*>(mControlList->GetElementByName(name)) : nullptr;
    if(state) return state;
    // Cleared at each miss, so nothing a caller wrote into it carries over to the next unknown
    // name. All misses share this one object, so its pointer should not be kept.
    if(mScratchState) memset(static_cast<void*>(mScratchState), 0, sizeof(ControlState));
    return mScratchState;
}

bool ControlManager::IsDown(const char* name)
{
    ControlState* state = GetControlState(name);
    return state && state->mIsDown;
}

bool ControlManager::IsFirstPress(const char* name)
{
    ControlState* state = GetControlState(name);
    return state && state->mIsFirstPress;
}

bool ControlManager::IsFirstRelease(const char* name)
{
    ControlState* state = GetControlState(name);
    return state && state->mIsFirstRelease;
}

bool ControlManager::IsAnyKeyPressed() { return mAnyKeyPressed; }

// Reads the snapshot taken by the last Update that read the keyboard. Unlike the any-key flag, it
// also counts the window-switching keys and stays true for as long as a key is held.
bool ControlManager::IsAnyKeyDown()
{
    for(uint8_t down : mKeyState)
        if(down) return true;
    return false;
}

// Gives the codes of the latest press only; after PostUpdate all three are -1 until another press
// is reported.
void ControlManager::GetKeyPressCodes(int& key, int& mouse, int& joystick)
{
    key = mLastPressKey;
    mouse = mLastPressMouse;
    joystick = mLastPressJoystick;
}

// Waiting changes are dropped too, or a press queued behind the current state would surface on the
// next tick. A key still held does not bring its control back by itself, since Update works from
// events and not from the keyboard snapshot.
void ControlManager::BlankControls()
{
    ControlState* state = static_cast<ControlState*>(mControlList->PushIterator());
    while(state)
    {
        state->mIsFirstPress = 0;
        state->mIsFirstRelease = 0;
        state->mIsDown = 0;
        state->mHasReleased = 0;
        state->mPendingCount = 0;
        state = static_cast<ControlState*>(mControlList->AutoIterate());
    }
}

// The caller owns the returned list. Its states are separate copies of bindings and press state
// alike, so later changes on either side do not reach the other.
AmberLinkedList* ControlManager::CopyControlList()
{
    AmberLinkedList* copy = new AmberLinkedList(true);
    copy->SetCaseSensitivity(true);
    for(int i = 0; i < mControlList->GetListSize(); i++)
    {
        ControlState* state = static_cast<ControlState*>(mControlList->GetElementBySlot(i));
        ControlState* duplicate = BootControl();
        if(!state || !duplicate) continue;
        memcpy(duplicate, state, sizeof(ControlState));
        copy->AddElementAsTail(mControlList->GetNameOfElementBySlot(i), duplicate, &FreeThis);
    }
    return copy;
}

// ---- Mouse --------------------------------------------------------------------------------
void ControlManager::GetMouseCoords(int& x, int& y, int& z)
{
    x = mMouseX;
    y = mMouseY;
    z = mMouseZ;
}

void ControlManager::GetMouseCoordsF(float& x, float& y, float& z)
{
    x = static_cast<float>(mMouseX);
    y = static_cast<float>(mMouseY);
    z = static_cast<float>(mMouseZ);
}

// Window pixels to canvas coordinates through the letterbox the window's
// size gives the canvas.
void ControlManager::NormalizeMouse(float& x, float& y)
{
    DisplayManager::LetterboxOffsets();
    DisplayManager::NormalizeMouse(x, y);
}

void ControlManager::SetMouseCoordsByDisplay(int x, int y, int z)
{
    // While the display holds the mouse locked, positions stay in window pixels.
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    DisplayManager* display = DisplayManager::Fetch();
    // With no display manager the position is normalized as if the mouse were unlocked.
    if(!display || !display->IsMouseLocked()) NormalizeMouse(fx, fy);
    // The conversion cuts off the fraction, so 99.8 becomes 99.
    mMouseX = static_cast<int>(fx);
    mMouseY = static_cast<int>(fy);
    if(z != cxKeepMouseZ) mMouseZ = z;
}

void ControlManager::SetMouseCoordsByCanvas(int x, int y, int z)
{
    mMouseX = x;
    mMouseY = y;
    // The mouse lock moves the pointer every tick and keeps the wheel.
    if(z != cxKeepMouseZ) mMouseZ = z;
}

void ControlManager::SetMouseZRelative(int dz) { mMouseZ += dz; }

void ControlManager::RefreshMousePosition()
{
    int x = 0, y = 0;
    // When the platform has no position to give, the last known one stays. The wheel value is not
    // touched either way.
    if(!Platform().GetMousePosition(&x, &y)) return;
    mMouseX = x;
    mMouseY = y;
}

// ---- Events -------------------------------------------------------------------------------
namespace
{
// Adds one event to the end of the queue, which owns it until Update clears the list. Events share
// the name "X" because they are read in order and not looked up by name. If memory runs out the
// event is dropped.
void AppendEvent(AmberLinkedList* list, bool press, int key, int mouse, int joystick, int value, bool paired = false)
{
    SetMemoryData(__FILE__, __LINE__);
    InputEventPack* pack = reinterpret_cast<InputEventPack*>(quilmemoryalloc(sizeof(InputEventPack)));
    if(!pack) return;
    memset(pack, 0, sizeof(InputEventPack));
    pack->mIsPress = press ? 1 : 0;
    pack->mKey = key;
    pack->mMouse = mouse;
    pack->mJoystick = joystick;
    pack->mAxisValue = value;
    pack->mPairedWithPrevious = paired ? 1 : 0;
    list->AddElementAsTail("X", pack, &FreeThis);
}
}

// Every press and release of the tick is kept in order for text entry,
// a key press with what it types by the Shift keys down at that moment;
// the typed-character buffer takes its character from the same record.
void ControlManager::RecordTickInput(bool press, int key, int mouse, int joystick)
{
    TickInputPack input;
    input.mIsPress = press;
    input.mKey = key;
    input.mMouse = mouse;
    input.mJoystick = joystick;
    // Read before the mask changes below, so an event is judged by the Shift keys that were down
    // before it.
    input.mShiftHeld = IsShiftHeld();
    if(press)
    {
        input.mPlainCharacter = GetTypedCharacter(key, false);
        input.mShiftedCharacter = GetTypedCharacter(key, true);
        input.mCharacter = input.mShiftHeld ? input.mShiftedCharacter : input.mPlainCharacter;
    }
    mInputs.push_back(input);
    AppendTypedCharacter(mInputs.back());

    // Each Shift key has its own bit, so with both down the mask is 3, and releasing the left one
    // leaves 2, which still counts as held. Other keys give 0 and change nothing.
    const uint8_t bit = ShiftKeyBit(key);
    if(press) mShiftKeysDown |= bit;
    else mShiftKeysDown &= static_cast<uint8_t>(~bit);
}

// The last press codes and the any-key flag change at once, while controls wait for Update to read
// the queued event.
void ControlManager::InformOfPress(int key, int mouse, int joy)
{
    mLastPressKey = key;
    mLastPressMouse = mouse;
    mLastPressJoystick = joy;
    if(!IsWindowSwitchKey(key)) mAnyKeyPressed = true;
    AppendEvent(mEventList, true, key, mouse, joy, 0);
    RecordTickInput(true, key, mouse, joy);
}

void ControlManager::InformOfRelease(int key, int mouse, int joy)
{
    AppendEvent(mEventList, false, key, mouse, joy, 0);
    RecordTickInput(false, key, mouse, joy);
}

// Joystick axes reach controls through the event queue only. No tick input is recorded for them,
// so text entry does not see axis movement.
void ControlManager::InformOfJoyAxis(int axis, int value)
{
    if(value >= -cxJoyAxisDeadZone && value <= cxJoyAxisDeadZone) value = cxJoyAxisCentred;
    // Codes go up in steps of two per axis. ResolveCode adds 10 per stick and 2 per axis digit, so
    // the axes of successive sticks must be numbered five apart here: stick 1, axis 0 is base +
    // 10, which is axis 5.
    int code = cxJoyAxisBase + 2 * axis;
    // The negative direction is the same code negated, so each direction can be bound separately.
    if(value < -600) code = -code;

    mLastPressKey = cxNotFromDevice;
    mLastPressMouse = cxNotFromDevice;
    mLastPressJoystick = code;
    if(value >= 1200 || value <= -1200) mAnyKeyPressed = true;

    // The direction pushed, then the release of the opposite direction.
    AppendEvent(mEventList, true, cxNotFromDevice, cxNotFromDevice, code, value);
    // The pairing protects a control bound to both directions of an axis. It takes the push from
    // the first event and skips this one; otherwise the release would undo the push at once. For a
    // centred axis both events carry a release, so either direction lets go.
    AppendEvent(mEventList, false, cxNotFromDevice, cxNotFromDevice, -code, cxJoyAxisCentred, true);
}

// Whether an event concerns a control, and the state it gives it.
bool ControlManager::DecideFromEvent(const ControlState* state, const InputEventPack* event, bool& isDown)
{
    // The first device field in use settles which bindings are compared, in the order key, mouse,
    // joystick. A false result means the event does not concern this control and isDown is left as
    // it was.
    if(event->mKey != cxNotFromDevice)
    {
        if(!MatchesBinding(event->mKey, state->mWatchKeyPri, state->mWatchKeySec)) return false;
        isDown = event->mIsPress != 0;
        return true;
    }
    if(event->mMouse != cxNotFromDevice)
    {
        if(!MatchesBinding(event->mMouse, state->mWatchMousePri, state->mWatchMouseSec)) return false;
        isDown = event->mIsPress != 0;
        return true;
    }
    int code = event->mJoystick;
    // Codes from 0 up to the axis base are joystick buttons and follow the press flag as keys do;
    // axis codes lie beyond that range on either side of zero.
    if(code >= 0 && code < cxJoyAxisBase)
    {
        if(!MatchesBinding(code, state->mWatchJoyPri, state->mWatchJoySec)) return false;
        isDown = event->mIsPress != 0;
        return true;
    }
    // This test must come before the comparison below, where an unbound code would equal a binding
    // that is itself empty.
    if(code == cxUnboundCode || code == cxNotFromDevice) return false;
    // Compared directly because MatchesBinding refuses negative codes, and those are valid here
    // for the negative direction of an axis.
    if(code != state->mWatchJoyPri && code != state->mWatchJoySec) return false;
    int value = event->mAxisValue;
    if(value == cxJoyAxisCentred || value == -cxJoyAxisCentred)
    {
        isDown = false;
        return true;
    }
    // The sign of the value must agree with that of the code for the control to go down. A
    // mismatch falls through and leaves the control as it is.
    if((value < -cxJoyAxisCentred && code < 0) || (value > cxJoyAxisCentred && code > 0))
    {
        isDown = true;
        return true;
    }
    return false;
}

// Moves one control to its decided state. Update calls it at most once per control and tick, after
// clearing the first-press and first-release flags, so those two last a single tick.
void ControlManager::ApplyDecision(ControlState* state, bool isDown)
{
    if(isDown)
    {
        mAnyControlDown = true;
        state->mHasReleased = 0;
        if(state->mIsDown)
        {
            // Counts repeated down decisions, not ticks: the first press gives 0, a further press
            // event in a later tick gives 1, and the release sets -1. Ticks without an event leave
            // it unchanged.
            state->mPressCounter++;
        }
        else
        {
            state->mIsFirstPress = 1;
            state->mPressCounter = 0;
        }
    }
    else if(state->mIsDown)
    {
        state->mIsFirstRelease = 1;
        state->mPressCounter = -1;
        state->mHasReleased = 1;
    }
    state->mIsDown = isDown ? 1 : 0;
}

void ControlManager::Update(int readKeyboard, int flag)
{
    // The option is read from the options manager; without one the lines
    // stay off (and the push still pairs with the pop below).
    if(OptionsManager::Fetch()) DebugManager::PushPrint("Debug_ControlManager", "[ControlManager Begin Update]\n");
    else DebugManager::PushPrint(false, "[ControlManager Begin Update]\n");

    if(readKeyboard)
    {
        // Cleared first, so keys read as up when the platform returns no state or covers fewer
        // codes than the table.
        memset(mKeyState, 0, sizeof(mKeyState));
        int count = 0;
        const uint8_t* state = Platform().GetKeyboardState(&count);
        if(state)
        {
            if(count > cxKeyCodeCount) count = cxKeyCodeCount;
            for(int i = 0; i < count; i++) mKeyState[i] = state[i] ? 1 : 0;
        }
    }
    else if(flag)
    {
        mAnyKeyPressed = true;
    }
    else
    {
        mThirdTickFlag = true;
    }

    // Each control goes through the states its events give it one tick at a
    // time: the first change of the tick is applied now, the later ones (a
    // release after a press in the same tick) wait for the following ticks,
    // behind any still waiting from before.
    DebugManager::Print("Begin iteration of %i controls\n", mControlList->GetListSize());
    ControlState* state = static_cast<ControlState*>(mControlList->PushIterator());
    while(state)
    {
        StateSequence sequence;
        // Changes still waiting from earlier ticks go in ahead of the new events, which keeps them
        // in the order they happened.
        for(int i = 0; i < state->mPendingCount; i++) sequence.Push(state->mPending[i] != 0);
        bool previousConcerned = false;
        InputEventPack* event = static_cast<InputEventPack*>(mEventList->PushIterator());
        while(event)
        {
            bool result = false;
            bool concerned =
                !(event->mPairedWithPrevious && previousConcerned) && DecideFromEvent(state, event, result);
            // Remembered per control, since the same pair of events may concern one control by its
            // first half and another only by its second.
            previousConcerned = concerned;
            if(concerned) sequence.Push(result);
            event = static_cast<InputEventPack*>(mEventList->AutoIterate());
        }

        state->mIsFirstPress = 0;
        state->mIsFirstRelease = 0;
        state->mPendingCount = 0;
        // A release of a control that is up changes nothing and need not
        // hold back what follows it.
        int first = (sequence.mCount > 1 && !state->mIsDown && sequence.mStates[0] == 0) ? 1 : 0;
        if(sequence.mCount > first)
        {
            // A press and release within one tick give the sequence 1, 0. This tick applies the 1
            // and reports a first press, the 0 waits, and the next tick applies it as a first
            // release. As one state is used up here, the rest fit into mPending.
            ApplyDecision(state, sequence.mStates[first] != 0);
            for(int i = first + 1; i < sequence.mCount; i++)
                state->mPending[state->mPendingCount++] = sequence.mStates[i];
        }
        DebugManager::Print("State of %s is %i\n", mControlList->GetIteratorName(), state->mIsDown);
        state = static_cast<ControlState*>(mControlList->AutoIterate());
    }

    // Cleared only after the loop, because each event has to be offered to all controls.
    mEventList->ClearList();

    // This tick's inputs: the ones handed on, then the new ones.
    mInputs.erase(mInputs.begin(), mInputs.begin() + static_cast<std::ptrdiff_t>(mTickInputCount));
    // Whatever is left now belongs to this tick. With three old inputs and two that arrived since,
    // the erase removes three and the count becomes 2.
    mTickInputCount = mInputs.size();
    DebugManager::PopPrint("[ControlManager Complete Update]\n");
}

// Does the same work as a normal tick that reads the keyboard; the argument has no influence.
void ControlManager::UpdatePaused(bool) { Update(true, false); }

void ControlManager::CheckHotkeys()
{
    if(!IsFirstPress("ToggleFullscreen")) return;
    if(DisplayManager::Fetch()) DisplayManager::Fetch()->FlipFullscreen();
    // Clears the press once it has been acted on, so nothing later in the tick reacts to it again,
    // and no control stays down across the change of display mode.
    BlankControls();
}

// Call this after the tick's readers have finished and before the next events are reported, as a
// press reported earlier would lose its any-key flag and its codes. First-press and first-release
// flags are not reset here but at the start of the next Update.
void ControlManager::PostUpdate()
{
    mAnyKeyPressed = false;
    mAnyControlDown = false;
    mThirdTickFlag = false;
    mLastPressKey = -1;
    mLastPressMouse = -1;
    mLastPressJoystick = -1;
}

void ControlManager::NullifyStateData() {}

bool ControlManager::IsJoystickActive(int) { return false; }

// ---- Names and typed characters -----------------------------------------------------------
const char* ControlManager::GetNameOfKeyIndex(int index)
{
    // The returned text belongs to the manager and must not be freed by the caller.
    if(index < 0 || index >= mKeyNamesTotal) return nullptr;
    return mKeyNames[index];
}

namespace
{
// The first binding that falls inside its name table wins, in the order key, mouse, joystick.
// Empty bindings and negative axis codes fail each range test, so a control with nothing else
// bound gets null.
const char* NameOfBinding(int key, int mouse, int joystick, char** keys, int keyTotal, char** mice, int mouseTotal,
                          char** sticks, int stickTotal)
{
    if(key >= 0 && key < keyTotal) return keys[key];
    if(mouse >= 0 && mouse < mouseTotal) return mice[mouse];
    if(joystick >= 0 && joystick < stickTotal) return sticks[joystick];
    return nullptr;
}
}

const char* ControlManager::GetNameOfKeyPrimary(const char* control)
{
    ControlState* state = control ? static_cast<ControlState*>(mControlList->GetElementByName(control)) : nullptr;
    if(!state) return nullptr;
    return NameOfBinding(state->mWatchKeyPri, state->mWatchMousePri, state->mWatchJoyPri, mKeyNames, mKeyNamesTotal,
                         mMouseNames, mMouseNamesTotal, mJoystickNames, mJoystickNamesTotal);
}

const char* ControlManager::GetNameOfKeySecondary(const char* control)
{
    ControlState* state = control ? static_cast<ControlState*>(mControlList->GetElementByName(control)) : nullptr;
    if(!state) return nullptr;
    return NameOfBinding(state->mWatchKeySec, state->mWatchMouseSec, state->mWatchJoySec, mKeyNames, mKeyNamesTotal,
                         mMouseNames, mMouseNamesTotal, mJoystickNames, mJoystickNamesTotal);
}

char ControlManager::GetTypedCharacter(int key, bool shifted)
{
    // A result of 0 means the key types nothing, both for codes outside the table and for keys
    // without a character.
    if(key < 0 || key >= cxKeyCodeCount) return 0;
    return mTypedCharacters[key][shifted ? 1 : 0];
}

int ControlManager::PopKeyboardInputBuffer()
{
    if(mTypedCount == 0) return 0;
    // Going through unsigned char keeps the markers positive: where char is signed, 254 would
    // otherwise come out as -2. It also leaves 0 free to mean an empty buffer.
    const int character = static_cast<unsigned char>(mTypedBuffer[mTypedHead]);
    mTypedHead = (mTypedHead + 1) % cxMaxTypedCharacters;
    mTypedCount--;
    return character;
}

// Resetting the positions is enough, since characters left in the array cannot be reached without
// a count.
void ControlManager::ClearInputBuffer() { mTypedHead = mTypedCount = 0; }

// Past the buffer's size the oldest character goes.
void ControlManager::AppendTypedCharacter(const TickInputPack& input)
{
    if(!input.mCharacter) return;
    if(mTypedCount == cxMaxTypedCharacters)
    {
        // Moving the head forward frees the slot of the oldest character, and the new one is then
        // written there.
        mTypedHead = (mTypedHead + 1) % cxMaxTypedCharacters;
        mTypedCount--;
    }
    // The remainder wraps the write position round to the front: in a ring of four with head 3 and
    // two characters, the next goes to (3 + 2) % 4 = 1.
    mTypedBuffer[(mTypedHead + mTypedCount) % cxMaxTypedCharacters] = input.mCharacter;
    mTypedCount++;
}

const TickInputPack* ControlManager::GetTickInput(int index) const
{
    if(index < 0 || index >= GetTickInputCount()) return nullptr;
    // The pointer leads into a vector, so it holds only until an input is added or removed. Copy
    // the entry if it is needed beyond that.
    return &mInputs[static_cast<size_t>(index)];
}

// The handed-on inputs stay where they are, between this tick's and the
// ones that arrived since, so that two entries handing on in one tick keep
// them in arrival order.
void ControlManager::CarryTickInputs(int from, const char* dropped)
{
    // A negative index hands on all of this tick's inputs, and one at or past the end hands on
    // none.
    const size_t start = from < 0 ? 0 : static_cast<size_t>(from);
    if(start >= mTickInputCount) return;
    auto first = mInputs.begin() + static_cast<std::ptrdiff_t>(start);
    auto last = mInputs.begin() + static_cast<std::ptrdiff_t>(mTickInputCount);
    if(dropped)
    {
        // Only presses of the named control are taken out; its releases still pass on. The
        // remaining inputs keep their order.
        auto kept = std::remove_if(first, last, [this, dropped](const TickInputPack& input) {
            return input.mIsPress && IsInputOfControl(input, dropped);
        });
        // The erased range ends at the tick's old limit, so inputs that arrived after it survive.
        mInputs.erase(kept, last);
    }
    // Lowering the count is what hands the inputs on, because Update erases only that many from
    // the front. With five inputs and a start of 3, the next Update removes three and begins its
    // tick with the other two.
    mTickInputCount = start;
}

// Follows the same device order as DecideFromEvent but turns away axis codes, as recorded inputs
// come from keys and buttons.
bool ControlManager::IsInputOfControl(const TickInputPack& input, const char* control)
{
    const ControlState* state = control ? static_cast<ControlState*>(mControlList->GetElementByName(control)) : nullptr;
    if(!state) return false;
    if(input.mKey != cxNotFromDevice) return MatchesBinding(input.mKey, state->mWatchKeyPri, state->mWatchKeySec);
    if(input.mMouse != cxNotFromDevice)
        return MatchesBinding(input.mMouse, state->mWatchMousePri, state->mWatchMouseSec);
    return input.mJoystick >= 0 && input.mJoystick < cxJoyAxisBase &&
           MatchesBinding(input.mJoystick, state->mWatchJoyPri, state->mWatchJoySec);
}

// ---- Rebinding ----------------------------------------------------------------------------
int ControlManager::FindKeyByName(const char* name)
{
    // Names must match exactly, case included. The engine's replacements count here and not the
    // platform's names for those keys, so a binding says "Tilde"; if two keys share a name, the
    // lower code wins.
    for(int i = 0; i < mKeyNamesTotal; i++)
        if(mKeyNames[i] && strcmp(mKeyNames[i], name) == 0) return i;
    return -1;
}

void ControlManager::ResolveCode(const char* code, int& key, int& mouse, int& joystick)
{
    // At most one of the three is set below, so a text that is missing, "NULL" or not understood
    // leaves the binding empty.
    key = mouse = joystick = -1;
    if(!code) return;
    if(strcmp(code, "NULL") == 0) return;

    if(StartsWith(code, "KEY_"))
    {
        // "<name>_ARROW" names the same key as "<name>".
        char name[128];
        snprintf(name, sizeof(name), "%s", code + 4);
        // "_ARROW" is six characters long, so a longer name has something left after the cut:
        // "KEY_Up_ARROW" is first shortened to "Up_ARROW" and then to "Up".
        if(strlen(name) > 6)
        {
            char* arrow = strstr(name, "_ARROW");
            if(arrow) *arrow = '\0';
        }
        key = FindKeyByName(name);
        return;
    }

    if(StartsWith(code, "MOS")) return;

    size_t length = strlen(code);
    // Takes one or two digits: "JOYBTN7" gives 7 and "JOYBTN12" gives 1 * 10 + 2 = 12. Anything
    // else after the first digit falls through to the joystick warning.
    if(StartsWith(code, "JOYBTN") && length >= 7 && IsDigit(code[6]))
    {
        if(length == 7)
        {
            joystick = code[6] - '0';
            return;
        }
        if(IsDigit(code[7]))
        {
            joystick = (code[6] - '0') * 10 + (code[7] - '0');
            return;
        }
    }
    else if(StartsWith(code, "JOYSTK") && length >= 12 && IsDigit(code[7]) && IsDigit(code[9]))
    {
        // Stick, axis and direction. The positive direction is the code
        // itself and the negative one its negation, as axis events carry them.
        int value = cxJoyAxisBase + 10 * (code[7] - '0') + 2 * (code[9] - '0');
        // The characters between the digits are not examined. "JOYSTK_0_1_N" has stick 0 at index
        // 7, axis 1 at 9 and the direction at 11, so the value is base + 2 and the binding becomes
        // its negative.
        if(code[11] == 'P')
        {
            joystick = value;
            DebugManager::ForcePrint("Successfully bound %s to %i\n", code, joystick);
        }
        else if(code[11] == 'N')
        {
            joystick = -value;
            DebugManager::ForcePrint("Successfully bound %s to %i\n", code, joystick);
        }
        else
        {
            joystick = -value;
            DebugManager::ForcePrint("Warning, type %s should be P or N, assuming N for now.\n", code);
        }
        return;
    }

    if(StartsWith(code, "JOY"))
    {
        DebugManager::ForcePrint("Warning, type %s is not a valid Joystick type.\n", code);
        return;
    }
    DebugManager::ForcePrint("Warning, could not resolve control type %s\n", code);
}

void ControlManager::RebindControl(const char* control, const char* primary, const char* secondary)
{
    if(!control) return;
    // While a profile is being recorded the request is only written down and the live bindings
    // stay as they are. The control name is not checked until the profile is activated.
    if(mIsRecordingProfile)
    {
        if(!rRecordingProfile)
        {
            fprintf(stderr, "[ControlManager] Error storing control, no active profile\n");
            return;
        }
        // A missing binding is stored as the word "NULL", so each control takes exactly three
        // entries and ActivateProfile can step through them by threes. ResolveCode turns the word
        // back into an empty binding.
        const char* texts[3] = {control, primary ? primary : "NULL", secondary ? secondary : "NULL"};
        for(const char* text : texts) rRecordingProfile->AddElementAsTail("X", InitializeString("%s", text), &FreeThis);
        return;
    }

    ControlState* state = static_cast<ControlState*>(mControlList->GetElementByName(control));
    if(!state) return;
    int key, mouse, joystick;
    ResolveCode(primary, key, mouse, joystick);
    state->mWatchKeyPri = key;
    state->mWatchMousePri = mouse;
    state->mWatchJoyPri = joystick;
    ResolveCode(secondary, key, mouse, joystick);
    state->mWatchKeySec = key;
    state->mWatchMouseSec = mouse;
    state->mWatchJoySec = joystick;
    // The release of the old key no longer matches this control, so it could not end a press that
    // began under the old binding.
    state->ResetState();
}

// Takes codes already resolved and replaces one side only, leaving the other binding alone. It
// acts at once, even while a profile is being recorded.
void ControlManager::OverbindControl(const char* control, bool secondary, int key, int mouse, int joystick)
{
    ControlState* state = control ? static_cast<ControlState*>(mControlList->GetElementByName(control)) : nullptr;
    if(!state) return;
    if(secondary)
    {
        state->mWatchKeySec = key;
        state->mWatchMouseSec = mouse;
        state->mWatchJoySec = joystick;
    }
    else
    {
        state->mWatchKeyPri = key;
        state->mWatchMousePri = mouse;
        state->mWatchJoyPri = joystick;
    }
    state->ResetState();
}

// ---- Profiles -----------------------------------------------------------------------------
void ControlManager::RegisterProfile(const char* name)
{
    // Ends any recording in progress first. A null name therefore just stops recording, and
    // otherwise later RebindControl calls go to the new profile until PopProfileStack.
    PopProfileStack();
    if(!name) return;
    AmberLinkedList* profile = new AmberLinkedList(true);
    mProfileList->AddElementAsTail(name, profile, &AmberLinkedList::DeleteThis);
    rRecordingProfile = profile;
    mIsRecordingProfile = true;
}

void ControlManager::PopProfileStack()
{
    // The finished profile stays in mProfileList, which owns it; only the borrowed pointer to it
    // is dropped.
    mIsRecordingProfile = false;
    rRecordingProfile = nullptr;
}

void ControlManager::ActivateProfile(const char* name)
{
    AmberLinkedList* profile = name ? static_cast<AmberLinkedList*>(mProfileList->GetElementByName(name)) : nullptr;
    if(!profile) return;
    // Counted first: activating the profile being recorded appends to it.
    int triples = profile->GetListSize() / 3;
    for(int i = 0; i < triples; i++)
    {
        // Each group of three holds the control, its primary and its secondary text. With seven
        // entries the division gives two groups and the seventh is ignored.
        const char* control = static_cast<const char*>(profile->GetElementBySlot(i * 3 + 0));
        const char* primary = static_cast<const char*>(profile->GetElementBySlot(i * 3 + 1));
        const char* secondary = static_cast<const char*>(profile->GetElementBySlot(i * 3 + 2));
        RebindControl(control, primary, secondary);
    }
}

// ---- Control images -----------------------------------------------------------------------
void ControlManager::AllocateImages(int count)
{
    // The old table goes first, so after a refused count or a failed allocation there are no slots
    // at all and not the previous ones.
    free(mControlImages);
    mControlImages = nullptr;
    mControlImagesTotal = 0;
    // The count is widened before the multiplication so that the product cannot wrap round and
    // slip past the limit.
    if(count < 1 || static_cast<unsigned long long>(count) * sizeof(ControlImagePack) > UINT_MAX) return;
    SetMemoryData(__FILE__, __LINE__);
    mControlImages =
        reinterpret_cast<ControlImagePack*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(ControlImagePack)));
    if(!mControlImages) return;
    mControlImagesTotal = count;
    for(int i = 0; i < count; i++) mControlImages[i].Initialize();
}

// Bitmaps are not kept in the data library yet: every image lookup answers
// null until they are.
AmberBitmap* ControlManager::LookUpImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && path ? library->GetBitmap(path) : nullptr;
}

void ControlManager::SetErrorImage(const char* path) { rControlErrorImage = LookUpImage(path); }

void ControlManager::SetImage(int slot, int key, int mouse, int joystick, const char* path)
{
    // Slots exist only after AllocateImages, so calls made before it, or with an index outside the
    // table, have no effect.
    if(slot < 0 || slot >= mControlImagesTotal) return;
    mControlImages[slot].mKey = key;
    mControlImages[slot].mMouse = mouse;
    mControlImages[slot].mJoystick = joystick;
    mControlImages[slot].rImage = LookUpImage(path);
}

int ControlManager::GetControlImageSlot(const char* control)
{
    ControlState* state = control ? static_cast<ControlState*>(mControlList->GetElementByName(control)) : nullptr;
    if(!state) return -1;
    for(int i = 0; i < mControlImagesTotal; i++)
    {
        const ControlImagePack& pack = mControlImages[i];
        // All three primary codes must agree, the empty ones included; secondary bindings play no
        // part. A control on key 29 alone needs a slot with key 29 and the same empty mouse and
        // joystick codes. If several slots fit, the lowest is used.
        if(pack.mKey == state->mWatchKeyPri && pack.mMouse == state->mWatchMousePri &&
           pack.mJoystick == state->mWatchJoyPri)
            return i;
    }
    return -1;
}

AmberBitmap* ControlManager::ResolveControlImage(const char* control)
{
    int slot = GetControlImageSlot(control);
    // The error image answers for an unknown control or one without a matching slot. A slot that
    // is found answers with its own image, even when that is null.
    if(slot < 0) return rControlErrorImage;
    return mControlImages[slot].rImage;
}
