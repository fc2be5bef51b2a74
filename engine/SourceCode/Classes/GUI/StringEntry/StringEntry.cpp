/*
 * Runs an on-screen keyboard that edits one line of text by mouse or by typed keys. The
 * constructor fetches images and fonts and lays out the key rectangles and labels, which clicks,
 * typed keys and drawing then share. Update advances the tick counter, finds the key under the
 * mouse, and feeds the tick's inputs in order to ActOnKey or ActOnTypedKey, which edit the text or
 * set the complete and cancelled flags. Highlights are stored as the tick at which they end, so
 * Render derives their fade from the same counter.
 */
#include "Classes/GUI/StringEntry/StringEntry.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/ControlManager.h"


#include <cstdlib>
#include <cstring>

namespace
{
// Ticks a clicked or typed key stays lit.
constexpr int cxHighlightTicks = 15;
// Where the keyboard image is drawn; the keys' texture places count from it.
constexpr float cxBaseX = 278.0f;
constexpr float cxBaseY = 61.0f;

const char* const cxShiftedDigits = ")!@#$%^&*("; // indexed by digit value

bool IsDown(ControlManager* controls, const char* name) { return controls && controls->IsDown(name); }
}

// Appends the chosen source, cut to the room left, and keeps the text terminated. With capacity 8,
// "abcde" has room for 2, so adding "xyz" gives "abcdexy". The source not chosen may be null.
void ConditionalAppend(char* text, size_t capacity, bool useSecond, const char* first, const char* second)
{
    const char* source = useSecond ? second : first;
    if(!text || !source || capacity == 0) return;
    size_t length = strnlen(text, capacity);
    // No terminator lies within the capacity, so there is no known end to append to and the buffer
    // is left alone.
    if(length >= capacity) return;
    size_t room = capacity - 1 - length;
    size_t add = strlen(source);
    if(add > room) add = room;
    memcpy(text + length, source, add);
    text[length + add] = '\0';
}

// ---- Construction -------------------------------------------------------------------------
StringEntry::StringEntry()
{
    memset(mText, 0, sizeof(mText));
    memset(mKeyHighlight, 0, sizeof(mKeyHighlight));
    memset(mKeyRects, 0, sizeof(mKeyRects));
    memset(mKeyLabels, 0, sizeof(mKeyLabels));

    DataLibrary* library = DataLibrary::Fetch();
    if(library)
    {
        rHeaderFont = library->GetFont("String Entry Header");
        rMainFont = library->GetFont("String Entry Main");
        rBaseImage = library->GetBitmap("Root/Images/AdventureUI/String/Base");
        rPressedImage = library->GetBitmap("Root/Images/AdventureUI/String/Pressed");
    }
    // Drawing needs all four resources, while the layout and the editing work without them.
    mResourcesReady = rHeaderFont && rMainFont && rBaseImage && rPressedImage;

    LayoutKeys();
}

// The prompt is this object's own allocated copy; the fonts and images are borrowed from the
// library and not released here.
StringEntry::~StringEntry() { free(mPrompt); }

// The key is used as an index unchecked, so it must lie within the key arrays. Every key is 43
// high, and a label too long for its field is cut.
void StringEntry::SetKey(int key, float x, float y, float width, const char* label)
{
    mKeyRects[key].SetWH(x, y, width, 43.0f);
    strncpy(mKeyLabels[key], label, sizeof(mKeyLabels[key]) - 1);
    mKeyLabels[key][sizeof(mKeyLabels[key]) - 1] = '\0';
}

