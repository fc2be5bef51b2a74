// The Allegro program's key table: Allegro 5 key codes (0-226) and mouse
// buttons turned into the engine's own codes, the characters each Allegro key
// types, the program's default bindings, its joystick codes and the display
// modes it lists. Plain numbers only, so the table is tested without Allegro.
#pragma once

#include <cstddef>

class ControlManager;

namespace allegrokeys
{
// Allegro key codes run from 0 to 226.
constexpr int cxAllegroKeyCount = 227;

// Allegro key codes the program refers to by name.
enum AllegroKey
{
    kKeyA = 1,
    kKeyZ = 26,
    kKey0 = 27,
    kKey1 = 28,
    kKey9 = 36,
    kKeyEscape = 59,
    kKeyTilde = 60,
    kKeyBackspace = 63,
    kKeyTab = 64,
    kKeyEnter = 67,
    kKeySpace = 75,
    kKeyPadSlash = 86,
    kKeyPadMinus = 88,
    kKeyPadPlus = 89,
    kKeyPadDelete = 90,
    kKeyPadEnter = 91,
    kKeyLShift = 215,
    kKeyRShift = 216,
    kKeyAlt = 219,
    kKeyAltGr = 220,
};

// The engine's key code of an Allegro key; -1 for a key the engine has no
// code for, or a code outside 0-226.
int EngineKey(int allegroKey);
// The Allegro key of an engine key code; -1 when none maps to it.
int AllegroKeyOf(int engineKey);

// The character an Allegro key types, unshifted or with Shift held: letters,
// digits and the US punctuation, blank for Space and the line editor's codes
// 253 (Escape), 254 (Enter) and 255 (Backspace); 0 when the key types nothing
// (the keypad among them).
int TypedCharacter(int allegroKey, bool shifted);

// The same for an engine key code, through the Allegro key it comes from:
// the program's character table as the control manager types by it.
int TypedCharacterOfEngineKey(int engineKey, bool shifted);

// The name the program gives a key in place of Allegro's, or null to keep
// Allegro's own name.
const char* FixedKeyName(int allegroKey);

// Mouse buttons: Allegro numbers them 1 left, 2 right, 3 middle; the engine
// 1 left, 2 middle, 3 right. Other buttons keep their number.
int EngineMouseButton(int allegroButton);

// One default binding of the program, in Allegro codes (-1 unbound).
struct DefaultBinding
{
    const char* mName;
    bool mMouse;
    int mPrimary, mSecondary;
};
const DefaultBinding* DefaultBindings(size_t& count);

// Puts the program's default bindings in place over the shared defaults:
// controls the shared table lacks are registered, the others rebound.
void ApplyDefaultBindings(ControlManager& controls);

// Joysticks: Allegro reports an axis as a stick and an axis on it, with a
// value from -1 to 1; the engine numbers axes flat across the sticks (its
// joystick codes: button n is n, axis k's directions are 100 + 2k and its
// negation), with values on a 16-bit scale.
// The engine's flat axis number of a stick's axis, given how many axes each
// stick has; -1 outside them.
int FlatAxisIndex(const int* axesPerStick, int sticks, int stick, int axis);
// An Allegro axis value (-1 to 1) on the engine's axis scale.
int EngineAxisValue(float value);

// Display modes the program lists: 60 Hz modes in 32-bit XRGB 8888 (23).
bool IsListedDisplayMode(int pixelFormat, int refreshRate);
}
