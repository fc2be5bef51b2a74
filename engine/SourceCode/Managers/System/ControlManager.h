// Named controls fed by keyboard, mouse and joystick input, their rebinding
// from code strings, recorded rebinding profiles and the control images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct lua_State;
class AmberLinkedList;
class AmberBitmap;

// Code of an unbound binding, and of a device an event does not come from.
constexpr int cxUnboundCode = -1;
constexpr int cxNotFromDevice = -2;
// A mouse z of this value keeps the current wheel value.
constexpr int cxKeepMouseZ = -700;
// Axis values within this distance of the centre count as centred.
constexpr int cxJoyAxisDeadZone = 1499;
// The value that stands for a centred axis.
constexpr int cxJoyAxisCentred = 128;
// Joystick codes from this value up (or its negation down) are axis directions.
constexpr int cxJoyAxisBase = 100;
constexpr int cxKeyCodeCount = 512;
constexpr int cxMouseNameCount = 10;
// The most state changes a control keeps for later ticks.
constexpr int cxMaxPendingStates = 7;
// The most typed characters the input buffer keeps for its readers; past
// it the oldest go.
constexpr int cxMaxTypedCharacters = 256;
// What the typed-character table gives the keys that edit rather than type.
constexpr char cxTypedEscape = static_cast<char>(253);
constexpr char cxTypedReturn = static_cast<char>(254);
constexpr char cxTypedBackspace = static_cast<char>(255);
// Key codes of Caps Lock and the two Shift keys.
constexpr int cxCapsLockKey = 57;
constexpr int cxLeftShiftKey = 225;
constexpr int cxRightShiftKey = 229;

// One named control.
// Where a control's presses stand: what its bindings leave alone.
struct ControlPresses
{
    uint8_t mIsFirstPress = 0;
    uint8_t mIsFirstRelease = 0;
    uint8_t mIsDown = 0;
    int32_t mPressCounter = -1; // 0 when it goes down, +1 per further press while down, -1 when up
    uint8_t mHasReleased = 0;
    // States that later events of past ticks left the control in, oldest
    // first, applied one a tick: a tap within one tick reads down for one
    // tick and up on the next, and the release is never lost.
    uint8_t mPendingCount = 0;
    uint8_t mPending[cxMaxPendingStates] = {};
};

// A control: the codes it watches (-1: none) and its presses.
struct ControlState : ControlPresses
{
    int32_t mWatchKeyPri = -1;
    int32_t mWatchKeySec = -1;
    int32_t mWatchMousePri = -1;
    int32_t mWatchMouseSec = -1;
    int32_t mWatchJoyPri = -1;
    int32_t mWatchJoySec = -1;

    // The presses back to a fresh control's; the bindings stay.
    void ResetState() { static_cast<ControlPresses&>(*this) = ControlPresses(); }
};

// One input event of the current tick.
struct InputEventPack
{
    uint8_t mIsPress;
    int32_t mKey, mMouse, mJoystick;
    int32_t mAxisValue;
    // Set on the release of the opposite direction that follows an axis
    // press: a control bound to both directions follows the press alone.
    uint8_t mPairedWithPrevious;
};

// One press or release of a key, mouse button or joystick button as text
// entry reads it: every one of a tick, in the order they arrived, however
// many arrive between two ticks. A key press carries what it types, looked
// up once as it arrives, so that its readers never ask the table again.
struct TickInputPack
{
    bool mIsPress = false;
    int32_t mKey = cxNotFromDevice;
    int32_t mMouse = cxNotFromDevice;
    int32_t mJoystick = cxNotFromDevice;
    bool mShiftHeld = false;    // a Shift key was down when it arrived
    char mCharacter = 0;        // what a key press types, Shift as it stood (0: nothing)
    char mPlainCharacter = 0;   // what the key types without Shift
    char mShiftedCharacter = 0; // and with it
};

// One control button image.
struct ControlImagePack
{
    int32_t mKey = -1;
    int32_t mMouse = -1;
    int32_t mJoystick = -1;
    AmberBitmap* rImage = nullptr;
    void Initialize();
};