void StringEntry::LayoutKeys()
{
    char label[2] = {0, 0};
    for(int i = 0; i < 10; i++)
    {
        // Keys 26 to 35 run as the row looks, with 0 after 9: index 9 is labelled "0" and sits at
        // x 818.
        label[0] = static_cast<char>(i < 9 ? '1' + i : '0');
        SetKey(26 + i, 386.0f + 48.0f * i, 287.0f, 43.0f, label);
    }

    // The letter rows, as letters from the left.
    const struct
    {
        const char* mLetters;
        float mX, mY;
    } rows[] = {{"qwertyuiop", 410.0f, 335.0f}, {"asdfghjkl", 434.0f, 383.0f}, {"zxcvbnm", 458.0f, 431.0f}};
    for(const auto& row : rows)
    {
        for(int i = 0; row.mLetters[i]; i++)
        {
            label[0] = row.mLetters[i];
            // Letters are stored by alphabet, not by place, so "q" is key 16 although it stands
            // first in its row. ActOnTypedKey relies on this to light the right key.
            SetKey(row.mLetters[i] - 'a', row.mX + 48.0f * i, row.mY, 43.0f, label);
        }
    }

    SetKey(SE_KEY_SHIFT, 316.0f, 431.0f, 132.0f, "Shift");
    SetKey(SE_KEY_SPACE, 508.0f, 479.0f, 253.0f, "Space");
    SetKey(SE_KEY_DONE, 937.0f, 556.0f, 132.0f, "Done");
    SetKey(SE_KEY_UNDO, 871.0f, 287.0f, 132.0f, "Undo");
    SetKey(SE_KEY_CAPS, 292.0f, 383.0f, 132.0f, "Caps");
    SetKey(SE_KEY_COMMA, 794.0f, 431.0f, 43.0f, ",");
    SetKey(SE_KEY_PERIOD, 842.0f, 431.0f, 43.0f, ".");
    SetKey(SE_KEY_SLASH, 890.0f, 431.0f, 43.0f, "/");
    SetKey(SE_KEY_MINUS, 794.0f, 239.0f, 43.0f, "-");
    SetKey(SE_KEY_EQUALS, 842.0f, 239.0f, 43.0f, "=");
    SetKey(SE_KEY_BACKSLASH, 890.0f, 239.0f, 43.0f, "\\");
    SetKey(SE_KEY_GRAVE, 338.0f, 287.0f, 43.0f, "`");
    SetKey(SE_KEY_SEMICOLON, 866.0f, 383.0f, 43.0f, ";");
    SetKey(SE_KEY_QUOTE, 914.0f, 383.0f, 43.0f, "'");
    SetKey(SE_KEY_LBRACE, 890.0f, 335.0f, 43.0f, "[");
    SetKey(SE_KEY_RBRACE, 938.0f, 335.0f, 43.0f, "]");
    SetKey(SE_KEY_CANCEL, 937.0f, 604.0f, 132.0f, "Cancel");
}

// ---- Properties ---------------------------------------------------------------------------
void StringEntry::SetCompleteFlag(bool flag)
{
    // Either value also withdraws a cancellation, so passing false readies the entry for another
    // use.
    mIsComplete = flag;
    mIsCancelled = false;
}

void StringEntry::SetPromptString(const char* prompt)
{
    free(mPrompt);
    mPrompt = nullptr;
    // The prompt goes through "%s" so that percent signs in it stay plain text.
    if(prompt) mPrompt = InitializeString("%s", prompt);
}

void StringEntry::SetString(const char* text)
{
    // Clearing first supplies the terminator, since the copy below stops one short of the array. A
    // null text leaves the entry empty.
    memset(mText, 0, sizeof(mText));
    if(!text) return;
    strncpy(mText, text, sizeof(mText) - 1);
}

// Gives the tick at which the highlight ends, not the ticks remaining. A key out of range gives 0.
int StringEntry::GetHighlightTick(int key) const
{
    if(key < 0 || key >= cxStringEntryKeys) return 0;
    return mKeyHighlight[key];
}

const TwoDimensionReal* StringEntry::GetKeyRect(int key) const
{
    if(key < 0 || key >= cxStringEntryKeys) return nullptr;
    return &mKeyRects[key];
}

const char* StringEntry::GetKeyLabel(int key) const
{
    if(key < 0 || key >= cxStringEntryKeys) return nullptr;
    return mKeyLabels[key];
}

// ---- Editing ------------------------------------------------------------------------------
void StringEntry::Highlight(int key) { mKeyHighlight[key] = mTimer + cxHighlightTicks; }

void StringEntry::AppendCharacter(char c)
{
    const char text[2] = {c, '\0'};
    ConditionalAppend(mText, sizeof(mText), false, text, nullptr);
}

void StringEntry::DeleteLastCharacter()
{
    size_t length = strlen(mText);
    if(length > 0) mText[length - 1] = '\0';
}

