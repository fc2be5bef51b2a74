/*
 * Holds the state of the world's dialogue box: the page of text, its speaker and voice, the
 * continuation, the lockout and the password prompt. Show wipes the previous conversation and
 * makes the box visible; when a page is done, HandleCloseOrContinue either runs the continuation
 * script or lifts the lockout and lets Hide start the closing timer. SetSpeaker ties the text to
 * the stage, because a lit actor may replace the default voice. Speaker remaps and voices share
 * one name-to-text record but treat duplicates differently.
 */
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Classes/GUI/Dialogue/DialogueActor.h"
#include "Classes/GUI/Dialogue/DialogueTopic.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

int32_t WorldDialogue::xAppendStack = 0;
std::string WorldDialogue::xTopicsDirectory;
int32_t WorldDialogue::xIsColon = 0;

// These values belong to the class and outlive any single box, so building a new WorldDialogue
// does not reset them; this call does.
void WorldDialogue::ResetStatics()
{
    xAppendStack = 0;
    xTopicsDirectory.clear();
    xIsColon = 0;
}

// The map manager holds the box, so callers borrow the pointer and must expect null when there is
// no manager.
WorldDialogue* WorldDialogue::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetWorldDialogue() : nullptr;
}

WorldDialogue::WorldDialogue()
{
    mType = kTypeWorldDialogue;
    WipeStage();
    mGoodbye = std::make_unique<DialogueTopic>();
    mGoodbye->SetName("Goodbye");
    mGoodbye->SetDisplayName("Goodbye");
}

// Defined here and not in the header because the owned topic and string entry can only be deleted
// where their full types are known.
WorldDialogue::~WorldDialogue() = default;

// ---- Life cycle and resources -----------------------------------------------------------------
void WorldDialogue::Construct()
{
    // Lookups stop once everything was found. If one resource is missing the flag stays false, and
    // the next call looks all of them up again.
    if(mResourcesResolved) return;
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    rBorderCard = library->GetBitmap("Root/Images/AdventureUI/Dialogue/BorderCard");
    rBoxNamed = library->GetBitmap("Root/Images/AdventureUI/Dialogue/NamelessBox");
    // Both box pointers share one bitmap, so named and nameless lines are drawn on the same panel.
    rBoxNameless = rBoxNamed;
    rNamePanel = library->GetBitmap("Root/Images/AdventureUI/Dialogue/NamePanel");
    rHeadingFont = library->GetFont("World Dialogue Heading");
    rDecisionFont = library->GetFont("World Dialogue Decision");
    rMainFont = library->GetFont("World Dialogue Main");
    mResourcesResolved =
        rBorderCard && rBoxNamed && rBoxNameless && rNamePanel && rHeadingFont && rDecisionFont && rMainFont;
}

// ---- Showing and hiding -----------------------------------------------------------------------
void WorldDialogue::Show()
{
    // Has to come first: Wipe sets the visibility to 0 and would undo the value given below.
    Wipe();
    mHideFlag = false;
    mSilence = false;
    mVisibility = 2;
}

void WorldDialogue::ShowNotice(const char* text)
{
    // Show wipes the text and turns silence off, so the notice and its silence flag can only be
    // set after it.
    Show();
    SetMajorSequence(false);
    AppendString(text);
    SetSilenceFlag(true);
}

void WorldDialogue::Hide()
{
    // Starts the timer only from its idle value of -1, so repeated calls do not restart a closing
    // already under way.
    if(mClosingTimer == -1) mClosingTimer = 0;
}

// Does nothing without a script name or a Lua manager. The script always receives one string, and
// a null argument arrives as an empty one.
void WorldDialogue::RunScript(const std::string& script, const char* argument)
{
    LuaManager* lua = LuaManager::Fetch();
    if(lua && !script.empty()) lua->ExecuteLuaFile(script.c_str(), 1, "S", argument ? argument : "");
}

void WorldDialogue::HandleCloseOrContinue()
{
    // Both parts must be filled for a continuation to count; a script set with an empty argument
    // is passed over and the box closes.
    if(!mContinuationScript.empty() && !mContinuationArgument.empty())
    {
        // Taken out first: the script may set the next continuation.
        const std::string script = std::move(mContinuationScript);
        const std::string argument = std::move(mContinuationArgument);
        // A moved-from string is valid but its content is unspecified, so it is cleared
        // explicitly; otherwise the old script might appear to be set again.
        mContinuationScript.clear();
        mContinuationArgument.clear();
        RunScript(script, argument.c_str());
        // Leaves the box open and the lockout in place, since the script carries the conversation
        // on.
        return;
    }
    ClearDialogueLockout();
    Hide();
}

// The lockout is known by its text, so the name here and in ClearDialogueLockout must stay
// identical.
void WorldDialogue::AddDialogueLockout()
{
    if(AdventureLevel* level = AdventureLevel::Fetch()) level->AddLockout("Dialogue");
}

void WorldDialogue::ClearDialogueLockout()
{
    if(AdventureLevel* level = AdventureLevel::Fetch()) level->RemoveLockout("Dialogue");
}

void WorldDialogue::BypassFade() { mAppearanceTimer = 60; }

