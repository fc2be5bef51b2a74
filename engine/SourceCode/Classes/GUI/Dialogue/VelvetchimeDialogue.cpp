/*
 * Runs a dialogue box on one shared instance made by Fetch. AppendDialogue takes out speaker
 * prefixes and wraps the text into lines; Update then reveals them character by character, acts on
 * bracketed tags and waits for a press or a decision; Render draws the result. The flags
 * mIsTyping, mIsBreakWait, mIsAwaitingClick and mDecisionsActive tell typing, input and drawing
 * whose turn it is. Investigation mode and name entry each take over Update while they are active.
 */
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"

#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

bool VelvetchimeDialogue::xAllowVoiceTicks = true;
bool VelvetchimeDialogue::xShowInvestigationHints = false;
VelvetchimeDialogue* VelvetchimeDialogue::xStaticCopy = nullptr;
char* VelvetchimeDialogue::xInvestigationStdImg = nullptr;
char* VelvetchimeDialogue::xInvestigationStdPath = nullptr;

namespace
{
const char* const kSwaggerFont = "Root/Fonts/System/TTF/Swagger40";
const char* const kOxygenFont = "Root/Fonts/System/TTF/Oxygen40";
const char* const kUIFont = "Root/Fonts/System/TTF/DyslexicMono40";

AmberFont* Font(const char* path) { return DataLibrary::FetchFontEntry(path); }
AmberBitmap* Image(const char* path) { return DataLibrary::FetchBitmap(path); }

// Copies at most size - 1 characters and always terminates.
void CopyBounded(char* target, size_t size, const char* text) { snprintf(target, size, "%s", text ? text : ""); }

void PlaySound(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

// Any key, mouse or joystick button pressed this tick, unless the kerning
// hotkey is held.
bool AnyKeyPressed(ControlManager* controls)
{
    return controls && controls->IsAnyKeyPressed() && !controls->IsDown("RecompileKerning");
}
}

// The list holds void pointers, so the cast gives delete the real type back.
void VelvetchimeDecisionPack::DeleteThis(void* pack) { delete static_cast<VelvetchimeDecisionPack*>(pack); }

VelvetchimeDialogue::VelvetchimeDialogue()
    : mTagRemaps(new AmberLinkedList(true)), mDecisionList(new AmberLinkedList(true)),
      mCharacterList(new AmberLinkedList(true)), mUnregisteredCharacters(new AmberLinkedList(true)),
      mInvestigationObjects(new AmberLinkedList(true)), mDiscoveredObjects(new AmberLinkedList(true)),
      mTalkableCharacters(new AmberLinkedList(false))
{
    ResetString(mGoHomeScript, "No String");
    ResetString(mGoHomeArgument, "No String");
    ConstructInvestigation();
    // Names in these two lists are matched with case, whereas SetSpeaker compares speaker names
    // without it.
    mCharacterList->SetCaseSensitivity(true);
    mTagRemaps->SetCaseSensitivity(true);
    mType = kTypeVelvetchimeDialogue;
    ResetString(mLastNamedSpeaker, "Nobody");
    ResetString(mCurrentSpeaker, "Nobody");
    ResetString(mFocusName, "Nobody");
    CopyBounded(mVoiceSoundName, sizeof(mVoiceSoundName), "Voice|Thought");
    mTextBox.SetWH(56.0f, 572.0f, 916.0f, 162.0f);
    ClearLines();
    CopyBounded(mPlayerName, sizeof(mPlayerName), "Zir");
}

VelvetchimeDialogue::~VelvetchimeDialogue()
{
    delete mTagRemaps;
    delete mDecisionList;
    delete mCharacterList;
    delete mUnregisteredCharacters;
    delete mInvestigationObjects;
    delete mDiscoveredObjects;
    delete mTalkableCharacters;
    free(mGoHomeScript);
    free(mGoHomeArgument);
    free(mLastNamedSpeaker);
    free(mCurrentSpeaker);
    free(mFocusName);
    free(mDialogueText);
}

VelvetchimeDialogue* VelvetchimeDialogue::Fetch()
{
    if(!xStaticCopy)
    {
        // The pointer is stored before Construct runs, so a Fetch made during Construct gets this
        // same instance instead of starting a second one.
        xStaticCopy = new VelvetchimeDialogue();
        xStaticCopy->Construct();
    }
    return xStaticCopy;
}

// May run many times: Update calls it again each tick until every font and image has been found.
void VelvetchimeDialogue::Construct()
{
    rTextFont = Font(kSwaggerFont);
    rUIFont = Font(kUIFont);
    Images& m = mImages;
    m.rBorderBarsBot = Image("Root/Images/UI/Dialogue/BorderBarsBot");
    m.rBorderBarsTop = Image("Root/Images/UI/Dialogue/BorderBarsTop");
    m.rUnderbar = Image("Root/Images/UI/Dialogue/Underbar");
    m.rVHS = Image("Root/Images/UI/Overlays/VHS");
    for(int i = 0; i < 4; i++)
    {
        char path[48];
        snprintf(path, sizeof(path), "Root/Images/UI/Overlays/Creepy%i", i);
        m.rCreepy[i] = Image(path);
    }
    m.rClose = Image("Root/Images/UI/Common/Close");
    m.rSettings = Image("Root/Images/UI/Common/Settings");
    m.rContinueIcon = Image("Root/Images/UI/Dialogue/ContinueIcon");
    m.rDialogueBlack = Image("Root/Images/UI/Dialogue/DialogueBlack");
    m.rDialogueWhite = Image("Root/Images/UI/Dialogue/DialogueWhite");
    m.rNameBarLft = Image("Root/Images/UI/Dialogue/NameBarLft");
    m.rNameBarRgt = Image("Root/Images/UI/Dialogue/NameBarRgt");
    m.rDecisionBlack = Image("Root/Images/UI/Dialogue/DecisionBlack");
    m.rDecisionWhite = Image("Root/Images/UI/Dialogue/DecisionWhite");
    m.rInfoBoxBot = Image("Root/Images/UI/Dialogue/InfoBoxBot");
    m.rInfoBoxTop = Image("Root/Images/UI/Dialogue/InfoBoxTop");

    // The investigation's fifteen images are looked up beside these. The
    // layer is ready once the two fonts and every image of both records exist.
    ConstructInvestigationImages();
    ConstructInvestigation();
    // Reads the struct as a plain array of pointers, so Images and InvestigationImages may hold
    // nothing but bitmap pointers; a member of another type would break the count and the check.
    const AmberBitmap* const* images = reinterpret_cast<const AmberBitmap* const*>(&mImages);
    bool ready = rTextFont && rUIFont;
    for(size_t i = 0; i < sizeof(Images) / sizeof(AmberBitmap*); i++) ready = ready && images[i];
    const AmberBitmap* const* investigation = reinterpret_cast<const AmberBitmap* const*>(&mInvImages);
    for(size_t i = 0; i < sizeof(InvestigationImages) / sizeof(AmberBitmap*); i++) ready = ready && investigation[i];
    mResourcesReady = ready;
    // Both start as the same box, so the first fade has no different box to come from.
    rBoxImage = rPreviousBoxImage = m.rDialogueBlack;
}

void VelvetchimeDialogue::ClearLines()
{
    memset(mLines, 0, sizeof(mLines));
    memset(mVisible, 0, sizeof(mVisible));
    memset(mEffects, 0, sizeof(mEffects));
    for(int i = 0; i < cxLines; i++) mLineEnds[i] = 0;
    mLineCount = 0;
}

// Puts the running state back to its defaults but keeps the fonts, the images and the decision
// list. Leftover decisions stay hidden because mDecisionsActive is false, and ActivateDecisions
// clears them before new ones are added.
void VelvetchimeDialogue::FactoryZero()
{
    mIsBreakWait = false;
    mPositionsDirty = false;
    mSpeakerIsPlayer = mSpeakerIsThought = mSpeakerIsInfo = mSpeakerIsCredits = false;
    mSpeakerChanged = mStageChanged = false;
    mVoiceTickCounter = 0.0f;
    mVoiceTickInterval = 3.0f;
    CopyBounded(mVoiceSoundName, sizeof(mVoiceSoundName), "Voice|Thought");
    mTextScale = 1.0f;
    mUseSwaggerFont = true;
    mTextBox.SetWH(56.0f, 572.0f, 916.0f, 162.0f);
    // Equal values mean that no glitch is running: Update counts the timer only while it is below
    // the duration.
    mGlitchTimer = mGlitchDuration = 1;
    mGlitchFlags = 0;
    mRollOffsetBase = mRollOffsetAmplitude = 0.0f;
    mCreepyOverlayIndex = 0;
    mIsTyping = mIsAwaitingClick = false;
    mReadIndex = mColumn = mLine = 0;
    mTextEffectFlags = 0;
    ClearLines();
    mTagHandled = mImageShown = false;
    rShownImage = nullptr;
    mDecisionsActive = false;
    mHighlightedDecision = -1;
    // With these speeds and a cost of 1, typing reveals one character per Update.
    mAppendSpeed = 1.0f;
    mSpeedMultiplier = 1.0f;
    mSpeedAccumulator = 0.0f;
    mCharacterCost = 1.0f;
    for(int i = 0; i < cxStageSlots; i++) rStage[i] = nullptr;
    rSceneImage = nullptr;
    mInvestigationMode = false;
    mInvestigationTime = mInvestigationTimeMax = -1;
    ConstructInvestigation();
    mNameEntryActive = false;
    mCapsLock = false;
    // Puts the cursor after the three letters of the default name.
    mNameCursor = 3;
    mNameBlink = 0;
    CopyBounded(mPlayerName, sizeof(mPlayerName), "Zir");
}

// ---- Lines ------------------------------------------------------------------------------------
void VelvetchimeDialogue::AppendDialogue(const char* text)
{
    // Each call replaces the current text and types from its start; null leaves the running text
    // as it is.
    if(!text) return;
    std::string built;
    const size_t length = strlen(text);
    for(size_t i = 0; i < length; i++)
    {
        if(strncasecmp(text + i, "[PLAYERNAME]", 12) == 0)
        {
            // Put straight into the result, so a colon in the player's name is not read as a
            // speaker prefix, and done before wrapping, so the name's real width counts.
            built += mPlayerName;
            // Eleven here plus the loop's own step pass the twelve characters of the tag.
            i += 11;
            continue;
        }
        if(text[i] != ':')
        {
            built += text[i];
            continue;
        }
        // A doubled colon stands for a plain one. Reading one past the last character is fine,
        // since it is the terminator.
        if(text[i + 1] == ':')
        {
            built += ':';
            i++;
            continue;
        }
        // A single colon ends a speaker prefix: the name runs back to the
        // nearest space or closing bracket.
        size_t start = built.size();
        while(start > 0 && built[start - 1] != ' ' && built[start - 1] != ']') start--;
        // For "[x]Mira: Hello" the scan stops after the bracket, the speaker becomes "Mira", and
        // the text left is "[x]Hello". Any single colon does this: "at 10:30" would make "10" the
        // speaker and leave "at 30", so a clock time has to be written "10::30".
        std::string name = built.substr(start, cxSpeakerNameLength);
        SetSpeaker(name.c_str());
        built.resize(start);
        if(text[i + 1] == ' ') i++;
    }

    mIsTyping = true;
    // Set at the start already, so IsStoppingEvents stays true from the first character until the
    // player's press after the last one.
    mIsAwaitingClick = true;
    ResetString(mDialogueText, built.c_str());
    mReadIndex = mColumn = mLine = 0;
    mTextEffectFlags = 0;
    ClearLines();

    rTextFont = Font(mUseSwaggerFont ? kSwaggerFont : kOxygenFont);
    // The info box is narrower. The flag is up to date because the prefix loop above has already
    // called SetSpeaker.
    const int width = mSpeakerIsInfo ? 475 : 1200;
    int offset = 0;
    const int total = static_cast<int>(built.size());
    // Text that doesn't fit in cxLines lines is cut off here.
    while(mLineCount < cxLines && offset < total)
    {
        int consumed = 0;
        char* line = Subdivide::SubdivideStringBraces(consumed, mDialogueText + offset, cxLineLength, width, rTextFont,
                                                      mTextScale);
        CopyBounded(mLines[mLineCount], cxLineLength, line);
        free(line);
        // Without progress the same piece of text would fill every remaining line. The line just
        // copied isn't counted.
        if(consumed <= 0) break;
        offset += consumed;
        // The position in the full text where the next line starts. If the wrap consumes "Hello "
        // for the line "Hello", the end is 6 although only five characters are shown;
        // TypeCharacters uses the difference to pass over the blank.
        mLineEnds[mLineCount] = offset;
        mLineCount++;
    }
}

void VelvetchimeDialogue::SetSpeaker(const char* name)
{
    // A repeated speaker keeps the box, the flags and the stage as they are.
    if(!name || strcasecmp(name, mCurrentSpeaker) == 0) return;
    mSpeakerIsPlayer = mSpeakerIsThought = mSpeakerIsInfo = mSpeakerIsCredits = false;
    ResetString(mCurrentSpeaker, name);
    // The comparison is with the last named character, which the four special speakers below don't
    // replace. After Mira, then Player, then Mira again, Mira doesn't count as a new speaker.
    if(strcasecmp(mLastNamedSpeaker, name) != 0)
    {
        mSpeakerChanged = true;
        mPositionsDirty = true;
    }
    if(strcasecmp(name, "Player") == 0) mSpeakerIsPlayer = true;
    else if(strcasecmp(name, "Info") == 0) mSpeakerIsInfo = true;
    else if(strcasecmp(name, "Credits") == 0) mSpeakerIsCredits = true;
    else if(strcasecmp(name, "Thought") == 0) mSpeakerIsThought = true;
    else
    {
        FocusCharacter(name);
        ResetString(mLastNamedSpeaker, name);
        snprintf(mVoiceSoundName, sizeof(mVoiceSoundName), "Voice|%s", name);
    }
    // These three speakers don't call for a new stage layout, so the request is withdrawn,
    // including one still pending.
    if(mSpeakerIsInfo || mSpeakerIsThought || mSpeakerIsPlayer) mPositionsDirty = false;

    rPreviousBoxImage = rBoxImage;
    AmberBitmap* box = mImages.rDialogueWhite;
    if(mSpeakerIsInfo) box = mImages.rInfoBoxBot;
    else if(mSpeakerIsCredits) box = nullptr;
    else if(mSpeakerIsThought) box = mImages.rDialogueBlack;
    // The fade restarts only for a different box. Credits use no box, so the old one just fades
    // out.
    if(box != rBoxImage) mBoxFadeTimer = 0;
    rBoxImage = box;
}


// An index out of range gives an empty string, never null.
const char* VelvetchimeDialogue::GetLine(int n) const { return n >= 0 && n < cxLines ? mLines[n] : ""; }

// Stops at the first hidden character, which is enough because TypeCharacters reveals each line
// from left to right without gaps.
int VelvetchimeDialogue::GetRevealedCount(int line) const
{
    if(line < 0 || line >= cxLines) return 0;
    int count = 0;
    for(int i = 0; i < cxLineLength && mVisible[line][i]; i++) count++;
    return count;
}


bool VelvetchimeDialogue::IsStoppingEvents()
{
    // A layer without its images could not show its text, so it must not hold up events either.
    if(!mResourcesReady || mInvestigationMode) return false;
    return mIsTyping || mIsAwaitingClick;
}

// ---- Decisions --------------------------------------------------------------------------------
void VelvetchimeDialogue::ActivateDecisions()
{
    // Has to be called before AppendDecision, since it empties the list.
    mDecisionsActive = true;
    mDecisionsDirty = true;
    mHighlightedDecision = -1;
    mDecisionList->ClearList();
}

void VelvetchimeDialogue::AppendDecision(const char* text, const char* script, const char* argument)
{
    // A decision with any part missing is dropped whole.
    if(!text || !script || !argument) return;
    VelvetchimeDecisionPack* pack = new VelvetchimeDecisionPack();
    CopyBounded(pack->mShownText, sizeof(pack->mShownText), text);
    CopyBounded(pack->mScriptPath, sizeof(pack->mScriptPath), script);
    CopyBounded(pack->mScriptArgument, sizeof(pack->mScriptArgument), argument);
    pack->mDimensions.SetWH(0.0f, 0.0f, 1.0f, 1.0f);
    // Every pack gets the same list name, so decisions are told apart by slot only.
    mDecisionList->AddElementAsTail("X", pack, &VelvetchimeDecisionPack::DeleteThis);
    mDecisionsDirty = true;
}

int VelvetchimeDialogue::GetDecisionCount() const { return mDecisionList->GetListSize(); }

VelvetchimeDecisionPack* VelvetchimeDialogue::GetDecision(int slot) const
{
    return static_cast<VelvetchimeDecisionPack*>(mDecisionList->GetElementBySlot(slot));
}

void VelvetchimeDialogue::RepositionDecisions()
{
    const int count = GetDecisionCount();
    // These values serve five or more decisions. Three start at 204 and sit at 204, 304 and 404.
    // At a step of 70 the 75-high boxes overlap by 5, and HandleClicks gives the shared strip to
    // the upper one.
    float top = 154.0f, step = 70.0f;
    if(count == 1) top = 306.0f, step = 100.0f;
    if(count == 2) top = 254.0f, step = 120.0f;
    if(count == 3) top = 204.0f, step = 100.0f;
    if(count == 4) top = 174.0f, step = 80.0f;
    for(int i = 0; i < count; i++) GetDecision(i)->mDimensions.SetWH(340.0f, top + step * i, 686.0f, 75.0f);
    mDecisionsDirty = false;
}

// ---- Player, images, scenes -------------------------------------------------------------------
void VelvetchimeDialogue::SetPlayerName(const char* name)
{
    if(!name) return;
    CopyBounded(mPlayerName, sizeof(mPlayerName), name);
}

void VelvetchimeDialogue::ShowImage(const char* path)
{
    if(!path) return;
    // An image fades out only if it was on show. A path that finds no bitmap therefore acts like
    // HideImage: the old image fades and none follows.
    rPreviousShownImage = mImageShown ? rShownImage : nullptr;
    rShownImage = Image(path);
    mImageShown = rShownImage != nullptr;
    mImageFadeTimer = 0;
}

void VelvetchimeDialogue::HideImage()
{
    rPreviousShownImage = mImageShown ? rShownImage : nullptr;
    rShownImage = nullptr;
    mImageShown = false;
    mImageFadeTimer = 0;
}

void VelvetchimeDialogue::ShowMajorScene(const char* path)
{
    if(!path) return;
    rSceneImage = Image(path);
}

// ---- Update -----------------------------------------------------------------------------------
void VelvetchimeDialogue::Update()
{
    if(!mResourcesReady) Construct();
    // Both fade timers stop at their limit, which Render reads as a finished fade. They run before
    // the mode checks, so fades go on during investigation and name entry too.
    if(mBoxFadeTimer < cxBoxFadeTicks) mBoxFadeTimer++;
    if(mImageFadeTimer < cxImageFadeTicks) mImageFadeTimer++;
    UpdateStage();
    if(mGlitchTimer < mGlitchDuration) mGlitchTimer++;

    if(IsInvestigating())
    {
        UpdateInvestigation();
        return;
    }
    if(IsNameEntryActive())
    {
        UpdateNameEntry();
        return;
    }
    // Checked only after the two modes above have returned, so a rename request waits until they
    // end. Clearing the flag makes it open once.
    if(VelvetchimeMenu::xImmediateRename)
    {
        OpenNameEntry();
        VelvetchimeMenu::xImmediateRename = false;
    }

    if(mIsTyping && !mIsBreakWait) TypeCharacters();
    else mVoiceTickCounter = 0.0f;

    // Comes after typing, so a press in the tick that reveals the last character already counts.
    HandleClicks();

    // Layout requests gathered since the last Update are served once and cleared. Snapping
    // follows, so it works on the new layout.
    if(mPositionsDirty || mCentrePlaced) LayOutStage();
    mPositionsDirty = mCentrePlaced = false;
    if(mSnapPositions)
    {
        mSnapPositions = false;
        SnapStage();
    }
    mSpeakerChanged = mStageChanged = false;
}

void VelvetchimeDialogue::TypeCharacters()
{
    float rate = 1.0f;
    if(IsGlitchRunning()) rate = 0.15f;
    else if(VelvetchimeMenu::xSpeedupFlag) rate = 10.0f;
    // Fractions carry over between ticks. At normal speed a glitch adds 0.15 per tick, so a
    // character takes about seven ticks; the speedup gives ten characters per tick. A glitch takes
    // precedence over the speedup.
    mSpeedAccumulator += mAppendSpeed * mSpeedMultiplier * rate;

    const int total = mDialogueText ? static_cast<int>(strlen(mDialogueText)) : 0;
    while(mSpeedAccumulator >= mCharacterCost)
    {
        mSpeedAccumulator -= mCharacterCost;
        if(mReadIndex >= total || mLine >= mLineCount)
        {
            mIsTyping = false;
            break;
        }
        // Two positions run side by side: mReadIndex walks the full text with its tags, while
        // mColumn counts only the revealed characters of the wrapped line.
        const char* here = mDialogueText + mReadIndex;
        const bool lineDone = mColumn >= static_cast<int>(strlen(mLines[mLine])) || mColumn >= cxLineLength - 1;
        // Tested before the end of the line, so a tag standing right after a line's last character
        // is still carried out.
        if(*here == '[')
        {
            // The tag with its brackets, nested ones counted.
            int depth = 0, end = mReadIndex;
            // For "[a[b]c]" the depth goes 1, 2, 1, 0 and the scan ends on the last bracket. A tag
            // that is never closed takes the rest of the text.
            for(; end < total; end++)
            {
                if(mDialogueText[end] == '[') depth++;
                if(mDialogueText[end] == ']' && --depth == 0) break;
            }
            if(end >= total) end = total - 1;
            char tag[cxTagLength + 1];
            const int length = end - mReadIndex + 1;
            // A long tag is cut to the buffer, but reading goes on from its real end, so the cut
            // part never shows up as text.
            snprintf(tag, sizeof(tag), "%.*s", length, here);
            mReadIndex = end + 1;
            mTagHandled = false;
            // A tag counts as handled if HandleTag returns true or if mTagHandled was set during
            // the call, which is why the flag is cleared just before.
            mTagHandled = HandleTag(tag, true) || mTagHandled;
            // Gives back what the loop charged, so a handled tag takes no time; an unhandled one
            // costs as much as a character.
            if(mTagHandled) mSpeedAccumulator += mCharacterCost;
            mTagHandled = false;
            continue;
        }
        if(lineDone)
        {
            // What the wrap consumed after the line's last character (a blank,
            // a newline) is passed over for free, then the next line begins.
            if(mReadIndex < mLineEnds[mLine]) mReadIndex++;
            else
            {
                mLine++;
                mColumn = 0;
            }
            // Refunded like a handled tag, so line breaks don't slow the typing.
            mSpeedAccumulator += mCharacterCost;
            if(mLine >= mLineCount) mIsTyping = false;
            if(!mIsTyping) break;
            continue;
        }

        // Reveal one character.
        mReadIndex++;
        mVisible[mLine][mColumn] = 1;
        mVoiceTickCounter += 1.0f;
        if(mVoiceTickCounter >= mVoiceTickInterval)
        {
            // Keeps the remainder for uneven intervals: at 2.5 the third character plays a sound
            // and leaves 0.5 towards the next.
            mVoiceTickCounter = fmodf(mVoiceTickCounter, mVoiceTickInterval);
            // A full stop makes no sound but still uses up its turn.
            if(*here != '.' && xAllowVoiceTicks)
            {
                if(mSpeakerIsThought || mSpeakerIsInfo) PlaySound("Voice|Thought");
                else if(mSpeakerIsPlayer) PlaySound("Voice|Player");
                else PlaySound(mVoiceSoundName);
            }
        }
        if(mTextEffectFlags & 1)
        {
            // Out of 100 rolls on average 25 give effect 1, 25 give 2, 15 give 4, 15 give 8, and
            // 20 leave the letter plain.
            const int r = rand() % 100;
            mEffects[mLine][mColumn] = r <= 24 ? 1 : r <= 49 ? 2 : r <= 64 ? 4 : r <= 79 ? 8 : 0;
        }
        else if(mTextEffectFlags & 2) mEffects[mLine][mColumn] = 16;
        mColumn++;
    }
    if(!mIsTyping) mVoiceTickCounter = 0.0f;
}

void VelvetchimeDialogue::HandleClicks()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    // Comes before the typing check, because a break pauses text that is still being typed.
    // Returning here keeps the same press from also dismissing the line.
    if(mIsBreakWait)
    {
        if(AnyKeyPressed(controls)) mIsBreakWait = false;
        return;
    }
    // Presses during typing are ignored; they don't complete the text.
    if(mIsTyping) return;
    if(!mDecisionsActive)
    {
        if(mIsAwaitingClick && AnyKeyPressed(controls)) mIsAwaitingClick = false;
        return;
    }