// One key press reaches its readers three ways, each with its own queue:
// - the named controls ("Up", "Enter"; IsDown, IsFirstPress, IsFirstRelease):
//   every mode reads them once a tick; Update settles them from the event
//   list of the presses and releases that arrived since the last tick;
// - the tick's inputs (GetTickInput, ForEachTickKeyPress, CarryTickInputs):
//   one record per press and release in arrival order, with the characters
//   it types and the Shift state; text entry (the string entry box, the
//   name entries of the menus and the novel) reads them, and hands what it
//   leaves on to the next tick; the words typed on the menus (the treasure
//   word, the title's words) read them too, by the character without Shift;
// - the typed-character buffer (PopKeyboardInputBuffer): the character each
//   record types, appended as the record is made and kept until popped; the
//   virtual console and the zone editor's renaming read it.
// The codes of the tick's last press (GetKeyPressCodes) are for the
// rebinding screens.
class ControlManager
{
public:
    ControlManager();
    ~ControlManager();
    ControlManager(const ControlManager&) = delete;
    ControlManager& operator=(const ControlManager&) = delete;
    static ControlManager* Fetch();

    // Control states.
    static ControlState* BootControl();
    static ControlState* CreateControlWatchingKeyboard(int primary, int secondary);
    static ControlState* CreateControlWatchingMouse(int primary, int secondary);
    static ControlState* CreateControlWatchingJoystick(int primary, int secondary);

    void SetupControls();
    void RegisterControl(const char* name, ControlState* state);
    ControlState* GetControlState(const char* name);
    bool IsDown(const char* name);
    bool IsFirstPress(const char* name);
    bool IsFirstRelease(const char* name);
    bool IsAnyKeyPressed();
    bool IsAnyKeyDown();
    void GetKeyPressCodes(int& key, int& mouse, int& joystick);
    void BlankControls();
    AmberLinkedList* CopyControlList();
    AmberLinkedList* GetControlList() { return mControlList; }

    // Flags that scripts and screens store; nothing else reads them.
    void SetEnabledState(bool flag) { mIsEnabled = flag; }
    bool GetEnabledState() { return mIsEnabled; }
    void SetShiftFlag(bool flag) { mShiftFlag = flag; }

    // Mouse, in canvas coordinates.
    void GetMouseCoords(int& x, int& y, int& z);
    void GetMouseCoordsF(float& x, float& y, float& z);
    void SetMouseCoordsByDisplay(int x, int y, int z);
    void SetMouseCoordsByCanvas(int x, int y, int z);
    void SetMouseZRelative(int dz);
    void RefreshMousePosition();

    // Device events; -2 stands for the devices an event does not come from.
    void InformOfPress(int key, int mouse, int joy);
    void InformOfRelease(int key, int mouse, int joy);
    void InformOfJoyAxis(int axis, int value);

    // Once per logic tick.
    void Update(int readKeyboard, int flag);
    void UpdatePaused(bool ignored);
    void CheckHotkeys();
    void PostUpdate();
    void NullifyStateData();
    bool IsJoystickActive(int code);

    // Names and typed characters.
    const char* GetNameOfKeyIndex(int index);
    const char* GetNameOfKeyPrimary(const char* control);
    const char* GetNameOfKeySecondary(const char* control);
    char GetTypedCharacter(int key, bool shifted);
    int PopKeyboardInputBuffer();
    void ClearInputBuffer();