void WorldDialogue::Wipe()
{
    mRestartFlag = false;
    mVisibility = 0;
    mClosingTimer = -1;
    mAllKeysHasten = false;
    mSilence = false;
    // The spooky flag outlives a wipe; the rest of the flow starts afresh.
    const bool spooky = mFlow.mSpooky;
    // The whole flow is replaced in one assignment, which is why the spooky flag is read before it
    // and put back after it.
    mFlow = Flow::Wiped();
    mFlow.mSpooky = spooky;
    mDisplaySpeaker.clear();
    mRemappedSpeaker.clear();
    mDecisionMode = false;
    ClearDecisions();
    mContinuationScript.clear();
    mContinuationArgument.clear();
    mIsBlocking = false;
    mIsSoftBlock = false;
    mSoftBlockTimer = 0;
    mBlockedText.clear();
    mMajorSequence = false;
    WipeScene();
    SetCurrentVoice(nullptr);
    WipeStage();
    mTopicsRequest = false;
    mTopicsMode = false;
}

// Resets the text flow and the voice only; visibility, decisions and continuation stay. In scenes
// mode the default voice remains active, otherwise there is none.
void WorldDialogue::Clear()
{
    mFlow = Flow{};
    static const std::string kDefault = cxDefaultVoice;
    SetCurrentVoice(mScenesMode ? &kDefault : nullptr);
}

// ---- Settings ---------------------------------------------------------------------------------
void WorldDialogue::SetContinuationScript(const char* script, const char* argument)
{
    // Null becomes empty, and an empty value in either field is what tells HandleCloseOrContinue
    // to close.
    mContinuationScript = script ? script : "";
    mContinuationArgument = argument ? argument : "";
}

// Duplicates are kept, but FindRemap returns the first match, so the earliest remap for a name
// stays in force.
void WorldDialogue::AddSpeakerRemap(const char* name, const char* shown)
{
    if(!name || !shown) return;
    mSpeakerRemaps.push_back(Remap{name, shown});
}

// Compares with case and returns a pointer into the vector, which another AddSpeakerRemap may
// invalidate; copy the text if it has to last.
const std::string* WorldDialogue::FindRemap(const std::string& name) const
{
    for(const Remap& remap : mSpeakerRemaps)
        if(remap.mName == name) return &remap.mShown;
    return nullptr;
}

void WorldDialogue::RegisterVoice(const char* name, const char* sound)
{
    if(!name || !sound) return;
    // Unlike a speaker remap, a voice registered again replaces its old sound.
    for(Remap& voice : mVoices)
        if(voice.mName == name)
        {
            voice.mShown = sound;
            return;
        }
    mVoices.push_back(Remap{name, sound});
}

void WorldDialogue::SetCurrentVoice(const std::string* voice)
{
    // The flag keeps "no voice" apart from a voice whose name is empty. The text is copied, so the
    // caller's string need not outlive the call.
    mHasCurrentVoice = voice != nullptr;
    mCurrentVoice = voice ? *voice : std::string();
}

void WorldDialogue::SetLeaderVoice(const char* name)
{
    if(name) mLeaderName = name;
}

// Clears the voice first, so a null or unregistered name leaves none and not the previous
// speaker's.
void WorldDialogue::SetVoice(const char* name)
{
    SetCurrentVoice(nullptr);
    if(!name) return;
    for(const Remap& voice : mVoices)
        if(voice.mName == name) SetCurrentVoice(&voice.mShown);
}

void WorldDialogue::SetSpeaker(const char* name)
{
    static const std::string kDefault = cxDefaultVoice;
    // The order decides the voice: the default first, then whatever the stage sets for a lit
    // actor, and last the leader's voice for "Thought". Moved further down, the default would
    // overwrite the actor's own voice.
    SetCurrentVoice(&kDefault);
    mSpeakerName = name ? name : "";
    // The portraits on stage darken or light by the name; a lit actor's own voice takes over.
    SetSpeakerOnStage(name);
    if(name && !strcasecmp(name, "Thought")) SetVoice(mLeaderName.c_str());
}

void WorldDialogue::ActivateFlash(int start)
{
    mFlashActive = true;
    mFlashTimer = start;
    mFlashSoundPlayed = false;
}

void WorldDialogue::ActivateStringEntry(const char* script)
{
    // A request made while a prompt is open is dropped, so it cannot swap the script that the open
    // prompt belongs to.
    if(!script || mPromptActive) return;
    mPromptActive = true;
    mPromptScript = script;
    if(!mPromptWidget) mPromptWidget = std::make_unique<StringEntry>();
    else
    {
        // The widget is reused between prompts, so the last answer and its completed state must be
        // removed, or the new prompt would open already answered.
        mPromptWidget->SetString("");
        mPromptWidget->SetCompleteFlag(false);
    }
    mPromptWidget->SetPromptString("Enter password:");
}

// Rebuilds plain text from the glyphs, one string per line in page order. Only the characters are
// kept, each narrowed to a single byte, and the caller gets copies that later changes to the page
// do not touch.
std::vector<std::string> WorldDialogue::GetPageText() const
{
    std::vector<std::string> page;
    for(const DialogueLine& line : mFlow.mLines)
    {
        std::string text;
        for(const DialogueGlyph& glyph : line) text += static_cast<char>(glyph.mCharacter);
        page.push_back(text);
    }
    return page;
}
