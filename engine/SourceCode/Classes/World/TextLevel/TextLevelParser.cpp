// The text level's log, its instruction queue and its command line.
#include "Classes/World/TextLevel/TextLevel.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// The limit counts bytes, not letters. The text must not be null, since a std::string is built
// from it, so callers test it first.
std::string Cut(const char* text, size_t limit) { return std::string(text).substr(0, limit); }

bool StartsWithPos(const std::string& text) { return text.size() >= 5 && !strncasecmp(text.c_str(), "[POS:", 5); }

// A null path, the word "Null" in any case, or a missing library gives a null image, which callers
// queue like any other.
AmberBitmap* ResolveImage(const char* path)
{
    if(!path || !strcasecmp(path, "Null")) return nullptr;
    DataLibrary* library = DataLibrary::Fetch();
    return library ? library->GetBitmap(path) : nullptr;
}
}

// ---- Queueing --------------------------------------------------------------------------
void TextLevel::RegisterBlocker()
{
    TextInstructionPack pack;
    pack.mType = TI_BLOCKER;
    mQueue.mInstructions.push_back(std::move(pack));
}

void TextLevel::RegisterAppend(const char* text)
{
    if(!text) return;
    TextInstructionPack pack;
    pack.mType = TI_APPEND;
    pack.mText = text;
    mQueue.mInstructions.push_back(std::move(pack));
}

// The picture is looked up now, but the portrait changes only when HandleEvents reaches the entry.
// A null image is still queued and then empties its slot.
void TextLevel::RegisterImage(const char* name, const char* path, int slot)
{
    if(!name || !path) return;
    TextInstructionPack pack;
    pack.mType = TI_IMAGE;
    pack.mImageName = Cut(name, 79);
    pack.rImage = ResolveImage(path);
    pack.mSlot = slot;
    mQueue.mInstructions.push_back(std::move(pack));
}

// This is queued too, so an image entry ahead of it still falls back on the old default when it is
// played.
void TextLevel::SetDefaultImage(const char* name, const char* path, int slot)
{
    if(!name || !path) return;
    TextInstructionPack pack;
    pack.mType = TI_DEFAULT_IMAGE;
    pack.mImageName = Cut(name, 79);
    pack.rImage = ResolveImage(path);
    pack.mSlot = slot;
    mQueue.mInstructions.push_back(std::move(pack));
}

void TextLevel::UnregisterImage()
{
    TextInstructionPack pack;
    pack.mType = TI_CLEAR_IMAGES;
    mQueue.mInstructions.push_back(std::move(pack));
}

void TextLevel::RegisterExecScript(const char* path, int count, const std::vector<std::string>& arguments)
{
    if(!path) return;
    TextInstructionPack pack;
    pack.mType = TI_EXEC_SCRIPT;
    pack.mScriptPath = Cut(path, 255);
    // The smallest of the three limits wins: a count of 5 with 3 strings queues 3, and a negative
    // count queues none.
    for(int i = 0; i < count && i < static_cast<int>(arguments.size()) && i < 100; i++)
        pack.mArguments.push_back(arguments[i].substr(0, 255));
    mQueue.mInstructions.push_back(std::move(pack));
}

void TextLevel::RegisterPlaySFX(const char* name)
{
    if(!name) return;
    TextInstructionPack pack;
    pack.mType = TI_PLAY_SFX;
    pack.mText = name;
    mQueue.mInstructions.push_back(std::move(pack));
}

// A null script does not drop the request, as it does in RegisterExecScript; the fade is queued
// with "Null" as its text.
void TextLevel::RegisterFadeOut(const char* script)
{
    TextInstructionPack pack;
    pack.mType = TI_FADE_OUT;
    pack.mText = script ? script : "Null";
    mQueue.mInstructions.push_back(std::move(pack));
}

void TextLevel::RegisterFadeIn(const char* script)
{
    TextInstructionPack pack;
    pack.mType = TI_FADE_IN;
    pack.mText = script ? script : "Null";
    mQueue.mInstructions.push_back(std::move(pack));
}

// ---- Playing ---------------------------------------------------------------------------
AmberFont* TextLevel::LogFont() const { return mSkin.mIsLargeText ? mSkin.rLargeFont : mSkin.rMediumFont; }

// The newest line goes to the front because the renderer walks the list from the bottom row
// upwards. The font is stored with the line, so a later change of text size leaves older lines as
// they were. Any new line also scrolls the log back to its newest end.
void TextLevel::PushLogLine(const std::string& text, int timer)
{
    TextLogLine line;
    line.mText = text;
    line.rFont = LogFont();
    line.mRevealTimer = timer;
    mLog.mLines.push_front(std::move(line));
    mLog.mScroll = 0;
}