    // New decisions have only a placeholder rectangle, so they must be placed before the mouse is
    // tested against them.
    if(mDecisionsDirty) RepositionDecisions();
    float x = 0.0f, y = 0.0f, wheel = 0.0f;
    controls->GetMouseCoordsF(x, y, wheel);
    mHighlightedDecision = -1;
    for(int i = 0; i < GetDecisionCount(); i++)
        if(GetDecision(i)->mDimensions.IsPointWithin(x, y))
        {
            mHighlightedDecision = i;
            break;
        }
    if(!controls->IsFirstPress("MouseLft") || mHighlightedDecision < 0) return;

    VelvetchimeDecisionPack* chosen = GetDecision(mHighlightedDecision);
    // Copied, because ClearList below deletes the pack these texts live in.
    std::string script = chosen->mScriptPath, argument = chosen->mScriptArgument;
    mDecisionsActive = false;
    mIsAwaitingClick = false;
    mDecisionList->ClearList();
    mHighlightedDecision = -1;
    // Runs last, so a script that opens new dialogue or decisions finds this choice already
    // cleared and its own state isn't wiped afterwards.
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str(), 1, "S", argument.c_str());
}

// ---- Drawing ----------------------------------------------------------------------------------
void VelvetchimeDialogue::Render()
{
    // The images below are used without null checks, which holds only once all of them have been
    // found.
    if(!mResourcesReady) return;
    const float shake = VelvetchimeLevel::Fetch()->GetScreenShake();
    gfx::SetDepthWrite(false);
    mImages.rBorderBarsBot->Draw(-shake, 0.0f);
    mImages.rBorderBarsTop->Draw(-shake, 0.0f);
    gfx::SetDepthWrite(true);
    if(xShowInvestigationHints) RenderInvestigationHints();

    // Shown images, centred over the scene above the box.
    auto drawShown = [](AmberBitmap* image, float alpha) {
        if(!image) return;
        // Images are drawn at 0.6 of their size: one 1000 high covers 600, so its top is at (614.4
        // - 600) / 2 = 7.2.
        const float x = (cxCanvasWidthF - image->GetWidth() * 0.6f) / 2.0f;
        const float y = (614.4f - image->GetHeight() * 0.6f) / 2.0f;
        gfx::Translate(0.0f, 0.0f, -0.9f);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        image->DrawScaled(x, y, 0.6f, 0.6f);
        QuillmossColor::ClearMixer();
        gfx::Translate(0.0f, 0.0f, 0.9f);
    };
    // A cross-fade: at 0.25 the old image has alpha 0.75 and the new one 0.25.
    const float imageFade = mImageFadeTimer / static_cast<float>(cxImageFadeTicks);
    if(mImageFadeTimer < cxImageFadeTicks) drawShown(rPreviousShownImage, 1.0f - imageFade);
    if(mImageShown) drawShown(rShownImage, imageFade);
    RenderCloseup();

    if(!IsInvestigating())
    {
        DisplayManager* display = DisplayManager::Fetch();
        const bool invert = IsGlitchRunning() && (mGlitchFlags & 2);
        if(invert && display) display->ActivateProgram("VelvetchimeDialogue ColorInvert");
        RenderStage();
        // Ended right after the stage, so the box and the text keep their normal colors.
        if(display && invert) display->ActivateProgram(nullptr);

        mImages.rUnderbar->Draw(0.0f, 0.0f);
        if(rSceneImage)
        {
            const float x = (cxCanvasWidthF - rSceneImage->GetTrueWidth() * 0.5f) / 2.0f;
            const float y = (614.4f - rSceneImage->GetTrueHeight() * 0.5f) / 2.0f;
            rSceneImage->DrawScaled(x, y, 0.5f, 0.5f);
        }

        const float e =
            EasingFunction::QuadraticInOut(static_cast<float>(mBoxFadeTimer), static_cast<float>(cxBoxFadeTicks));
        // The old box goes out at 1 - e while the new one comes in at e; either may be null, as
        // for credits.
        if(mBoxFadeTimer <= cxBoxFadeTicks - 1 && rPreviousBoxImage)
        {
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f - e);
            rPreviousBoxImage->Draw(0.0f, 0.0f);
        }
        if(rBoxImage)
        {
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e);
            rBoxImage->Draw(0.0f, 0.0f);
        }
        QuillmossColor::ClearMixer();

        RenderText();
        if((!mIsTyping && mIsAwaitingClick && !mDecisionsActive) || mIsBreakWait)
            mImages.rContinueIcon->Draw(0.0f, 0.0f);
        RenderNameBar();
        RenderDecisions();
    }
    else RenderInvestigation();
    RenderTimerBar();

    if(IsNameEntryActive()) RenderNameEntry();
    QuillmossColor::ClearMixer();
    // Drawn last, over everything else, and only if the player allows flashing images.
    if(IsGlitchRunning() && (mGlitchFlags & 1) && OptionsManager::xAllowFlashingImages) mImages.rVHS->Draw(0.0f, 0.0f);
}

