// The bracketed commands met while a line types: the stage, sounds, music,
// backgrounds, shown images, glitches, text style and speed, pauses, and the
// script-made remaps onto these.
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"

#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/System/AudioManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Copies up to the closing bracket, or to a bar if asked, and returns the index of that stop in
// the source text. Zero means an unusable input, no stop found, or a stop at the very first
// character; if none was found, the buffer still holds what was read.
int Extract(const char* text, char* buffer, int size, bool stopAtBar)
{
    if(!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if(!text) return 0;
    int kept = 0;
    for(int i = 0; text[i]; i++)
    {
        if(text[i] == ']' || (stopAtBar && text[i] == '|'))
        {
            buffer[kept] = '\0';
            return i;
        }
        // Characters beyond the buffer are dropped but the scan goes on, so the returned index
        // still points at the real stop even when the argument was cut.
        if(kept < size - 1) buffer[kept++] = text[i];
    }
    buffer[kept] = '\0';
    return 0;
}

void PlaySoundNamed(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

// Tells HandleBuiltInTag how to read what follows a prefix. OneBypass keeps bars inside the
// argument, which sound names such as "World|Crash" need.
enum class Arguments
{
    None,
    One,
    OneBypass,
    Two,
};
}

// For "A|Happy]" the buffer receives "A" and the result is 1, the position of the bar, from which
// the caller can step to the second argument.
int VelvetchimeDialogue::ExtractString(const char* text, char* buffer, int size)
{
    return Extract(text, buffer, size, true);
}

// Only the bracket ends the text here: "World|Crash]" yields the whole "World|Crash" and 11.
int VelvetchimeDialogue::ExtractStringBypass(const char* text, char* buffer, int size)
{
    return Extract(text, buffer, size, false);
}

// The first registration of a tag wins and later ones are ignored. The list owns a copy of the
// replacement and releases it through FreeThis, so the caller's string may go away afterwards.
void VelvetchimeDialogue::RegisterTagRemap(const char* tag, const char* replacement)
{
    if(!tag || !replacement || mTagRemaps->GetElementByName(tag)) return;
    mTagRemaps->AddElementAsTail(tag, InitializeString("%s", replacement), &FreeThis);
}

// Built-in commands are tried first, so a remap cannot override one. The result is the one the
// command itself chose; an unknown tag gives false.
bool VelvetchimeDialogue::HandleTag(const char* tag, bool allowRemap)
{
    if(!tag) return false;
    bool matched = false;
    const bool free = HandleBuiltInTag(tag, matched);
    if(matched) return free;
    if(!allowRemap) return false;
    // The replacement is handled with remaps switched off, so two remaps naming each other cannot
    // recurse without end. A replacement must therefore be a built-in tag.
    if(const char* replacement = static_cast<const char*>(mTagRemaps->GetElementByName(tag)))
        return HandleTag(replacement, false);
    fprintf(stderr, "Warning: Unhandled tag %s\n", tag);
    return false;
}

// Reports recognition through matched and not through the result, because several recognised
// commands, such as the pause and the name entry, return false as well.
bool VelvetchimeDialogue::HandleBuiltInTag(const char* tag, bool& matched)
{
    struct Entry
    {
        const char* mPrefix;
        Arguments mArguments;
        int mCode;
    };
    // Each prefix ends in its bracket or bar, which keeps "[E|" from catching "[EMOTION|" and
    // "[GLITCH]" from catching "[GLITCHTEXT]". Keep that ending on new entries, or their order in
    // the table starts to matter.
    static const Entry kTable[] = {
        {"[SOFTBLOCK]", Arguments::None, 0},   {"[P]", Arguments::None, 0},
        {"[BR]", Arguments::None, 1},          {"[ACTIVATENAMEENTRY]", Arguments::None, 2},
        {"[GLITCH]", Arguments::None, 3},      {"[SHOWCHAR|", Arguments::Two, 4},
        {"[FOCUS|", Arguments::One, 5},        {"[FOCUSMOD|", Arguments::Two, 6},
        {"[SOUND|", Arguments::OneBypass, 7},  {"[SFX|", Arguments::OneBypass, 8},
        {"[HIDECHAR|", Arguments::One, 9},     {"[EMOTION|", Arguments::Two, 10},
        {"[E|", Arguments::One, 11},           {"[HIDEALL]", Arguments::None, 12},
        {"[BG|", Arguments::One, 13},          {"[IMAGE|", Arguments::One, 14},
        {"[HIDEIMAGE]", Arguments::None, 15},  {"[ZOOM|", Arguments::One, 16},
        {"[GLITCHTEXT]", Arguments::None, 17}, {"[ENDGLITCHTEXT]", Arguments::None, 18},
        {"[SPEEDTEXT]", Arguments::None, 19},  {"[ENDSPEEDTEXT]", Arguments::None, 20},
        {"[ITALICS]", Arguments::None, 21},    {"[ENDITALICS]", Arguments::None, 22},
        {"[TOMAINMENU]", Arguments::None, 23}, {"[MUSIC|", Arguments::One, 24},
        {"[VOICE|", Arguments::OneBypass, 25},
    };
    const Entry* entry = nullptr;
    for(const Entry& e : kTable)
        if(strncasecmp(tag, e.mPrefix, strlen(e.mPrefix)) == 0)
        {
            entry = &e;
            break;
        }
    matched = entry != nullptr;
    if(!entry) return false;

    // Zero-filled, so an argument missing from the tag reads as an empty string in the cases
    // below.
    char a[cxTagArgumentSize] = {}, b[cxTagArgumentSize] = {};
    const char* rest = tag + strlen(entry->mPrefix);
    if(entry->mArguments == Arguments::One || entry->mArguments == Arguments::Two)
    {
        const int used = ExtractString(rest, a, sizeof(a));
        // In "[SHOWCHAR|A|Happy]" the first read stops at index 1 of "A|Happy]", so the second
        // starts at index 2. An empty first argument returns 0, and the second is then left empty
        // too.
        if(entry->mArguments == Arguments::Two && used > 0 && rest[used] == '|')
            ExtractString(rest + used + 1, b, sizeof(b));
    }
    else if(entry->mArguments == Arguments::OneBypass) ExtractStringBypass(rest, a, sizeof(a));

    switch(entry->mCode)
    {
    // A negative accumulator is the pause: with mAppendSpeed at 2 it starts at -30 and has to
    // climb back. While the speed-up flag is set it starts at 0, so there is nothing to wait for.
    case 0: mSpeedAccumulator = VelvetchimeMenu::xSpeedupFlag ? 0.0f : -15.0f * mAppendSpeed; return false;
    case 1: mIsBreakWait = true; return false;
    case 2: OpenNameEntry(); return false;
    case 3:
    {
        mGlitchTimer = 0;
        mGlitchDuration = 16;
        char sound[32];
        // The remainder runs from 0 to 4, which gives the names Glitch|Glitch00 to
        // Glitch|Glitch04.
        snprintf(sound, sizeof(sound), "Glitch|Glitch%02i", rand() % 5);
        PlaySoundNamed(sound);
        RollGlitchEffects();
        return false;
    }
    case 4: ShowCharacter(a, b); return true;
    case 5: FocusCharacter(a); return true;
    // Only the word "true", in any case, switches the highlight on; a missing or different second
    // argument switches it off.
    case 6: HighlightCharacter(a, strcasecmp(b, "true") == 0); return true;
    case 7: PlaySoundNamed(a); return true;
    case 8:
        PlaySoundNamed(a);
        if(strcasecmp(a, "World|Crash") == 0) VelvetchimeLevel::Fetch()->ShakeScreen();
        return true;
    case 9: HideCharacter(a); return true;
    case 10: SetCharacterEmotion(a, b); return true;
    // Short form of the emotion command for whoever is speaking. A speaker without a registered
    // character is ignored by the lookup.
    case 11: SetCharacterEmotion(mCurrentSpeaker, a); return true;
    case 12: HideAllCharacters(); return true;
    case 13: VelvetchimeLevel::Fetch()->SetBackground(a); return true;
    case 14:
    {
        DataLibrary* library = DataLibrary::Fetch();
        mImageFadeTimer = 0;
        // Must run before rShownImage is replaced, or the outgoing picture would be lost. After
        // [HIDEIMAGE] the flag is false, so a new image starts with no predecessor.
        rPreviousShownImage = mImageShown ? rShownImage : nullptr;
        rShownImage = library ? library->GetBitmap(a) : nullptr;
        // An image that the library does not find leaves nothing shown, the same as a hidden one.
        mImageShown = rShownImage != nullptr;
        return true;
    }
    case 15: mImageShown = false; return true;
    // The argument is a percentage: "150" becomes 1.5. Text that is not a number reads as 0.
    case 16: mCharacterZoom = static_cast<float>(atof(a) / 100.0); return true;
    // Bit 1 marks glitching text and bit 2 italics. Each pair of tags touches its own bit, so the
    // two styles can overlap and end in any order.
    case 17: mTextEffectFlags |= 1; return true;
    case 18: mTextEffectFlags &= ~1; return true;
    case 19: mSpeedMultiplier = 2.5f; return true;
    case 20: mSpeedMultiplier = 1.0f; return true;
    case 21: mTextEffectFlags |= 2; return true;
    case 22: mTextEffectFlags &= ~2; return true;
    case 23: VelvetchimeLevel::Fetch()->FlagToMainMenu(); return false;
    case 24:
    {
        if(AudioManager* audio = AudioManager::Fetch()) audio->PlayMusic(a);
        DataLibrary* library = DataLibrary::Fetch();
        if(SysVar* last = library ? library->GetSysVar("Root/Variables/System/Player/LastMusic") : nullptr)
            ResetString(last->mText, strcasecmp(a, "Null") == 0 ? "No Music" : a);
        return true;
    }
    // Only stores the name, cut to the size of the buffer; no sound is started here.
    case 25: snprintf(mVoiceSoundName, sizeof(mVoiceSoundName), "%s", a); return true;
    }
    return false;
}