    // This tick's presses and releases, oldest first: those handed on from
    // the last tick, then those that arrived since.
    int GetTickInputCount() const { return static_cast<int>(mTickInputCount); }
    const TickInputPack* GetTickInput(int index) const;
    // Hands this tick's inputs from index on to the next tick, ahead of
    // those that arrive meanwhile, all but the presses of the control
    // dropped (none when null): an entry completed by Enter leaves what was
    // typed after it to whoever reads next.
    void CarryTickInputs(int from, const char* dropped = nullptr);
    // Calls visit(input) with each key press of this tick, oldest first,
    // until it returns false: how a text entry takes every key typed since
    // the last tick, however many there were.
    template <typename Visit>
    void ForEachTickKeyPress(Visit visit) const
    {
        for(size_t i = 0; i < mTickInputCount; i++)
            if(mInputs[i].mIsPress && mInputs[i].mKey >= 0 && !visit(mInputs[i])) return;
    }
    // Whether an input is a press or release of one of the control's
    // keys, mouse buttons or joystick buttons.
    bool IsInputOfControl(const TickInputPack& input, const char* control);
    // Whether a Shift key is down, by the key events so far.
    bool IsShiftHeld() const { return mShiftKeysDown != 0; }

    // Rebinding and profiles.
    void ResolveCode(const char* code, int& key, int& mouse, int& joystick);
    void RebindControl(const char* control, const char* primary, const char* secondary);
    void OverbindControl(const char* control, bool secondary, int key, int mouse, int joystick);
    void RegisterProfile(const char* name);
    void PopProfileStack();
    void ActivateProfile(const char* name);
    bool IsRecordingProfile() { return mIsRecordingProfile; }
    AmberLinkedList* GetProfileList() { return mProfileList; }

    // Control images.
    void AllocateImages(int count);
    int GetImageCount() { return mControlImagesTotal; }
    void SetErrorImage(const char* path);
    void SetImage(int slot, int key, int mouse, int joystick, const char* path);
    // Slot of the first image pack whose codes equal the control's primary
    // codes; -1 when none does or the control is unknown.
    int GetControlImageSlot(const char* control);
    AmberBitmap* ResolveControlImage(const char* control);

    static void HookToLuaState(lua_State* L);

private:
    static bool DecideFromEvent(const ControlState* state, const InputEventPack* event, bool& isDown);
    void ApplyDecision(ControlState* state, bool isDown);
    static void NormalizeMouse(float& x, float& y);
    static AmberBitmap* LookUpImage(const char* path);
    int FindKeyByName(const char* name);
    void AppendTypedCharacter(const TickInputPack& input);
    void RecordTickInput(bool press, int key, int mouse, int joystick);

    bool mIsEnabled = true;
    bool mIsRecordingProfile = false;
    AmberLinkedList* rRecordingProfile = nullptr;
    AmberLinkedList* mProfileList;

    bool mAnyKeyPressed = false;
    bool mAnyControlDown = false;
    bool mThirdTickFlag = false;
    int32_t mLastPressKey = 0;
    int32_t mLastPressMouse = 0;
    int32_t mLastPressJoystick = 0;

    uint8_t mKeyState[cxKeyCodeCount] = {};
    AmberLinkedList* mControlList;
    ControlState* mScratchState = nullptr;
    AmberLinkedList* mEventList;

    int32_t mMouseX = -100;
    int32_t mMouseY = -100;
    int32_t mMouseZ = -100;

    int32_t mJoysticksOpened = 0;

    int32_t mKeyNamesTotal = 0;
    char** mKeyNames = nullptr;
    int32_t mMouseNamesTotal = 0;
    char** mMouseNames = nullptr;
    int32_t mJoystickNamesTotal = 0;
    char** mJoystickNames = nullptr;

    bool mShiftFlag = false;
    // The typed-character buffer: a ring of the last characters typed,
    // oldest at mTypedHead.
    char mTypedBuffer[cxMaxTypedCharacters] = {};
    int32_t mTypedHead = 0;
    int32_t mTypedCount = 0;
    char mTypedCharacters[cxKeyCodeCount][2];
    // Left (1) and right (2) Shift keys down, by their key events.
    uint8_t mShiftKeysDown = 0;
    // The tick input records: the first mTickInputCount are this tick's;
    // the rest wait for the next tick, those handed on ahead of those that
    // arrived since.
    std::vector<TickInputPack> mInputs;
    size_t mTickInputCount = 0;

    int32_t mControlImagesTotal = 0;
    AmberBitmap* rControlErrorImage = nullptr;
    ControlImagePack* mControlImages = nullptr;
};
