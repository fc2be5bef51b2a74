/*
 * Translates Allegro's key, mouse and joystick values into the engine's, and supplies the
 * characters, key names and default bindings that go with them. One table, built on first use,
 * serves both directions: EngineKey indexes it and AllegroKeyOf searches it. The character, name
 * and binding tables are written in Allegro codes, so a lookup by engine key first goes back
 * through AllegroKeyOf, while ApplyDefaultBindings converts each code before handing it to the
 * control manager. Apart from that function, which changes the controls, the lookups keep no state
 * beyond these constant tables.
 */
#include "AllegroKeys.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/ControlManager.h"

#include <cmath>

namespace allegrokeys
{
namespace
{
// Engine key code of each Allegro key code, -1 for none.
struct KeyTable
{
    int mEngine[cxAllegroKeyCount];
    KeyTable()
    {
        // Filling with -1 first leaves each code that no later line sets, such as 0 or 99, without
        // an engine key.
        for(int& code : mEngine) code = -1;
        for(int i = 0; i < 26; i++) mEngine[1 + i] = 4 + i;   // A-Z
        // Zero stands apart because the engine puts it after nine (1-9 are 30-38, 0 is 39), while
        // Allegro puts it before one. The keypad digits below differ in the same way.
        mEngine[27] = 39;                                     // 0
        for(int i = 0; i < 9; i++) mEngine[28 + i] = 30 + i;  // 1-9
        mEngine[37] = 98;                                     // keypad 0
        for(int i = 0; i < 9; i++) mEngine[38 + i] = 89 + i;  // keypad 1-9
        for(int i = 0; i < 12; i++) mEngine[47 + i] = 58 + i; // F1-F12
        // Pairs of Allegro code and engine code. No engine code appears twice in the finished
        // table, which keeps the reverse search in AllegroKeyOf unambiguous. Codes go up to 270,
        // so an array indexed by them needs its own bounds check.
        const int pairs[][2] = {
            {59, 41},   {60, 53},   {61, 45},   {62, 46},   {63, 42},   {64, 43},   {65, 47},   {66, 48},   {67, 40},
            {68, 51},   {69, 52},   {70, 49},   {71, 100},  {72, 54},   {73, 55},   {74, 56},   {75, 44},   {76, 73},
            {77, 76},   {78, 74},   {79, 77},   {80, 75},   {81, 78},   {82, 80},   {83, 79},   {84, 82},   {85, 81},
            {86, 84},   {87, 85},   {88, 86},   {89, 87},   {90, 99},   {91, 88},   {92, 70},   {93, 72},   {94, 135},
            {95, 137},  {96, 136},  {97, 138},  {98, 139},  {103, 103}, {107, 270}, {108, 128}, {109, 129}, {110, 268},
            {215, 225}, {216, 229}, {217, 224}, {218, 228}, {219, 226}, {220, 230}, {221, 227}, {222, 231}, {223, 101},
            {224, 71},  {225, 83},  {226, 57},
        };
        for(const auto& pair : pairs) mEngine[pair[0]] = pair[1];
    }
};

const KeyTable& Keys()
{
    // Built at the first call, so it is ready even if another static object's constructor asks for
    // a key.
    static const KeyTable xKeys;
    return xKeys;
}

struct Typed
{
    int mKey;
    int mPlain, mShifted;
};

// Escape, Enter and Backspace give the same code with or without Shift. A key absent here, and not
// a letter or digit, types 0.
const Typed cxTypedPunctuation[] = {
    {59, 253, 253},  {60, '`', '~'}, {61, '-', '_'}, {62, '=', '+'}, {63, 255, 255},
    {65, '[', '{'},  {66, ']', '}'}, {67, 254, 254}, {68, ';', ':'}, {69, '\'', '"'},
    {70, '\\', '|'}, {72, ',', '<'}, {73, '.', '>'}, {74, '/', '?'}, {75, ' ', ' '},
};

struct FixedName
{
    int mKey;
    const char* mName;
};

// Names repeat, as with 70 and 71 or 74 and 86, so a name cannot be turned back into a single key.
const FixedName cxFixedNames[] = {
    {60, "Tilde"}, {61, "Minus"},     {62, "Equals"},    {65, "LBrace"},    {66, "RBrace"}, {68, "Semicolon"},
    {69, "Quote"}, {70, "Backslash"}, {71, "Backslash"}, {72, "Comma"},     {73, "Period"}, {74, "Slash"},
    {86, "Slash"}, {88, "Minus"},     {89, "Plus"},      {90, "Backspace"}, {91, "Enter"},
};

// Codes here are Allegro's, and one key may serve several controls: 47 drives both "F1" and "Quick
// Node". "Up" holds 84 and 23, which reach the engine as 82 and 26.
const DefaultBinding cxDefaults[] = {
    {"Up", false, 84, 23},
    {"Down", false, 85, 19},
    {"Left", false, 82, 1},
    {"Right", false, 83, 4},
    {"UpLevel", false, 17, 80},
    {"DnLevel", false, 5, 81},
    {"Activate", false, 26, -1},
    {"Cancel", false, 24, -1},
    {"Run", false, 215, -1},
    {"Jump", false, 75, -1},
    {"MouseLft", true, 1, -1},
    {"MouseRgt", true, 2, -1},
    {"Shift", false, 215, 216},
    {"Backspace", false, 63, -1},
    {"F1", false, 47, -1},
    {"F2", false, 48, -1},
    {"Enter", false, 67, 91},
    {"Ctrl", false, 217, 218},
    {"Delete", false, 77, 63},
    {"Escape", false, 59, -1},
    {"ToggleFreeMovement", false, 64, -1},
    {"Quick Node", false, 47, -1},
    {"Reload Level", false, 48, -1},
    {"Build Lighting", false, 49, -1},
    {"Save Level Data", false, 50, -1},
    {"Load Level Data", false, 56, -1},
    {"ToggleFullscreen", false, 57, 58},
    {"PageUp", false, 80, -1},
    {"PageDn", false, 81, -1},
    {"GUI|Up", false, 84, -1},
    {"GUI|Dn", false, 85, -1},
    {"Key_1", false, 28, -1},
    {"Key_2", false, 29, -1},
    {"Key_3", false, 30, -1},
    {"Key_4", false, 31, -1},
    {"Key_5", false, 32, -1},
    {"Key_6", false, 33, -1},
    {"Key_7", false, 34, -1},
    {"Key_8", false, 35, -1},
    {"Key_9", false, 36, -1},
    {"Key_0", false, 27, -1},
    {"OpenDebug", false, 9, -1},
    {"CameraUnlock", false, 217, -1},
    {"WalkSpeedDn", false, 15, -1},
    {"WalkSpeedUp", false, 16, -1},
    {"FrameSpeedUp", false, 11, -1},
    {"FrameSpeedDn", false, 12, -1},
    {"Shader0", false, 27, -1},
    {"Shader1", false, 28, -1},
    {"Shader2", false, 29, -1},
    {"RecompileShaders", false, 55, -1},
    {"RebuildKerning", false, 54, -1},
};

// The mouse flag decides how a number is read: 2 becomes button 3 as a mouse code, but key 5 as a
// keyboard code.
int MapOrUnbound(int code, bool mouse) { return code < 0 ? -1 : (mouse ? EngineMouseButton(code) : EngineKey(code)); }
}

int EngineKey(int allegroKey)
{
    if(allegroKey < 0 || allegroKey >= cxAllegroKeyCount) return -1;
    return Keys().mEngine[allegroKey];
}

int AllegroKeyOf(int engineKey)
{
    // Unmapped entries hold -1, so without this check a search for -1 would match Allegro code 0.
    if(engineKey < 0) return -1;
    for(int i = 0; i < cxAllegroKeyCount; i++)
        if(Keys().mEngine[i] == engineKey) return i;
    return -1;
}

int TypedCharacter(int allegroKey, bool shifted)
{
    // Key 3 gives 'a' + 3 - 1, which is 'c'.
    if(allegroKey >= 1 && allegroKey <= 26) return (shifted ? 'A' : 'a') + allegroKey - 1;
    if(allegroKey >= 27 && allegroKey <= 36)
    {
        // Indexed by the digit itself, so ')' for 0 comes first; key 29 is the digit 2 and gives
        // '@' with Shift.
        static const char cxShiftedDigits[] = ")!@#$%^&*(";
        return shifted ? cxShiftedDigits[allegroKey - 27] : '0' + allegroKey - 27;
    }
    for(const Typed& entry : cxTypedPunctuation)
        if(entry.mKey == allegroKey) return shifted ? entry.mShifted : entry.mPlain;
    return 0;
}

int TypedCharacterOfEngineKey(int engineKey, bool shifted)
{
    const int key = AllegroKeyOf(engineKey);
    return key < 0 ? 0 : TypedCharacter(key, shifted);
}

const char* FixedKeyName(int allegroKey)
{
    for(const FixedName& entry : cxFixedNames)
        if(entry.mKey == allegroKey) return entry.mName;
    return nullptr;
}

int EngineMouseButton(int allegroButton)
{
    // Swapping 2 and 3 is its own inverse, so the same function would also turn an engine button
    // back into Allegro's.
    if(allegroButton == 2) return 3;
    if(allegroButton == 3) return 2;
    return allegroButton;
}

const DefaultBinding* DefaultBindings(size_t& count)
{
    // Counts entries, not bytes. The array is static and still in Allegro codes, so the caller
    // must neither free it nor pass its codes on unconverted.
    count = sizeof(cxDefaults) / sizeof(cxDefaults[0]);
    return cxDefaults;
}

// Overwrites whatever the named controls are bound to, so a saved rebinding has to be applied
// after this call or it is lost.
void ApplyDefaultBindings(ControlManager& controls)
{
    for(const DefaultBinding& entry : cxDefaults)
    {
        const int primary = MapOrUnbound(entry.mPrimary, entry.mMouse);
        const int secondary = MapOrUnbound(entry.mSecondary, entry.mMouse);
        // The control list itself: GetControlState answers a scratch state
        // for an unknown name.
        ControlState* state = static_cast<ControlState*>(controls.GetControlList()->GetElementByName(entry.mName));
        if(!state)
        {
            // A new control gets its codes on creation, so it is registered under its name and the
            // rebinding below is skipped.
            state = entry.mMouse ? ControlManager::CreateControlWatchingMouse(primary, secondary)
                                 : ControlManager::CreateControlWatchingKeyboard(primary, secondary);
            controls.RegisterControl(entry.mName, state);
            continue;
        }
        // Only the fields of the entry's own device change; an existing control keeps what it
        // watches on the other one. A secondary of -1 is written too, clearing any earlier second
        // key or button.
        if(entry.mMouse)
        {
            state->mWatchMousePri = primary;
            state->mWatchMouseSec = secondary;
        }
        else
        {
            state->mWatchKeyPri = primary;
            state->mWatchKeySec = secondary;
        }
    }
}

int FlatAxisIndex(const int* axesPerStick, int sticks, int stick, int axis)
{
    // The stick is checked before it indexes the array, since the conditions run left to right.
    if(!axesPerStick || stick < 0 || stick >= sticks || axis < 0 || axis >= axesPerStick[stick]) return -1;
    int flat = axis;
    // Adds the axes of all earlier sticks: with 2, 1 and 2 axes, axis 1 of stick 2 becomes 1 + 2 +
    // 1 = 4.
    for(int i = 0; i < stick; i++) flat += axesPerStick[i];
    return flat;
}

int EngineAxisValue(float value)
{
    // NaN would pass both clamps below, as its comparisons are false, and has no meaningful
    // rounded value.
    if(std::isnan(value)) return 0;
    if(value > 1.0f) value = 1.0f;
    if(value < -1.0f) value = -1.0f;
    // The scale is symmetric: -1 gives -32767, not -32768. Halves round away from zero, so 0.5
    // becomes 16384.
    return static_cast<int>(std::lround(value * 32767.0f));
}

// The rate must match exactly, so a mode reported as 59 Hz is left out. The format is a bare
// number because no Allegro header is included here, and it has to agree with Allegro's own
// numbering.
bool IsListedDisplayMode(int pixelFormat, int refreshRate) { return pixelFormat == 23 && refreshRate == 60; }
}
