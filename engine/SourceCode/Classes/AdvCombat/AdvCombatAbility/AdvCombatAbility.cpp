/*
 * Keeps what the engine needs around an ability's script and turns the ability into a queued
 * combat event. A new ability has no script, so CallCode does nothing until a path is set and the
 * wanted codes are switched on. SetDescription builds fresh line strings that the image methods
 * then work on, so those methods must run after it. EnqueueAsEvent lets the script fill the target
 * clusters of the shared combat object, then queues an event with a copy of the first one. The
 * sound request is static, so all abilities share it.
 */
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatTags.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"

#include <cstdlib>
#include <cstring>

// A priority of -1 means that no sound is waiting; HandleCombatActionSounds tests this value
// first.
int AdvCombatAbility::xSoundEffectPriority = -1;
char* AdvCombatAbility::xSoundEffectQueue = nullptr;

namespace
{
// The longest line a description line holds.
constexpr int cxMaxLineLength = 1023;

// A null path or a missing library gives null, so in those cases the icon setters empty their
// layer.
AmberBitmap* LookUpImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return (library && path) ? library->GetBitmap(path) : nullptr;
}
}

AdvCombatAbility::AdvCombatAbility()
    : mScriptResponses{}, mIsEquipped(false), mIsUsable(false), mNeedsTarget(true), mOpensConfirmation(false),
      mCooldown(0), mConfirmationText(nullptr), mDescriptionLinesTotal(0), mDescriptionLines(nullptr),
      rIconBack(nullptr), rIconFrame(nullptr), rIcon(nullptr), mIsUnlocked(false), mJPCost(0), rOwner(nullptr),
      mTags(advcombat::CreateTagList())
{
    mType = kTypeAdvCombatAbility;
    ResetString(mInternalName, "Null");
    ResetString(mDisplayName, "Null");
}

AdvCombatAbility::~AdvCombatAbility()
{
    // The strings go back through free, while the tag list is an object and needs delete. The icon
    // bitmaps and the owner are left alone.
    free(mInternalName);
    free(mDisplayName);
    free(mScriptPath);
    free(mConfirmationText);
    ClearDescription();
    delete mTags;
}

void AdvCombatAbility::SetInternalName(const char* name)
{
    if(name) ResetString(mInternalName, name);
}

void AdvCombatAbility::SetDisplayName(const char* name)
{
    if(name) ResetString(mDisplayName, name);
}

void AdvCombatAbility::SetScriptPath(const char* path) { ResetString(mScriptPath, path); }

void AdvCombatAbility::SetScriptResponse(int code, bool responds)
{
    // The code indexes the response array directly, so a code outside it must stop here.
    if(code < 0 || code >= advcombat::cxAbilityCodesTotal) return;
    mScriptResponses[code] = responds;
}

bool AdvCombatAbility::GetScriptResponse(int code) const
{
    // The range tests come first, so a bad code answers false without reading the array.
    return code >= 0 && code < advcombat::cxAbilityCodesTotal && mScriptResponses[code];
}

void AdvCombatAbility::CallCode(int code)
{
    if(!mScriptPath || !GetScriptResponse(code)) return;
    LuaManager* lua = LuaManager::Fetch();
    // The 1 is the number of arguments that follow, here a single number marked "N", which is
    // passed as a double.
    if(lua) lua->PushExecPop(this, mScriptPath, 1, "N", static_cast<double>(code));
}

void AdvCombatAbility::SetActivatesConfirmation(bool opens, const char* text)
{
    mOpensConfirmation = opens;
    ResetString(mConfirmationText, text);
}

// ---- Description -----------------------------------------------------------------------------
void AdvCombatAbility::ClearDescription()
{
    // Lines that were never filled are null, and deleting null does nothing.
    for(int i = 0; i < mDescriptionLinesTotal; i++) delete mDescriptionLines[i];
    free(mDescriptionLines);
    mDescriptionLines = nullptr;
    mDescriptionLinesTotal = 0;
}

