// The world dialogue's markup: how one appended text becomes glyphs in lines,
// with a "Name:" speaker prefix, bracketed tags, blocks and line breaks.
//
// Decisions of this engine on the markup:
// - A tag whose closing "]" is missing is no tag: its characters are typed.
//   An argument longer than 79 characters is cut to 79; the tag still ends at
//   its "]".
// - "[CLEAR]" resets the append counter for the text after it, and the append
//   that held the "[CLEAR]" puts the counter back to the value it found, so a
//   later top-level append still reads its "Name:" prefix.
// - A colon between two digits ("at 10:30", "1:2") and a double colon are
//   ordinary text: neither names a speaker, in the prefix or inside the text.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "CoreClasses/Fonts/AmberFont.h"
#include "Managers/System/AudioManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <strings.h>

namespace
{
// Whether the text at p starts with the word, in any case.
bool StartsWith(const std::string& text, size_t p, const char* word)
{
    const size_t n = strlen(word);
    return p + n <= text.size() && strncasecmp(text.c_str() + p, word, n) == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A colon that stands between two digits is a time or a ratio, not a speaker.
bool IsNumberColon(const std::string& text, size_t p)
{
    return p > 0 && p + 1 < text.size() && IsDigit(text[p - 1]) && IsDigit(text[p + 1]);
}

// A signed decimal integer at the start of the text; 0 when there is none.
int ReadInteger(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if(i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for(; i < text.size() && IsDigit(text[i]); i++)
    {
        value = value * 10 + (text[i] - '0');
        if(value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// The arguments of the tag that starts at p with a prefix of `prefix`
// characters: `count` texts, each but the last ending at "|", the last at the
// tag's "]", each cut to 79 characters. The position of the "]", or -1 when
// the tag has none.
int ReadArguments(const std::string& text, size_t p, size_t prefix, int count, std::vector<std::string>& out)
{
    const size_t close = text.find(']', p + prefix);
    if(close == std::string::npos) return -1;
    out.clear();
    size_t from = p + prefix;
    for(int i = 0; i < count; i++)
    {
        size_t end = close;
        if(i < count - 1)
        {
            const size_t bar = text.find('|', from);
            if(bar != std::string::npos && bar < close) end = bar;
        }
        std::string word = text.substr(from, end - from);
        if(word.size() > static_cast<size_t>(WorldDialogue::cxArgumentLength))
            word.resize(static_cast<size_t>(WorldDialogue::cxArgumentLength));
        out.push_back(word);
        from = std::min(end + 1, close);
    }
    return static_cast<int>(close);
}

const std::string kDefaultVoice = WorldDialogue::cxDefaultVoice;
}

// ---- Words ------------------------------------------------------------------------------------
int WorldDialogue::ResolveNextWord(const char* text, char* buffer, int start, char delimiter)
{
    if(!text || !buffer || start < 0) return 0;
    const size_t length = strlen(text);
    int copied = 0;
    for(size_t i = static_cast<size_t>(start); i < length; i++)
    {
        if(text[i] == delimiter)
        {
            buffer[copied] = '\0';
            return copied;
        }
        if(copied < cxArgumentLength) buffer[copied++] = text[i];
    }
    buffer[copied] = '\0';
    return 0;
}

std::string WorldDialogue::ResolveLastWord(const DialogueLine* line)
{
    if(!line || line->empty() || line->back().mCharacter == ' ') return std::string();
    size_t from = 0;
    for(size_t i = 0; i < line->size(); i++)
        if((*line)[i].mCharacter == ' ') from = i + 1;
    std::string word;
    for(size_t i = from; i < line->size(); i++) word += static_cast<char>((*line)[i].mCharacter);
    return word;
}

float WorldDialogue::ComputeLengthOf(const DialogueLine* line)
{
    if(!line || !mResourcesResolved || !rMainFont) return 0.0f;
    float width = 0.0f;
    for(size_t i = 0; i < line->size(); i++)
    {
        const int next = i + 1 < line->size() ? (*line)[i + 1].mCharacter : 0;
        width += rMainFont->GetKerningBetween((*line)[i].mCharacter, next);
    }
    return width;
}

// ---- Appending --------------------------------------------------------------------------------
void WorldDialogue::NewLine()
{
    mFlow.mLines.emplace_back();
    mFlow.mCurrentLine = static_cast<int32_t>(mFlow.mLines.size()) - 1;
}

void WorldDialogue::AddGlyph(uint8_t character)
{
    if(mFlow.mCurrentLine < 0 || mFlow.mCurrentLine >= static_cast<int32_t>(mFlow.mLines.size())) NewLine();
    DialogueGlyph glyph;
    glyph.mCharacter = character;
    const long long start = -2LL * mGlyphOrdinal;
    glyph.mProgress = static_cast<int32_t>(std::max<long long>(start, INT_MIN / 2));
    glyph.mAlpha = 0.0f;
    glyph.mIsSpooky = mFlow.mSpooky;
    glyph.rColor = &mTextColor;
    mFlow.mLines[static_cast<size_t>(mFlow.mCurrentLine)].push_back(glyph);
    mGlyphOrdinal++;
}

void WorldDialogue::WrapCurrentLine()
{
    DialogueLine* line = &mFlow.mLines[static_cast<size_t>(mFlow.mCurrentLine)];
    if(ComputeLengthOf(line) * mTextScale < cxWrapWidth) return;
    // The word being typed moves to a new line; a word with no blank before
    // it on this line breaks where the limit is reached.
    size_t blank = line->size();
    for(size_t i = line->size(); i > 0; i--)
        if((*line)[i - 1].mCharacter == ' ')
        {
            blank = i - 1;
            break;
        }
    NewLine();
    line = &mFlow.mLines[static_cast<size_t>(mFlow.mCurrentLine) - 1];
    if(blank >= line->size() || blank == 0) return;
    DialogueLine& fresh = mFlow.mLines[static_cast<size_t>(mFlow.mCurrentLine)];
    fresh.assign(line->begin() + static_cast<ptrdiff_t>(blank) + 1, line->end());
    line->erase(line->begin() + static_cast<ptrdiff_t>(blank) + 1, line->end());
}

int WorldDialogue::ResolveSpeakerPrefix(const std::string& text)
{
    mDisplaySpeaker.clear();
    size_t nameStart = 0;
    for(size_t i = 0; i < text.size(); i++)
    {
        if(StartsWith(text, i, "[BLOCK]") || StartsWith(text, i, "[SOFTBLOCK]")) break;
        const char c = text[i];
        if(c == ']') nameStart = i + 1;
        if(c != ':') continue;
        if(i + 1 < text.size() && text[i + 1] == ':')
        {
            i++; // a double colon types one colon
            continue;
        }
        if(i + 1 >= text.size() || i <= nameStart || mScenesMode || IsNumberColon(text, i)) continue;

        const std::string name = text.substr(nameStart, i - nameStart);
        SetSpeaker(name.c_str());
        // The stage decides whether the name is shown (a major sequence hides
        // names nobody on stage answers to).
        if(IsSpeakerNameShown(name.c_str()))
        {
            mDisplaySpeaker = name;
            const std::string* remap = FindRemap(name);
            mRemappedSpeaker = remap ? *remap : name;
        }
        return static_cast<int>(i) + 1;
    }
    return 0;
}

void WorldDialogue::AppendString(const char* source)
{
    if(!source) return;
    AppendMarkup(SubstituteNames(source));
}

std::string WorldDialogue::SubstituteNames(const std::string& raw) const
{
    // "[NAME|name]" becomes the name's remap (or the name), once: the rest of
    // a text that a tag appends again is not substituted a second time, so a
    // remap that holds tags cannot feed itself.
    std::string text;
    text.reserve(raw.size());
    for(size_t p = 0; p < raw.size(); p++)
    {
        if(p + 8 <= raw.size() && StartsWith(raw, p, "[NAME|"))
        {
            const size_t close = raw.find(']', p + 6);
            if(close != std::string::npos)
            {
                const std::string name = raw.substr(p + 6, close - p - 6);
                const std::string* remap = FindRemap(name);
                text += remap ? *remap : name;
                p = close;
                continue;
            }
        }
        text += raw[p];
    }
    return text;
}

void WorldDialogue::AppendMarkup(const std::string& source)
{
    mRestartFlag = false;
    mFlow.mTextComplete = false;
    if(mIsBlocking)
    {
        mBlockedText += source;
        return;
    }

    // Each "[CLEAR]" appends the rest of the text again, as an append of its
    // own: a loop here, so that a text of many clears cannot run the stack out.
    const int32_t outerStack = xAppendStack;
    std::string text = source;
    for(bool again = true; again;)
    {
        again = false;
        mRestartFlag = false;
        mFlow.mTextComplete = false;
        const int32_t entryStack = xAppendStack;
        xAppendStack++;
        size_t start = 0;
        if((xAppendStack == 1 || xAppendStack < 0) && mTargetAutoresolve)
            start = static_cast<size_t>(ResolveSpeakerPrefix(text));

        if(mFlow.mLines.empty()) NewLine();
        mFlow.mCurrentLine = static_cast<int32_t>(mFlow.mLines.size()) - 1;
        mGlyphOrdinal = 0;

        for(size_t p = start; p < text.size(); p++)
        {
            const int result = HandleSpecial(text, static_cast<int>(p));
            if(result == -1)
            {
                // The rest waits behind the block.
                const size_t rest = p + (mIsSoftBlock ? 11 : 7);
                mBlockedText += rest < text.size() ? text.substr(rest) : std::string();
                mFlow.mTextComplete = false;
                break;
            }
            if(result > 0)
            {
                const size_t rest = p + static_cast<size_t>(result) + 1;
                if(mRestartFlag)
                {
                    text = rest < text.size() ? text.substr(rest) : std::string();
                    again = true;
                    break;
                }
                p += static_cast<size_t>(result);
                continue;
            }
            if(xIsColon == 1)
            {
                AddGlyph(':');
                p++;
                continue;
            }
            if(xIsColon == 2)
            {
                AddGlyph(':');
                continue;
            }
            const char c = text[p];
            if(c == ' ' && !mFlow.mStarted) continue;
            AddGlyph(static_cast<uint8_t>(c));
            mFlow.mStarted = true;
            WrapCurrentLine();
        }
        mFlow.mCurrentLine = -1;
        // The text after a "[CLEAR]" starts from the counter the tag left (0),
        // so it reads its own "Name:" prefix also behind a released block.
        if(!again) xAppendStack = entryStack;
    }
    xAppendStack = outerStack;
}

// ---- Tags -------------------------------------------------------------------------------------
void WorldDialogue::HandleClearTag(const std::string& text, int position)
{
    Clear();
    mFlow.mStarted = false;
    xAppendStack = 0;
    mRestartFlag = true;
    mFlow.mTextComplete = false;
    mGlyphOrdinal = 0;
    NewLine();
    // Without a speaker of its own the rest of the text speaks with the default voice.
    const size_t after = static_cast<size_t>(position) + 7;
    size_t nextClear = text.size();
    for(size_t i = after; i < text.size(); i++)
        if(StartsWith(text, i, "[CLEAR]"))
        {
            nextClear = i;
            break;
        }
    const size_t colon = text.find(':', after);
    if(colon == std::string::npos || colon >= nextClear) SetCurrentVoice(&kDefaultVoice);
}

int WorldDialogue::HandleAddCharTag(const std::string& text, int position)
{
    std::vector<std::string> args;
    const int close = ReadArguments(text, static_cast<size_t>(position), 9, 3, args);
    if(close < 0) return 0;
    PlaceActorByTag(args[0].c_str(), ReadInteger(args[1]), args[2].c_str());
    return close - position;
}

int WorldDialogue::PlaceActorByTag(const char* name, int slot, const char* emotion)
{
    if(GetSlotOfActor(name) != -1)
    {
        if(slot == -1) return -1;
        MoveActorToSlotS(name, slot);
        return slot;
    }
    const int target = slot >= 0 && slot <= 6 ? slot : GetFirstEmptySlot();
    if(target < 0) return -1;
    AddActorToSlot(name, target);
    SetActorEmotionS(name, emotion);
    const std::string speaker = mSpeakerName;
    SetSpeaker(speaker.c_str());
    return target;
}

int WorldDialogue::HandleSpecialSequences(const char* source, int position)
{
    xIsColon = 0;
    if(!source || position < 0) return 0;
    return HandleSpecial(source, position);
}

int WorldDialogue::HandleSpecial(const std::string& text, int position)
{
    xIsColon = 0;
    const size_t p = static_cast<size_t>(position);
    if(p >= text.size()) return 0;
    const size_t left = text.size() - p;
    const char c = text[p];

    if(c == '\\' && left >= 2 && text[p + 1] == 'n')
    {
        NewLine();
        return 1;
    }
    if(c == '\n')
    {
        NewLine();
        return 0;
    }
    if(c == ':' && !mScenesMode)
    {
        if(left >= 2 && text[p + 1] == ':')
        {
            xIsColon = 1;
            return 0;
        }
        if(IsNumberColon(text, p)) return 0;
        const std::string word =
            mFlow.mCurrentLine >= 0 && mFlow.mCurrentLine < static_cast<int32_t>(mFlow.mLines.size())
                ? ResolveLastWord(&mFlow.mLines[static_cast<size_t>(mFlow.mCurrentLine)])
                : std::string();
        SetSpeaker(word.c_str());
        xIsColon = 2;
        return 0;
    }
    if(c != '[') return 0;

    if(StartsWith(text, p, "[BLOCK]"))
    {
        mIsBlocking = true;
        mIsSoftBlock = false;
        return -1;
    }
    if(StartsWith(text, p, "[SOFTBLOCK]"))
    {
        mIsBlocking = true;
        mIsSoftBlock = true;
        mSoftBlockTimer = 0;
        return -1;
    }
    if(StartsWith(text, p, "[SPOOKY]"))
    {
        mFlow.mSpooky = true;
        return 7;
    }
    if(StartsWith(text, p, "[NOSPOOKY]"))
    {
        mFlow.mSpooky = false;
        return 9;
    }
    if(StartsWith(text, p, "[CLEAR]"))
    {
        HandleClearTag(text, position);
        return 6;
    }
    if(left >= 15 && StartsWith(text, p, "[ADDCHAR|")) return HandleAddCharTag(text, position);

    // Tags of one or two arguments: prefix, least length, argument count.
    struct Tag
    {
        const char* mPrefix;
        size_t mNeeds;
        int mArgs;
        bool mVisualNovelOnly;
    };
    static const Tag kTags[] = {
        {"[VOICE|", 7, 1, false},          {"[E|", 5, 1, false},
        {"[EMOTION|", 13, 2, false},       {"[REMCHAR|", 11, 1, false},
        {"[REMCHARBYSLOT|", 17, 1, false}, {"[BACKGROUND|", 14, 1, false},
        {"[FOCUS|", 9, 1, false},          {"[SOUND|", 9, 1, false},
        {"[MUSIC|", 9, 1, false},          {"[MOVECHAR|", 10, 1, true},
        {"[MOVECHARTIME|", 18, 1, true},   {"[ADDCHARPOS|", 15, 1, true},
    };
    for(const Tag& tag : kTags)
    {
        if(left < tag.mNeeds || !StartsWith(text, p, tag.mPrefix)) continue;
        if(tag.mVisualNovelOnly && !mVisualNovelMode) return 0;
        std::vector<std::string> args;
        const size_t prefix = strlen(tag.mPrefix);
        const int close = ReadArguments(text, p, prefix, tag.mArgs, args);
        if(close < 0) return 0;
        const std::string& a = args[0];
        const std::string& prefixText = tag.mPrefix;
        if(prefixText == "[VOICE|")
        {
            if(!strcasecmp(a.c_str(), "Leader") || !strcasecmp(a.c_str(), "Thought")) SetVoice(mLeaderName.c_str());
            else SetVoice(a.c_str());
        }
        else if(prefixText == "[E|") SetActorEmotionS("ACTIVE", a.c_str());
        else if(prefixText == "[EMOTION|") SetActorEmotionS(a.c_str(), args[1].c_str());
        else if(prefixText == "[REMCHAR|") RemoveActorsNamed(a.c_str());
        else if(prefixText == "[REMCHARBYSLOT|") RemoveActor(ReadInteger(a));
        else if(prefixText == "[BACKGROUND|") ChangeBackground(a.c_str());
        else if(prefixText == "[FOCUS|") SetSpeaker(a.c_str());
        else if(prefixText == "[SOUND|")
        {
            if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(a.c_str());
        }
        else if(prefixText == "[MUSIC|")
        {
            if(AudioManager* audio = AudioManager::Fetch()) audio->PlayMusic(a.c_str());
        }
        else
        {
            HandleVisualNovelTag(tag.mPrefix, text.substr(p + prefix, static_cast<size_t>(close) - p - prefix).c_str());
        }
        return close - position;
    }
    return 0;
}