void VelvetchimeDialogue::RenderText()
{
    AmberFont* font = rTextFont;
    if(!font) return;
    float x0 = mTextBox.mLft + 20.0f, y = mTextBox.mTop + 22.0f;
    if(mSpeakerIsInfo) x0 = 436.0f, y = 310.0f;
    if(mSpeakerIsCredits) y = 300.0f;
    // Black letters on the white box, white ones on the black box, the info box and the boxless
    // credits.
    if(rBoxImage == mImages.rDialogueWhite) QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
    else QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    for(int line = 0; line < cxLines; line++)
    {
        float x = x0;
        const float lineY = y + 35.0f * line;
        // Stops one column early, so the look at column + 1 below stays inside the line.
        for(int column = 0; column < cxLineLength - 1 && mVisible[line][column] && mLines[line][column]; column++)
        {
            // An unlisted effect value keeps -1: the letter isn't drawn, but its width still moves
            // x on, leaving a gap.
            int flags = -1;
            switch(mEffects[line][column])
            {
            case 0: flags = 0; break;
            case 16: flags = 2; break;
            case 1: flags = 0x40; break;
            case 2: flags = 0x80; break;
            case 4: flags = 0x100; break;
            case 8: flags = 0x200; break;
            default: break;
            }
            // Unsigned, so that character codes above 127 don't turn negative.
            const unsigned char c = static_cast<unsigned char>(mLines[line][column]);
            const unsigned char next =
                mVisible[line][column + 1] ? static_cast<unsigned char>(mLines[line][column + 1]) : 0;
            if(flags >= 0) font->DrawLetter(x, lineY, flags, mTextScale, c, next);
            x += font->GetKerningBetween(c, next) * mTextScale;
        }
    }
    QuillmossColor::ClearMixer();
}