void AdvCombatAbility::SetDescription(const char* text)
{
    // The old lines go even when the new text is null, so a null text leaves an empty description.
    ClearDescription();
    if(!text) return;

    // One line more than there are breaks: "a\nb" gives 2, and "a\n" also gives 2 with the second
    // left null. An empty text gives 1 null line.
    int total = 1;
    for(const char* c = text; *c; c++)
        if(*c == '\n' || *c == '\r') total++;
    SetMemoryData(__FILE__, __LINE__);
    mDescriptionLines =
        reinterpret_cast<QuillmossString**>(quilmemoryallocarray(static_cast<size_t>(total), sizeof(QuillmossString*)));
    // The total is still 0 here, so after a failed allocation the loops over the lines do nothing.
    if(!mDescriptionLines) return;
    // Null entries let the image methods skip an unfilled line and ClearDescription delete it
    // without harm.
    for(int i = 0; i < total; i++) mDescriptionLines[i] = nullptr;
    mDescriptionLinesTotal = total;

    // Characters past the longest line are dropped.
    char buffer[cxMaxLineLength + 1];
    int length = 0;
    int line = 0;
    // Closes the collected characters into the next line. The index stays below the total because
    // the same breaks were counted above.
    auto finishLine = [&]() {
        buffer[length] = '\0';
        QuillmossString* string = new QuillmossString();
        // The text goes through "%s" so that a percent sign in it is not taken as a format.
        string->SetString("%s", buffer);
        mDescriptionLines[line++] = string;
        length = 0;
    };
    for(const char* c = text; *c; c++)
    {
        if(*c == '\n' || *c == '\r')
        {
            finishLine();
            continue;
        }
        // Stopping at 1023 characters keeps the last place of the buffer for the terminator.
        if(length < cxMaxLineLength) buffer[length++] = *c;
    }
    // Characters after the last break make the last line; a text that ends
    // with a break leaves it unfilled.
    if(length > 0) finishLine();
}

QuillmossString* AdvCombatAbility::GetDescriptionLine(int line)
{
    if(line < 0 || line >= mDescriptionLinesTotal) return nullptr;
    return mDescriptionLines[line];
}

void AdvCombatAbility::AllocateDescriptionImages(int count)
{
    for(int i = 0; i < mDescriptionLinesTotal; i++)
        if(mDescriptionLines[i]) mDescriptionLines[i]->AllocateImages(count);
}

void AdvCombatAbility::SetDescriptionImage(int slot, float yOffset, const char* path)
{
    for(int i = 0; i < mDescriptionLinesTotal; i++)
        if(mDescriptionLines[i]) mDescriptionLines[i]->SetImageS(slot, yOffset, path);
}

void AdvCombatAbility::CrossreferenceDescriptionImages()
{
    for(int i = 0; i < mDescriptionLinesTotal; i++)
        if(mDescriptionLines[i]) mDescriptionLines[i]->CrossreferenceImages();
}

// ---- Icons and tags --------------------------------------------------------------------------
void AdvCombatAbility::SetIconBack(const char* path) { rIconBack = LookUpImage(path); }
void AdvCombatAbility::SetIconFrame(const char* path) { rIconFrame = LookUpImage(path); }
void AdvCombatAbility::SetIcon(const char* path) { rIcon = LookUpImage(path); }

void AdvCombatAbility::AddTag(const char* name) { advcombat::AddTag(mTags, name); }
void AdvCombatAbility::RemoveTag(const char* name) { advcombat::RemoveTag(mTags, name); }
int AdvCombatAbility::GetTagCount(const char* name) { return advcombat::GetTagCount(mTags, name); }

// ---- Queueing --------------------------------------------------------------------------------
void AdvCombatAbility::EnqueueAsEvent(int priority)
{
    // The script builds the target clusters afresh.
    AdvCombat* combat = AdvCombat::Fetch();
    // Clusters left from an earlier ability would otherwise be taken as this one's targets.
    if(combat) combat->ClearTargetClusters();
    // CallCode returns quietly when the script does not want this code; no cluster is built then.
    CallCode(advcombat::cxAbilityEnqueueTargets);

    combat = AdvCombat::Fetch();
    TargetCluster* first = combat ? combat->GetTargetClusterI(0) : nullptr;
    // Without a cluster, an ability that needs a target queues nothing, while one that needs none
    // goes on with null targets.
    if(!combat || (!first && mNeedsTarget)) return;

    SetMemoryData(__FILE__, __LINE__);
    CombatEventPack* event = reinterpret_cast<CombatEventPack*>(quilmemoryalloc(sizeof(CombatEventPack)));
    if(!event) return;
    event->Initialize();
    event->mPriority = priority;
    event->rOriginator = rOwner;
    event->rAbility = this;
    // The event gets its own copy, since the next enqueue clears the combat's clusters.
    event->mTargets = first ? first->Clone() : nullptr;
    combat->EnqueueEvent(event);
}

void AdvCombatAbility::HandleCombatActionSounds()
{
    if(xSoundEffectPriority == -1) return;
    AudioManager* audio = AudioManager::Fetch();
    if(audio && xSoundEffectQueue) audio->PlaySound(xSoundEffectQueue);
    // The request is dropped even when nothing could be played, so it does not sound late on a
    // following call.
    xSoundEffectPriority = -1;
}
