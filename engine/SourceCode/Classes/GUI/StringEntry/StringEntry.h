// The modal text-entry box: a line of text with a blinking caret, a prompt and
// a clickable on-screen keyboard of 53 keys over a keyboard image, fed by the
// mouse and by the physical keyboard, with Shift and Caps Lock states.
#pragma once

#include "Macros/Geometry.h"

#include <cstddef>
#include <cstdint>

class AmberFont;
class AmberBitmap;
struct TickInputPack;

constexpr int cxStringEntryKeys = 53;
constexpr int cxStringEntryTextSize = 256;

// Key indices of the special keys.
enum
{
    SE_KEY_SHIFT = 36,
    SE_KEY_SPACE = 37,
    SE_KEY_DONE = 38,
    SE_KEY_UNDO = 39,
    SE_KEY_CAPS = 40,
    SE_KEY_COMMA = 41,
    SE_KEY_PERIOD = 42,
    SE_KEY_SLASH = 43,
    SE_KEY_MINUS = 44,
    SE_KEY_EQUALS = 45,
    SE_KEY_BACKSLASH = 46,
    SE_KEY_GRAVE = 47,
    SE_KEY_SEMICOLON = 48,
    SE_KEY_QUOTE = 49,
    SE_KEY_LBRACE = 50,
    SE_KEY_RBRACE = 51,
    SE_KEY_CANCEL = 52,
};

class StringEntry
{
public:
    StringEntry();
    ~StringEntry();
    StringEntry(const StringEntry&) = delete;
    StringEntry& operator=(const StringEntry&) = delete;

    bool IsComplete() const { return mIsComplete; }
    bool IsCancelled() const { return mIsCancelled; }
    char* GetString() { return mText; }
    const char* GetPromptString() const { return mPrompt; }

    void SetCompleteFlag(bool flag);
    void SetPromptString(const char* prompt);
    void SetString(const char* text);
    void SetIgnoreMouse(bool flag) { mIgnoreMouse = flag; }

    // Widget state the owner and tests look at.
    int GetTimer() const { return mTimer; }
    int GetHoveredKey() const { return mHoveredKey; }
    bool IsShifted() const { return mIsShifted; }
    bool IsCapsLocked() const { return mIsCapsLocked; }
    int GetHighlightTick(int key) const;
    int GetRepeatDelay() const { return mRepeatDelay; }
    bool AreResourcesReady() const { return mResourcesReady; }
    const TwoDimensionReal* GetKeyRect(int key) const;
    const char* GetKeyLabel(int key) const;

    void Update();
    void Render();
    void Render(float alpha);

private:
    void LayoutKeys();
    void SetKey(int key, float x, float y, float width, const char* label);
    void Highlight(int key);
    // Appends one character; refused when the text is full.
    void AppendCharacter(char c);
    void DeleteLastCharacter();
    char Shape(char c, bool shifted) const;
    // Shapes, appends and clears the shift flag unless Shift is held.
    void AppendShaped(char c, bool shiftHeld);
    void ActOnKey(int key);
    // A key pressed on the keyboard, by the characters and Shift state its
    // tick input recorded.
    void ActOnTypedKey(const TickInputPack& input);

    bool mIsComplete = false;
    bool mIsCancelled = false;
    char* mPrompt = nullptr;
    int32_t mTimer = 1;
    char mText[cxStringEntryTextSize];
    int32_t mHoveredKey = -1;
    bool mIsShifted = false;
    bool mIsCapsLocked = false;
    int32_t mKeyHighlight[cxStringEntryKeys];
    TwoDimensionReal mKeyRects[cxStringEntryKeys];
    char mKeyLabels[cxStringEntryKeys][16];
    static constexpr int cxFirstRepeatDelay = 15;
    int32_t mRepeatDelay = cxFirstRepeatDelay;
    bool mResourcesReady = false;
    AmberFont* rHeaderFont = nullptr;
    AmberFont* rMainFont = nullptr;
    AmberBitmap* rBaseImage = nullptr;
    AmberBitmap* rPressedImage = nullptr;
    bool mIgnoreMouse = false;
};

// Appends second when useSecond is set, else first, to a text of the given
// capacity (terminator included); whatever would not fit is left off.
void ConditionalAppend(char* text, size_t capacity, bool useSecond, const char* first, const char* second);

// A letter or digit as the text entries type it: Shift gives capitals and
// the symbols above the digits (US layout), Caps Lock swaps a letter's case
// after that; anything else is left as it is.
char ShapeTypedCharacter(char c, bool shifted, bool capsLocked);