void VelvetchimeDialogue::RenderNameBar()
{
    if(!rUIFont) return;
    if(mSpeakerIsInfo)
    {
        mImages.rInfoBoxTop->Draw(0.0f, 0.0f);
        rUIFont->DrawText(551.0f, 260.0f, 0, 1.0f, "Info");
    }
    else if(mSpeakerIsThought || mSpeakerIsCredits) return;
    else if(mSpeakerIsPlayer)
    {
        mImages.rNameBarRgt->Draw(0.0f, 0.0f);
        rUIFont->DrawText(967.0f, 532.0f, 0, 1.0f, "You");
    }
    else if(strcasecmp(mCurrentSpeaker, "Nobody") != 0)
    {
        // "Nobody" is the speaker set at construction, so no bar is shown until a character has
        // spoken.
        mImages.rNameBarLft->Draw(0.0f, 0.0f);
        rUIFont->DrawText(100.0f, 530.0f, 0, 1.0f, mCurrentSpeaker);
    }
}

void VelvetchimeDialogue::RenderDecisions()
{
    // Matches HandleClicks, which accepts no choice while typing, so a hidden decision can't be
    // picked.
    if(mIsTyping || !mDecisionsActive || !rUIFont) return;
    if(mDecisionsDirty) RepositionDecisions();
    for(int i = 0; i < GetDecisionCount(); i++)
    {
        VelvetchimeDecisionPack* pack = GetDecision(i);
        const TwoDimensionReal& r = pack->mDimensions;
        const float w = static_cast<float>(rUIFont->GetTextWidth(pack->mShownText));
        float x = r.mXCenter - w / 2.0f, scale = 1.0f;
        if(w >= 660.0f)
        {
            // A text 880 wide is drawn at 660 / 880 = 0.75 and so starts 330 left of the center,
            // leaving 13 free on each side of the 686-wide box.
            scale = 660.0f / w;
            x = r.mXCenter - 330.0f;
        }
        if(i == mHighlightedDecision)
        {
            mImages.rDecisionWhite->Draw(r.mLft - 49.0f, r.mTop - 5.0f);
            QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
        }
        else
        {
            mImages.rDecisionBlack->Draw(r.mLft - 15.0f, r.mTop - 10.0f);
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
        }
        rUIFont->DrawText(x, r.mTop + 13.0f, 0, scale, pack->mShownText);
        QuillmossColor::ClearMixer();
    }
}