// Shift is applied before Caps, so together they cancel out on letters: "a" becomes "A" and then
// "a" again. Digits follow Shift alone, so a shifted 1 gives "!" with or without Caps.
char ShapeTypedCharacter(char c, bool shifted, bool capsLocked)
{
    if(shifted)
    {
        if(c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if(c >= '0' && c <= '9') c = cxShiftedDigits[c - '0'];
    }
    if(capsLocked)
    {
        if(c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if(c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return c;
}

char StringEntry::Shape(char c, bool shifted) const { return ShapeTypedCharacter(c, shifted, mIsCapsLocked); }

void StringEntry::AppendShaped(char c, bool shiftHeld)
{
    AppendCharacter(Shape(c, mIsShifted || shiftHeld));
    // A Shift switched on by a click lasts for one letter or digit, but a physically held Shift
    // stays on for the next one.
    if(!shiftHeld) mIsShifted = false;
}

// Done and Cancel merely set flags for the owner to read, and Shift and Caps toggle. The other
// keys edit the text and light up.
void StringEntry::ActOnKey(int key)
{
    switch(key)
    {
    case SE_KEY_DONE: mIsComplete = true; return;
    case SE_KEY_CANCEL: mIsCancelled = true; return;
    case SE_KEY_UNDO:
        Highlight(key);
        DeleteLastCharacter();
        return;
    case SE_KEY_SPACE:
        Highlight(key);
        AppendCharacter(' ');
        return;
    case SE_KEY_SHIFT: mIsShifted = !mIsShifted; return;
    case SE_KEY_CAPS: mIsCapsLocked = !mIsCapsLocked; return;
    default: break;
    }
    // Every other key enters the first character of its label; only letters
    // and digits change with Shift and Caps.
    char c = mKeyLabels[key][0];
    if(!c) return;
    Highlight(key);
    AppendShaped(c, IsDown(ControlManager::Fetch(), "Shift"));
}

// The tests go from the character to the key code: letters and digits, Backspace, Space, then Caps
// Lock and Shift by their codes, and last the punctuation.
void StringEntry::ActOnTypedKey(const TickInputPack& input)
{
    const int key = input.mKey;
    const bool shiftHeld = input.mShiftHeld;
    // The key's character as the platform's table types it unshifted; the
    // entry shapes letters and digits itself, by its Shift and Caps states.
    const char plain = input.mPlainCharacter;
    if((plain >= 'a' && plain <= 'z') || (plain >= '0' && plain <= '9'))
    {
        if(plain >= 'a' && plain <= 'z') Highlight(plain - 'a');
        AppendShaped(plain, shiftHeld);
        return;
    }
    if(plain == cxTypedBackspace)
    {
        DeleteLastCharacter();
        // The end tick set here also serves Update as the time of the last deletion, from which
        // the held-key repeat is measured.
        Highlight(SE_KEY_UNDO);
        return;
    }
    if(plain == ' ')
    {
        AppendCharacter(' ');
        Highlight(SE_KEY_SPACE);
        return;
    }
    if(key == cxCapsLockKey)
    {
        mIsCapsLocked = !mIsCapsLocked;
        return;
    }
    if(key == cxLeftShiftKey || key == cxRightShiftKey)
    {
        // This may switch off a Shift that was clicked on earlier; Update turns it on again after
        // the press, so holding the key always means shifted.
        mIsShifted = !mIsShifted;
        return;
    }
    // Punctuation: its shifted character while Shift is on (which stays on),
    // with its on-screen key lit where it has one.
    if(plain <= ' ' || plain >= 127) return;
    AppendCharacter((mIsShifted || shiftHeld) ? input.mShiftedCharacter : plain);
    for(int i = SE_KEY_COMMA; i <= SE_KEY_RBRACE; i++)
        if(mKeyLabels[i][0] == plain) Highlight(i);
}

// ---- Update -------------------------------------------------------------------------------
void StringEntry::Update()
{
    // Counted up before any input is handled, so a key lit during this tick gets its full 15
    // ticks.
    mTimer++;
    ControlManager* controls = ControlManager::Fetch();
    // Without a control manager the mouse stays at this point outside the keyboard, so no key is
    // hovered.
    float mouseX = -100.0f, mouseY = -100.0f, mouseZ = 0.0f;
    if(controls) controls->GetMouseCoordsF(mouseX, mouseY, mouseZ);

    mHoveredKey = -1;
    for(int i = 0; i < cxStringEntryKeys; i++)
    {
        if(!mKeyRects[i].IsPointWithin(mouseX, mouseY)) continue;
        mHoveredKey = i;
        break;
    }

    // Every press and release of the tick, in the order they came: however
    // many keys were typed since the last tick, each one is entered. Enter
    // completes and Escape cancels the entry; what came after them is left
    // for the next tick. Enter wins over an Escape of the same tick.
    bool keyPressed = false;
    const int inputs = controls ? controls->GetTickInputCount() : 0;
    // A first pass looks for Enter, because an Escape that came earlier in the same tick must
    // already know to give way.
    bool enterThisTick = false;
    for(int i = 0; i < inputs; i++)
    {
        const TickInputPack& input = *controls->GetTickInput(i);
        if(input.mIsPress && controls->IsInputOfControl(input, "Enter")) enterThisTick = true;
    }
    for(int i = 0; i < inputs; i++)
    {
        const TickInputPack& input = *controls->GetTickInput(i);
        if(input.mIsPress && controls->IsInputOfControl(input, "Enter"))
        {
            mIsComplete = true;
            // Inputs from the one after Enter onward are handed back. The return also skips the
            // Backspace repeat and the relighting of Shift and Caps for this tick.
            controls->CarryTickInputs(i + 1, "Escape");
            return;
        }
        if(input.mIsPress && controls->IsInputOfControl(input, "Escape"))
        {
            if(enterThisTick) continue;
            mIsCancelled = true;
            controls->CarryTickInputs(i + 1);
            return;
        }
        // Clicks are handled before the key code test below, which drops inputs without a keyboard
        // code. Each acts on the key hovered when the update began.
        if(input.mIsPress && controls->IsInputOfControl(input, "MouseLft"))
        {
            if(!mIgnoreMouse && mHoveredKey != -1) ActOnKey(mHoveredKey);
            continue;
        }
        if(input.mKey < 0) continue;
        if(!input.mIsPress)
        {
            // Letting go of Shift ends a Shift the key turned on.
            if(controls->IsInputOfControl(input, "Shift") && mIsShifted) mIsShifted = false;
            continue;
        }
        keyPressed = true;
        ActOnTypedKey(input);
        // The press has just toggled Shift, so if it was on already it is now off and must be set
        // again.
        if(controls->IsInputOfControl(input, "Shift") && !mIsShifted) mIsShifted = true;
    }

    // The highlight's end less 15 is the tick of the last deletion, so this waits mRepeatDelay
    // ticks from there. Deleting at tick 100 with a delay of 20 repeats at 120. A tick with a
    // typed key does not repeat as well.
    if(!keyPressed && IsDown(controls, "Backspace") &&
       mTimer >= mKeyHighlight[SE_KEY_UNDO] - cxHighlightTicks + mRepeatDelay)
    {
        DeleteLastCharacter();
        Highlight(SE_KEY_UNDO);
        // The repeat quickens by 2 ticks each time down to a floor of 5: a delay of 7 becomes 5,
        // and then stays there.
        mRepeatDelay -= 2;
        if(mRepeatDelay <= 4) mRepeatDelay = 5;
    }

    // Letting go restores the long first wait for the next hold.
    if(!IsDown(controls, "Backspace")) mRepeatDelay = cxFirstRepeatDelay;

    // Relit on each full update, so the key stays bright while the state is on and fades over 15
    // ticks once it ends.
    if(mIsShifted) Highlight(SE_KEY_SHIFT);
    if(mIsCapsLocked) Highlight(SE_KEY_CAPS);
}

// ---- Render -------------------------------------------------------------------------------
void StringEntry::Render() { Render(1.0f); }

void StringEntry::Render(float alpha)
{
    if(!mResourcesReady || alpha <= 0.0f) return;

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    rBaseImage->Draw(cxBaseX, cxBaseY);

    rHeaderFont->DrawText(401.0f, 152.0f, 0, 1.0f, mText);
    // The caret blinks on a 30-tick cycle, shown for remainders 0 to 14, directly after the
    // measured text.
    if(mTimer % 30 <= 14)
    {
        float caretX = 401.0f + static_cast<float>(rHeaderFont->GetTextWidth(mText));
        rHeaderFont->DrawText(caretX, 152.0f, 0, 1.0f, "_");
    }

    if(mPrompt) rHeaderFont->DrawText(683.0f, 83.0f, AMFONT_CENTER_X, 1.0f, mPrompt);

    rPressedImage->Bind();
    const float width = static_cast<float>(rPressedImage->GetWidthSafe());
    const float height = static_cast<float>(rPressedImage->GetHeightSafe());
    for(int i = 0; i < cxStringEntryKeys; i++)
    {
        if(mKeyHighlight[i] < mTimer) continue;
        const TwoDimensionReal& r = mKeyRects[i];
        // The pressed image covers the same area as the base image, so a key's place on the canvas
        // less the base corner is its place in the texture. The "q" key at x 410 starts 132 pixels
        // in. The vertical coordinate is flipped because texture v grows upward.
        const float uL = (r.mLft - cxBaseX) / width, uR = (r.mRgt - cxBaseX) / width;
        const float vT = 1.0f - (r.mTop - cxBaseY) / height, vB = 1.0f - (r.mBot - cxBaseY) / height;
        // A key just lit is drawn at full alpha and one with 5 ticks left at a third, multiplied
        // by the alpha of the whole entry.
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f,
                                 alpha * static_cast<float>(mKeyHighlight[i] - mTimer) / cxHighlightTicks);
        AmberBitmap::DrawTexturedQuad(rPressedImage->GetGLTextureHandle(), r.mLft, r.mTop, r.mRgt, r.mBot, uL, vT, uR,
                                      vB);
    }

    QuillmossColor::ClearMixer();
}