// Plays entries until the queue is empty, the level is retiring or a blocker is reached; only the
// blocker answers true, and what follows it stays queued. With force the walk starts even while
// the queue is blocked, but the blocked flag is not cleared here.
bool TextLevel::HandleEvents(bool force)
{
    if(!force && mQueue.mIsBlocked) return false;
    RootObjectBusy busy(this);
    // Each entry leaves the queue before it is played, so a script it runs
    // may queue more behind it; they are reached by this same walk.
    while(!mQueue.mInstructions.empty() && !IsRetiring())
    {
        TextInstructionPack pack = std::move(mQueue.mInstructions.front());
        mQueue.mInstructions.pop_front();
        switch(pack.mType)
        {
        case TI_BLOCKER: mQueue.mIsBlocked = true; return true;
        case TI_APPEND:
        {
            mLog.mTextAppendedThisTick = true;
            AmberFont* font = LogFont();
            const char* cursor = pack.mText.c_str();
            const char* end = cursor + pack.mText.size();
            while(cursor < end)
            {
                int consumed = 0;
                char* piece =
                    Subdivide::SubdivideString(consumed, cursor, -1, static_cast<int>(mLog.mWrapWidth), font, 1.0f);
                // A missing piece becomes a single space, which the renderer treats as a blank
                // row.
                std::string text = piece ? piece : " ";
                free(piece);
                // If the split reports no progress, the rest of the text counts as consumed;
                // otherwise this loop would never end.
                if(consumed <= 0) consumed = static_cast<int>(end - cursor);
                cursor += consumed;
                // The renderer holds back lines whose timer is below zero, so a falling stagger
                // reveals them one after another. From a stagger of 0, three lines of text get 0,
                // -3 and -6. A blank row takes the current value without lowering it. So does a
                // "[POS:" line, which gets one more, since it is drawn on the same row as the line
                // appended before it.
                int timer = mLog.mLineStagger;
                if(StartsWithPos(text)) timer = mLog.mLineStagger + 1;
                else if(text.size() > 1) mLog.mLineStagger -= 3;
                PushLogLine(text, timer);
                while(static_cast<int>(mLog.mLines.size()) > cxMaxLogLines) mLog.mLines.pop_back();
            }
            break;
        }
        case TI_IMAGE:
            mPortraits.mCrossfadeTimer = 15;
            if(pack.mSlot >= 0 && pack.mSlot < 8)
            {
                AmberBitmap* shown = mPortraits.rCurrentImages[pack.mSlot];
                // The crossfade starts from what the slot held, or from its default image if it
                // held none. This must be read before the current image is replaced.
                mPortraits.rPreviousImages[pack.mSlot] = shown ? shown : mPortraits.rDefaultImages[pack.mSlot];
                mPortraits.rCurrentImages[pack.mSlot] = pack.rImage;
            }
            // "NOMOD" in any case changes the picture but keeps the name already shown.
            if(strcasecmp(pack.mImageName.c_str(), "NOMOD")) mPortraits.mCurrentImageName = pack.mImageName;
            break;
        case TI_CLEAR_IMAGES:
            mPortraits.mCrossfadeTimer = 15;
            for(int i = 0; i < 8; i++)
            {
                // Unlike a single image change, clearing does not fall back on the default, so an
                // empty slot has a null previous image.
                mPortraits.rPreviousImages[i] = mPortraits.rCurrentImages[i];
                mPortraits.rCurrentImages[i] = nullptr;
            }
            mPortraits.mCurrentImageName.clear();
            break;
        case TI_DEFAULT_IMAGE:
            if(pack.mSlot >= 0 && pack.mSlot < 8) mPortraits.rDefaultImages[pack.mSlot] = pack.rImage;
            if(strcasecmp(pack.mImageName.c_str(), "NOMOD")) mPortraits.mDefaultImageName = pack.mImageName;
            break;
        case TI_EXEC_SCRIPT:
            if(LuaManager* lua = LuaManager::Fetch())
            {
                // The argument list belongs to the Lua manager and is shared between calls, so it
                // is emptied and sized before this entry's arguments go in, and all of that
                // precedes the run.
                lua->ClearArgumentList();
                lua->SetArgumentListSize(static_cast<int>(pack.mArguments.size()));
                for(const std::string& argument : pack.mArguments) lua->AddArgument(argument.c_str());
                lua->ExecuteLuaFileBypass(pack.mScriptPath.c_str());
            }
            break;
        case TI_PLAY_SFX:
            if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(pack.mText.c_str());
            break;
        case TI_FADE_OUT: StartFadeOut(pack.mText.c_str()); break;
        case TI_FADE_IN: StartFadeIn(pack.mText.c_str()); break;
        default: break;
        }
    }
    return false;
}

// ---- Command line ----------------------------------------------------------------------
void TextLevel::HandleCommandLine(bool& endTick)
{
    endTick = false;
    ControlManager* controls = ControlManager::Fetch();
    if(controls && controls->IsFirstPress("GUI|Up"))
    {
        // History is newest first and -1 means no entry is chosen, so the first press of Up lands
        // on 0.
        mInput.mHistoryCursor++;
        if(mInput.mHistoryCursor >= 0 && mInput.mHistoryCursor < static_cast<int>(mInput.mHistory.size()))
            mInput.mCommandEntry->SetString(mInput.mHistory[mInput.mHistoryCursor].c_str());
        else
        {
            mInput.mCommandEntry->SetString(nullptr);
            // Stepping back keeps the cursor in range. With two commands and the cursor at 1, Up
            // tries 2, empties the entry and returns to 1.
            mInput.mHistoryCursor--;
        }
    }
    else if(controls && controls->IsFirstPress("GUI|Dn"))
    {
        mInput.mHistoryCursor--;
        if(mInput.mHistoryCursor >= 0 && mInput.mHistoryCursor < static_cast<int>(mInput.mHistory.size()))
            mInput.mCommandEntry->SetString(mInput.mHistory[mInput.mHistoryCursor].c_str());
        else
        {
            mInput.mCommandEntry->SetString(nullptr);
            // Going down from 0 gives -1 and an empty entry; further presses stay at -1.
            if(mInput.mHistoryCursor < -1) mInput.mHistoryCursor = -1;
        }
    }

    mInput.mCommandEntry->Update();
    if(mInput.mCommandEntry->IsComplete())
    {
        mInput.mCommandEntry->SetCompleteFlag(false);
        mInput.mHistoryCursor = -1;
        // A copy is taken because RunCommand clears the entry this text comes from.
        const std::string command = mInput.mCommandEntry->GetString();
        RunCommand(command.c_str());
        endTick = true;
    }
}

// Leading spaces are dropped before anything else sees the command. An empty command is still
// echoed and still reaches the handler.
void TextLevel::RunCommand(const char* text)
{
    if(!text) return;
    RootObjectBusy busy(this);
    while(*text == ' ') text++;
    const std::string command = text;
    // The echo is the typed text itself, never a format.
    PushLogLine("> " + command, 1);
    // Commands of one character are left out of the history. Repeated commands are stored again,
    // and the oldest go first once the limit is passed.
    if(command.size() > 1)
    {
        mInput.mHistory.push_front(command);
        while(static_cast<int>(mInput.mHistory.size()) > cxMaxHistory) mInput.mHistory.pop_back();
    }
    mInput.mLastCommand = command;
    // Only this copy is lowered; the echo and the history keep the typed case. The cast matters
    // because tolower is undefined for negative char values.
    for(char& c : mInput.mLastCommand) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    mInput.mCommandEntry->SetString(nullptr);
    // Old popup commands go before the handler runs, so those it may add are not wiped.
    mLocality.ClearPopupCommands();
    if(!mInput.mStringHandler.empty())
        if(LuaManager* lua = LuaManager::Fetch())
        {
            // Local copies keep both strings valid if the script sets another handler or runs
            // another command while it is executing.
            const std::string handler = mInput.mStringHandler;
            const std::string lowered = mInput.mLastCommand;
            lua->ExecuteLuaFile(handler.c_str(), 1, "S", lowered.c_str());
        }
}

// The path is only stored; RunCommand looks at it anew for each command.
void TextLevel::SetStringHandler(const char* path) { mInput.mStringHandler = path ? path : ""; }

// A slot outside 0 to 7 gives null, the same answer as an empty slot.
AmberBitmap* TextLevel::GetPortraitImage(int slot) const
{
    return slot >= 0 && slot < 8 ? mPortraits.rCurrentImages[slot] : nullptr;
}
AmberBitmap* TextLevel::GetPreviousPortraitImage(int slot) const
{
    return slot >= 0 && slot < 8 ? mPortraits.rPreviousImages[slot] : nullptr;
}
AmberBitmap* TextLevel::GetDefaultPortraitImage(int slot) const
{
    return slot >= 0 && slot < 8 ? mPortraits.rDefaultImages[slot] : nullptr;
}
