// The investigation: a wide scene panned at the screen edges, examinable
// spots that run scripts, a strip of discovered objects with a close-up, and
// a talking view where a character is chosen to chat with or shown an object.
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"

#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// A null path or an absent library gives null instead of a crash, so every image held from here
// has to be tested before it is drawn.
AmberBitmap* InvImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return path && library ? library->GetBitmap(path) : nullptr;
}
void Select()
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound("UI|Select");
}
// Copies text into a fixed buffer, cutting it to size - 1 characters and always ending it with a
// zero; null becomes an empty text. A 32-byte target keeps at most 31 characters.
void Bounded(char* target, size_t size, const char* text) { snprintf(target, size, "%s", text ? text : ""); }

// A quad over the rectangle showing the texture rectangle, the top of the
// quad at high v.
void TexturedQuad(AmberBitmap* image, float l, float t, float r, float b, float lowU, float highU, float lowV,
                  float highV)
{
    AmberBitmap::DrawTexturedQuad(image->GetGLTextureHandle(), l, t, r, b, lowU, highV, highU, lowV);
}
void DrawIf(AmberBitmap* image, float x, float y)
{
    if(image) image->Draw(x, y);
}
}

// The list entries come from calloc, so they are released with free and no destructor runs. The
// struct must therefore hold only plain data; its image pointer is left alone here.
void InvestigationObject::FreeThis(void* object) { free(object); }
void DiscoveredObject::FreeThis(void* object) { free(object); }

// The click and drawing code address these rectangles by index, so the order is fixed. In the
// strip, 0 toggles talking, 1 goes home, 2 and 3 scroll, and 4 onward are the object slots. In the
// talking view, 0 to 2 are the roster places, 3 and 4 scroll it, 5 returns to the roster and 6
// starts a chat.
void VelvetchimeDialogue::ConstructInvestigation()
{
    mStripRects[0].SetWH(24.0f, 622.0f, 49.0f, 52.0f);
    mStripRects[1].SetWH(940.0f, 629.0f, 57.0f, 45.0f);
    mStripRects[2].SetWH(65.0f, 720.0f, 21.0f, 32.0f);
    mStripRects[3].SetWH(937.0f, 720.0f, 21.0f, 32.0f);
    // The slots stand 90 to 93 units apart, so no single step would give these left edges.
    const float lefts[cxStripSlots] = {99.0f, 192.0f, 285.0f, 378.0f, 470.0f, 563.0f, 653.0f, 746.0f, 839.0f};
    for(int i = 0; i < cxStripSlots; i++) mStripRects[4 + i].SetWH(lefts[i], 687.0f, 84.0f, 73.0f);
    mTalkRects[0].SetWH(76.0f, 169.0f, 277.0f, 577.0f);
    mTalkRects[1].SetWH(354.0f, 169.0f, 277.0f, 577.0f);
    mTalkRects[2].SetWH(632.0f, 169.0f, 277.0f, 577.0f);
    mTalkRects[3].SetWH(0.0f, 169.0f, 76.0f, 450.0f);
    mTalkRects[4].SetWH(909.0f, 169.0f, 115.0f, 450.0f);
    mTalkRects[5].SetWH(460.0f, 400.0f, 444.0f, 75.0f);
    mTalkRects[6].SetWH(460.0f, 520.0f, 444.0f, 75.0f);
}

// An image that comes back null is simply not drawn: DrawIf skips it, and the timer bar tests its
// white part itself.
void VelvetchimeDialogue::ConstructInvestigationImages()
{
    InvestigationImages& m = mInvImages;
    m.rArrows = InvImage("Root/Images/UI/Investigation/Arrows");
    m.rCloseupBacking = InvImage("Root/Images/UI/Investigation/CloseupBacking");
    m.rHand = InvImage("Root/Images/UI/Investigation/Hand");
    m.rHouse = InvImage("Root/Images/UI/Investigation/House");
    m.rIconBacking = InvImage("Root/Images/UI/Investigation/IconBacking");
    m.rItemNameBacking = InvImage("Root/Images/UI/Investigation/ItemNameBacking");
    m.rMagnifyingLens = InvImage("Root/Images/UI/Investigation/MagnifyingLens");
    m.rMoreDiaLft = InvImage("Root/Images/UI/Investigation/MoreDiaLft");
    m.rMoreDiaRgt = InvImage("Root/Images/UI/Investigation/MoreDiaRgt");
    m.rTimerBarBlack = InvImage("Root/Images/UI/Investigation/TimerBarBlack");
    m.rTimerBarWhite = InvImage("Root/Images/UI/Investigation/TimerBarWhite");
    m.rButtonBlack = InvImage("Root/Images/UI/Investigation/ButtonBlack");
    m.rButtonWhite = InvImage("Root/Images/UI/Investigation/ButtonWhite");
    m.rGotSomeToShowMeBox = InvImage("Root/Images/UI/Investigation/GotSomeToShowMeBox");
    m.rGotSomeToShowMeNameBox = InvImage("Root/Images/UI/Investigation/GotSomeToShowMeNameBox");
}

// ---- Clock ------------------------------------------------------------------------------------
void VelvetchimeDialogue::SetInvestigationTime(int ticks)
{
    // Without a maximum (-1) there is no timer: the time stays -1.
    mInvestigationTime = ticks;
    // The maximum has to be set before the time, because the time is cut against whatever maximum
    // holds now. With a maximum of 600, 900 becomes 600 and 450 stays.
    if(mInvestigationTime > mInvestigationTimeMax) mInvestigationTime = mInvestigationTimeMax;
}
void VelvetchimeDialogue::SetInvestigationTimeMax(int ticks)
{
    // Only -1 may stand for no timer. Zero and other negative values become 1, which keeps the
    // division in RenderTimerBar away from zero: 0 gives 1, -5 gives 1, -1 stays -1.
    mInvestigationTimeMax = (ticks == 0 || ticks < -1) ? 1 : ticks;
}

// ---- Modes and lists --------------------------------------------------------------------------
void VelvetchimeDialogue::ActivateInvestigationMode()
{
    // The object and character lists are kept, so entries added before the mode starts are still
    // there. Only the strip's scroll and the characters' emotions go back to their starting state.
    mInvestigationMode = true;
    mStripScroll = 0;
    HideMajorScene();
    for(auto* c = static_cast<VelvetchimeDialogueCharacter*>(mTalkableCharacters->PushIterator()); c;
        c = static_cast<VelvetchimeDialogueCharacter*>(mTalkableCharacters->AutoIterate()))
        c->SetEmotion("Neutral");
}
// Only the flag and the choice change at once. The fade timers run back over the next ticks, and
// rSelectedCharacter stays set until AdvanceInvestigationFades lets it go, so the figure can fade
// out smoothly.
void VelvetchimeDialogue::DeactivateTalkingMode()
{
    mIsTalking = false;
    mChosenRosterSlot = -1;
}
void VelvetchimeDialogue::ClearInvestigationData()
{
    // This pointer refers to an entry that clearing the discovered list frees, so it is dropped
    // first; otherwise RenderCloseup would read freed memory.
    rCurrentDiscoveredObject = nullptr;
    mInvestigationObjects->ClearList();
    mDiscoveredObjects->ClearList();
    mStripScroll = 0;
    ResetString(mGoHomeScript, "No String");
    ResetString(mGoHomeArgument, "No String");
}
void VelvetchimeDialogue::ClearInvestigationCharacterData()
{
    // The selected pointer, the chosen slot and the scroll all refer to entries of this list, so
    // they are reset together with it.
    mTalkableCharacters->ClearList();
    rSelectedCharacter = nullptr;
    mChosenRosterSlot = -1;
    mRosterScroll = 0;
}
void VelvetchimeDialogue::SetGoHomeStrings(const char* script, const char* argument)
{
    // Script and argument change as a pair: if either is null, both keep their old text.
    if(!script || !argument) return;
    ResetString(mGoHomeScript, script);
    ResetString(mGoHomeArgument, argument);
}

void VelvetchimeDialogue::AddInvestigationObject(const char* name, TwoDimensionReal rect, const char* image,
                                                 const char* script, const char* argument)
{
    AddInvestigationObject(name, rect, image, script, argument, 0.0f, 0.0f, 1.0f, 1.0f);
}
void VelvetchimeDialogue::AddInvestigationObject(const char* name, TwoDimensionReal rect, const char* image,
                                                 const char* script, const char* argument, float srcLft, float srcTop,
                                                 float srcRgt, float srcBot)
{
    if(!name || !image || !script || !argument) return;
    // A repeated name keeps the first spot and ignores the new rectangle, image and script.
    if(mInvestigationObjects->GetElementByName(name)) return;
    auto* object = static_cast<InvestigationObject*>(calloc(1, sizeof(InvestigationObject)));
    object->rImage = InvImage(image);
    // Source coordinates are pixels of a 2560 by 1920 scene and become texture fractions here: a
    // left edge of 640 gives 0.25, a top of 480 also gives 0.25.
    object->mTexLft = srcLft / 2560.0f;
    object->mTexRgt = srcRgt / 2560.0f;
    object->mTexTop = srcTop / 1920.0f;
    object->mTexBot = srcBot / 1920.0f;
    // The hitbox is kept at half the source scale, the one the pointer is compared in: a left edge
    // of 640 becomes 320. ClickSceneSpot and the hints halve the background offset for the same
    // reason.
    object->mHitbox.Set(rect.mLft * 0.5f, rect.mTop * 0.5f, rect.mRgt * 0.5f, rect.mBot * 0.5f);
    Bounded(object->mScriptPath, sizeof(object->mScriptPath), script);
    Bounded(object->mScriptArgument, sizeof(object->mScriptArgument), argument);
    mInvestigationObjects->AddElementAsTail(name, object, &InvestigationObject::FreeThis);
}

void VelvetchimeDialogue::AddDiscoveredObject(const char* name, const char* image, const char* script,
                                              const char* argument)
{
    AddDiscoveredObject(name, image, script, argument, 0.0f, 0.0f, 1.0f, 1.0f);
}
void VelvetchimeDialogue::AddDiscoveredObject(const char* name, const char* image, const char* script,
                                              const char* argument, float srcLft, float srcTop, float srcRgt,
                                              float srcBot)
{
    if(!name || !image || !script || !argument) return;
    // Finding a known object again only makes it the current one for the close-up. Its image,
    // script and argument stay as first given.
    if(auto* known = static_cast<DiscoveredObject*>(mDiscoveredObjects->GetElementByName(name)))
    {
        rCurrentDiscoveredObject = known;
        return;
    }
    auto* object = static_cast<DiscoveredObject*>(calloc(1, sizeof(DiscoveredObject)));
    object->rImage = InvImage(image);
    object->mSourceLft = srcLft;
    object->mSourceTop = srcTop;
    object->mSourceRgt = srcRgt;
    object->mSourceBot = srcBot;
    object->mTexLowU = srcLft / 2560.0f;
    object->mTexHighU = srcRgt / 2560.0f;
    // The source rectangle counts down from the top while v counts up from the bottom, so the
    // edges swap roles. A top of 480 gives a high v of 0.75, and a bottom of 960 gives a low v of
    // 0.5.
    object->mTexLowV = 1.0f - srcBot / 1920.0f;
    object->mTexHighV = 1.0f - srcTop / 1920.0f;
    Bounded(object->mScriptPath, sizeof(object->mScriptPath), script);
    Bounded(object->mScriptArgument, sizeof(object->mScriptArgument), argument);
    mDiscoveredObjects->AddElementAsTail(name, object, &DiscoveredObject::FreeThis);
    // The newest find becomes the object that RenderCloseup shows. The list owns it, so this is
    // just a borrowed pointer.
    rCurrentDiscoveredObject = object;
}

void VelvetchimeDialogue::RegisterTalkableCharacter(const char* name, const char* script)
{
    if(!name || !script) return;
    // Registering a name again only replaces its script path and leaves its place in the roster. A
    // new name must already belong to a character of the layer, or nothing is added.
    auto* character = static_cast<VelvetchimeDialogueCharacter*>(mTalkableCharacters->GetElementByName(name));
    if(!character)
    {
        character = GetCharacter(name);
        if(!character) return;
        character->SetEmotion("Neutral");
        mTalkableCharacters->AddElementAsTail(name, character);
    }
    character->SetDialoguePath(script);
}

VelvetchimeDialogueCharacter* VelvetchimeDialogue::TalkableAt(int index)
{
    // The chosen slot is -1 when nobody is chosen, so a negative index is an ordinary input here.
    // Callers test the returned pointer rather than the index.
    if(index < 0) return nullptr;
    return static_cast<VelvetchimeDialogueCharacter*>(mTalkableCharacters->GetElementBySlot(index));
}

// ---- Map archives -----------------------------------------------------------------------------
void VelvetchimeDialogue::ParseALFFile(const char* path)
{
    if(!path) return;
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    if(!lumps) return;
    lumps->Open(path, "AmberLumpFile100");
    if(!lumps->IsOpen())
    {
        fprintf(stderr, "Velvetchime Dialogue ALF Parser: Could not open %s.\n", path);
        return;
    }
    // The level serves only as a parser for this call. Its object list is borrowed, so the loop
    // has to finish before the level is deleted.
    TiledLevel* level = new TiledLevel();
    level->ParseFile(lumps);
    AmberLinkedList* objects = level->GetObjectData();
    for(int i = 0; objects && i < objects->GetListSize(); i++)
        HandleObject(static_cast<ObjectInfoPack*>(objects->GetElementBySlot(i)));
    delete level;
    lumps->Close();
}

void VelvetchimeDialogue::HandleObject(ObjectInfoPack* object)
{
    if(!object || !object->mName) return;
    // The type is compared without regard to case. Other types, or none, are reported and skipped,
    // and the rest of the map is still read.
    if(!object->mType || strcasecmp(object->mType, "Examinable") != 0)
    {
        fprintf(stderr, "Velvetchime Dialogue ALF Parser: Warning, unhandled object type %s.\n",
                object->mType ? object->mType : "(none)");
        return;
    }
    // Spots from a map share one image and one script path, so both settings must be in place
    // before the map is parsed; without them its spots are silently left out.
    if(!xInvestigationStdImg || !xInvestigationStdPath) return;
    char argument[cxObjectArgumentLength + 1];
    // The script argument is the part of the name before the first bar, while the full name stays
    // the list key. "Lamp|1" and "Lamp|2" are thus two separate spots that both pass "Lamp".
    size_t length = strcspn(object->mName, "|");
    // Cutting the length leaves room for the closing zero in the buffer.
    if(length > static_cast<size_t>(cxObjectArgumentLength)) length = cxObjectArgumentLength;
    memcpy(argument, object->mName, length);
    argument[length] = '\0';
    // One rectangle serves as both hitbox and picture source. With x 640 and width 320, the hitbox
    // runs from 320 to 480 and the texture from 0.25 to 0.375.
    const float x = object->mX, y = object->mY, r = object->mX + object->mW, b = object->mY + object->mH;
    TwoDimensionReal rect;
    rect.Set(x, y, r, b);
    AddInvestigationObject(object->mName, rect, xInvestigationStdImg, xInvestigationStdPath, argument, x, y, r, b);
}

// ---- Tick -------------------------------------------------------------------------------------
void VelvetchimeDialogue::RunInvestigationScript(const char* script, const char* argument)
{
    // A character's dialogue path is null until one is set, so this test turns such a call into no
    // action.
    if(!script || !argument) return;
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script, 1, "S", argument);
}

void VelvetchimeDialogue::UpdateInvestigationMode()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    float x = 0.0f, y = 0.0f, wheel = 0.0f;
    controls->GetMouseCoordsF(x, y, wheel);

    // The order within a tick matters: fades advance first, then hovering is worked out, and the
    // click comes last because ClickRoster acts on the slot found by this tick's hover.
    AdvanceInvestigationFades();
    for(auto* c = static_cast<VelvetchimeDialogueCharacter*>(mTalkableCharacters->PushIterator()); c;
        c = static_cast<VelvetchimeDialogueCharacter*>(mTalkableCharacters->AutoIterate()))
        c->Update(true);
    if(mIsTalking) HoverTalkingBar(x, y);
    else SlideBarAndPanScene(x, y);

    if(controls->IsFirstPress("MouseLft")) ClickInvestigation(x, y);
}

// The talking view's and the roster choice's fades, one step a tick; the
// chosen character is let go once the roster has faded back in.
void VelvetchimeDialogue::AdvanceInvestigationFades()
{
    // This timer runs between 0 and 15. It counts down after talking ends, and the roster goes on
    // being drawn until it reaches 0.
    if(mIsTalking && mTalkFadeTimer < 15) mTalkFadeTimer++;
    if(!mIsTalking && mTalkFadeTimer > 0) mTalkFadeTimer--;
    // The choice timer is 15 with the roster fully shown and 0 with the chosen character fully in
    // place. Keeping rSelectedCharacter until 15 lets that figure stay bright while the others
    // fade back in.
    if(mChosenRosterSlot == -1)
    {
        if(mChoiceFadeTimer < 15) mChoiceFadeTimer++;
        else rSelectedCharacter = nullptr;
    }
    else if(mChoiceFadeTimer > 0) mChoiceFadeTimer--;
}

// Talking: the bar slides in, and with nobody chosen the roster slot (or
// scroll button, -2 and -3) under the pointer is the hovered one.
void VelvetchimeDialogue::HoverTalkingBar(float x, float y)
{
    if(mBarSlideTimer < 25) mBarSlideTimer++;
    // Once somebody is chosen the hovered slot is left as it was, since the roster no longer takes
    // clicks.
    if(mChosenRosterSlot != -1) return;
    const int talkable = mTalkableCharacters->GetListSize();
    mHoveredRosterSlot = -1;
    // A lone character is drawn in the middle place, so there the middle rectangle answers slot 0
    // and the left one answers -1 for nobody. With more characters, the places answer 0, 1 and 2.
    const int answers[5] = {talkable == 1 ? -1 : 0, talkable == 1 ? 0 : 1, 2, -2, -3};
    for(int i = 0; i < 5; i++)
        if(mTalkRects[i].IsPointWithin(x, y))
        {
            mHoveredRosterSlot = answers[i];
            break;
        }
}

// Investigating: the bar slides in while the pointer is over it, and the
// scene pans, faster as it goes on, while the pointer is at its side edges.
void VelvetchimeDialogue::SlideBarAndPanScene(float x, float y)
{
    if(y >= 624.0f)
    {
        if(mBarSlideTimer < 25) mBarSlideTimer++;
    }
    else if(mBarSlideTimer > 0) mBarSlideTimer--;
    // Panning stops above y 128 and over the bar from y 624 down, so reaching for the bar at the
    // screen's side does not move the scene.
    if(y >= 128.0f && y < 624.0f && (x < 64.0f || x >= 1302.0f))
    {
        if(mEdgeScrollTimer < 15) mEdgeScrollTimer++;
        // The step eases up to 10 per tick as the timer goes to 15. Leaving the edge zone resets
        // the timer, so each new pan starts slowly.
        const float step = 10.0f * EasingFunction::QuadraticIn(static_cast<float>(mEdgeScrollTimer), 15.0f);
        VelvetchimeLevel* level = VelvetchimeLevel::Fetch();
        // The left edge raises the offset, which moves the scene to the right and brings its left
        // part into view; the right edge does the opposite.
        level->SetBackgroundOffset(level->GetBackgroundOffset() + (x < 64.0f ? step : -step));
    }
    else mEdgeScrollTimer = 0;
}

// A click: the strip's buttons first, then the talking view's roster or its
// chosen character, then the scene's spots, then the discovered objects.
void VelvetchimeDialogue::ClickInvestigation(float x, float y)
{
    if(ClickStripButton(x, y)) return;
    if(mIsTalking && mChosenRosterSlot == -1)
    {
        if(ClickRoster()) return;
    }
    else if(mIsTalking)
    {
        if(ClickChosenCharacter(x, y)) return;
    }
    // Scene spots are closed while talking, but a click that missed the roster or the two buttons
    // still goes on to the strip, where an object can be shown to the chosen character.
    if(!mIsTalking && ClickSceneSpot(x, y)) return;
    ClickDiscoveredObject(x, y);
}

// The strip's talk, go-home and two scroll buttons; true when one was hit.
bool VelvetchimeDialogue::ClickStripButton(float x, float y)
{
    const int discovered = mDiscoveredObjects->GetListSize();
    if(mStripRects[0].IsPointWithin(x, y))
    {
        if(mIsTalking) DeactivateTalkingMode();
        else ActivateTalkingMode();
        Select();
        return true;
    }
    if(mStripRects[1].IsPointWithin(x, y))
    {
        Select();
        RunInvestigationScript(mGoHomeScript, mGoHomeArgument);
        return true;
    }
    if(mStripRects[2].IsPointWithin(x, y))
    {
        Select();
        if(--mStripScroll < 0) mStripScroll = 0;
        return true;
    }
    if(mStripRects[3].IsPointWithin(x, y))
    {
        Select();
        mStripScroll++;
        // The last useful scroll leaves the final object in the last slot: 12 objects in 9 slots
        // give 3. With 5 objects the result is -4, which the next test brings back to 0.
        if(mStripScroll > discovered - cxStripSlots) mStripScroll = discovered - cxStripSlots;
        if(mStripScroll < 0) mStripScroll = 0;
        return true;
    }
    return false;
}

// The roster with nobody chosen: its scroll buttons, or the hovered
// character becomes the chosen one; true when the hover named one of them.
bool VelvetchimeDialogue::ClickRoster()
{
    const int talkable = mTalkableCharacters->GetListSize();
    if(mHoveredRosterSlot == -2)
    {
        // At the end of the roster the button does nothing and makes no sound, yet the click still
        // counts as used and goes no further.
        if(mRosterScroll >= 1)
        {
            mRosterScroll--;
            Select();
        }
        return true;
    }
    if(mHoveredRosterSlot == -3)
    {
        // Three characters show at once, so with five of them the scroll stops at 2.
        if(mRosterScroll < talkable - 3)
        {
            mRosterScroll++;
            Select();
        }
        return true;
    }
    if(mHoveredRosterSlot < 0) return false;
    Select();
    // An empty place plays the sound and uses up the click but chooses nobody.
    if(VelvetchimeDialogueCharacter* c = TalkableAt(mRosterScroll + mHoveredRosterSlot))
    {
        // The chosen slot is an index into the whole list, not a place on screen: scroll 2 and
        // place 1 choose entry 3. Later scrolling would not change whom it means.
        mChosenRosterSlot = mRosterScroll + mHoveredRosterSlot;
        rSelectedCharacter = c;
    }
    return true;
}

// A character chosen: back to the roster, or chat with them.
bool VelvetchimeDialogue::ClickChosenCharacter(float x, float y)
{
    if(mTalkRects[5].IsPointWithin(x, y))
    {
        Select();
        // rSelectedCharacter is left set on purpose of the fade back: the roster draws that figure
        // at full strength until the choice timer reaches 15.
        mChosenRosterSlot = -1;
        return true;
    }
    if(mTalkRects[6].IsPointWithin(x, y))
    {
        Select();
        if(VelvetchimeDialogueCharacter* c = TalkableAt(mChosenRosterSlot))
            RunInvestigationScript(c->GetDialoguePath(), "Chat");
        return true;
    }
    return false;
}

// The examinable spot under the pointer in the panned scene runs its script.
bool VelvetchimeDialogue::ClickSceneSpot(float x, float y)
{
    // Undoes the shift with which the scene is drawn. At an offset of 200, a pointer at x 500 is
    // over scene x 400.
    const float sceneX = x - VelvetchimeLevel::Fetch()->GetBackgroundOffset() * 0.5f;
    // Where spots overlap, the one added first wins. The method returns right after running the
    // script, so the loop does not go on over a list the script may have changed.
    for(int i = 0; i < mInvestigationObjects->GetListSize(); i++)
    {
        auto* object = static_cast<InvestigationObject*>(mInvestigationObjects->GetElementBySlot(i));
        if(!object->mHitbox.IsPointWithin(sceneX, y)) continue;
        Select();
        RunInvestigationScript(object->mScriptPath, object->mScriptArgument);
        return true;
    }
    return false;
}

// The discovered object under the pointer in the strip: examined, or shown
// to the chosen character while talking.
void VelvetchimeDialogue::ClickDiscoveredObject(float x, float y)
{
    for(int slot = 0; slot < cxStripSlots; slot++)
    {
        auto* object = static_cast<DiscoveredObject*>(mDiscoveredObjects->GetElementBySlot(mStripScroll + slot));
        // The list has no gaps, so the first empty slot means the remaining ones are empty too.
        if(!object) break;
        if(!mStripRects[4 + slot].IsPointWithin(x, y)) continue;
        Select();
        if(mIsTalking)
        {
            // Shown to the chosen character; with nobody chosen the pointer
            // is on the strip, not on the roster, and nobody is shown it.
            if(VelvetchimeDialogueCharacter* c = TalkableAt(mChosenRosterSlot))
                RunInvestigationScript(c->GetDialoguePath(), object->mScriptArgument);
        }
        else RunInvestigationScript(object->mScriptPath, object->mScriptArgument);
        return;
    }
}

// ---- Drawing ----------------------------------------------------------------------------------
// The settings panel's hints: every examinable spot outlined where the panned
// scene shows it (clicks are moved back by the same half offset).
void VelvetchimeDialogue::RenderInvestigationHints()
{
    if(mInvestigationObjects->GetListSize() < 1) return;
    // This is the opposite of the step in ClickSceneSpot; both must use the same half offset, or
    // the outlines would not match the places that react.
    const float shift = VelvetchimeLevel::Fetch()->GetBackgroundOffset() * 0.5f;
    gfx::SetLineWidth(2.0f);
    for(int i = 0; i < mInvestigationObjects->GetListSize(); i++)
    {
        const auto* object = static_cast<InvestigationObject*>(mInvestigationObjects->GetElementBySlot(i));
        const TwoDimensionReal& r = object->mHitbox;
        gfx::OutlineRect(r.mLft + shift, r.mTop, r.mRgt + shift, r.mBot);
    }
    gfx::SetLineWidth(1.0f);
}

void VelvetchimeDialogue::RenderCloseup()
{
    if(!rCurrentDiscoveredObject || !rCurrentDiscoveredObject->rImage) return;
    DrawIf(mInvImages.rCloseupBacking, 0.0f, 0.0f);
    const DiscoveredObject* o = rCurrentDiscoveredObject;
    // The picture is stretched to a fixed 432 by 352 area, whatever the shape of its source
    // rectangle.
    TexturedQuad(o->rImage, 300.0f, 164.0f, 732.0f, 516.0f, o->mTexLowU, o->mTexHighU, o->mTexLowV, o->mTexHighV);
}

// The clock of a timed scene, whenever the scripts set a maximum: the white
// bar ends at x 982 and loses its left part as the time runs out.
void VelvetchimeDialogue::RenderTimerBar()
{
    if(mInvestigationTimeMax < 1) return;
    DrawIf(mInvImages.rTimerBarBlack, 0.0f, 0.0f);
    AmberBitmap* white = mInvImages.rTimerBarWhite;
    if(!white || mInvestigationTime < 1) return;
    // f is the share of time already used. With 150 of 600 ticks left, f is 0.75, so the quad
    // starts at x 927 and shows the texture from u 0.75; the bar is cropped, not squeezed.
    const float f = 1.0f - static_cast<float>(mInvestigationTime) / static_cast<float>(mInvestigationTimeMax);
    TexturedQuad(white, 762.0f + 220.0f * f, 15.0f, 982.0f, 20.0f, f, 1.0f, 0.0f, 1.0f);
}

void VelvetchimeDialogue::RenderInvestigationMode()
{
    // The roster and the talk view exclude each other through the chosen slot. The roster depends
    // on the fade timer rather than on mIsTalking, so it can still fade out after talking ends.
    if(mTalkFadeTimer > 0 && mChosenRosterSlot == -1) RenderInvestigationRoster();
    if(mIsTalking && mChosenRosterSlot != -1) RenderInvestigationTalk();
    RenderInvestigationBar();
    QuillmossColor::ClearMixer();
}

void VelvetchimeDialogue::RenderInvestigationRoster()
{
    float e = EasingFunction::QuadraticInOut(static_cast<float>(mTalkFadeTimer), 15.0f);
    // While a choice is fading, its timer sets the strength instead of the talking view's.
    if(mChoiceFadeTimer <= 14) e = EasingFunction::QuadraticInOut(static_cast<float>(mChoiceFadeTimer), 15.0f);
    const int talkable = mTalkableCharacters->GetListSize();
    // These are the centres of the three roster rectangles, for example 76 + 277 / 2 = 214.5, so a
    // figure stands in the middle of its click area.
    const float targets[3] = {214.5f, 492.5f, 770.5f};
    for(int position = 0; position < 3; position++)
    {
        VelvetchimeDialogueCharacter* c =
            talkable == 1 ? (position == 1 ? TalkableAt(0) : nullptr) : TalkableAt(mRosterScroll + position);
        if(!c) continue;
        const float a = c == rSelectedCharacter ? 1.0f : e;
        const bool hovered = (talkable == 1 ? 0 : position) == mHoveredRosterSlot;
        // Both cases keep the same alpha; a figure without the pointer on it only has its colour
        // halved, so it looks darker, not more transparent.
        if(hovered) QuillmossColor::SetMixer(a, a, a, a);
        else QuillmossColor::SetMixer(a / 2.0f, a / 2.0f, a / 2.0f, a);
        float drawX = targets[position];
        // At 15 the figure is at rest and its place is stored. Below that it glides from the
        // stored x to its roster place, so someone returning from a talk starts at 272 and ends
        // at, say, 770.5.
        if(mChoiceFadeTimer == 15)
        {
            c->mInvestigationX = targets[position];
            c->mInvestigationY = 718.0f;
        }
        else
            drawX =
                c->mInvestigationX + (targets[position] - c->mInvestigationX) *
                                         EasingFunction::QuadraticInOut(static_cast<float>(mChoiceFadeTimer), 15.0f);
        c->RenderAtCenter(drawX, 718.0f);
    }
    QuillmossColor::ClearMixer();
    if(mRosterScroll > 0) DrawIf(mInvImages.rMoreDiaLft, 0.0f, 0.0f);
    if(mRosterScroll < talkable - 3) DrawIf(mInvImages.rMoreDiaRgt, 0.0f, 0.0f);
}

void VelvetchimeDialogue::RenderInvestigationTalk()
{
    // The choice timer falls from 15 to 0 after a choice, so f rises from 0 to 1: the others fade
    // out by 1 - f while the chosen one moves.
    const float f = 1.0f - EasingFunction::QuadraticInOut(static_cast<float>(mChoiceFadeTimer), 15.0f);
    for(int position = 0; position < 3; position++)
    {
        VelvetchimeDialogueCharacter* c = TalkableAt(mRosterScroll + position);
        if(!c || c == rSelectedCharacter) continue;
        const float a = 1.0f - f;
        QuillmossColor::SetMixer(a, a, a, a);
        c->RenderAtCenter(c->mInvestigationX, 718.0f);
    }
    QuillmossColor::ClearMixer();
    if(VelvetchimeDialogueCharacter* chosen = TalkableAt(mChosenRosterSlot))
    {
        chosen->RenderAtCenter(chosen->mInvestigationX + (272.0f - chosen->mInvestigationX) * f, 718.0f);
        // The new place is stored only when the move is over. Storing it earlier would shift the
        // starting point of the glide in each frame; stored now, it is where the way back to the
        // roster begins.
        if(mChoiceFadeTimer == 0) chosen->mInvestigationX = 272.0f;
    }
    DrawIf(mInvImages.rGotSomeToShowMeBox, 0.0f, 0.0f);
    if(rUIFont)
    {
        QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
        rUIFont->DrawText(435.0f, 200.0f, 0, 1.0f, "Got something to");
        rUIFont->DrawText(435.0f, 240.0f, 0, 1.0f, "show me?");
        QuillmossColor::ClearMixer();
    }
    DrawIf(mInvImages.rGotSomeToShowMeNameBox, 0.0f, 0.0f);
    if(rUIFont)
    {
        char name[32];
        // The roster name is cut to 31 characters, and a missing name draws as empty text.
        Bounded(name, sizeof(name), mTalkableCharacters->GetNameOfElementBySlot(mChosenRosterSlot));
        rUIFont->DrawText(500.0f, 136.0f, 0, 1.0f, name);
    }
    // The labels follow the order of rectangles 5 and 6, which ClickChosenCharacter treats as
    // going back and chatting.
    const char* labels[2] = {"Later", "Chat"};
    for(int i = 0; i < 2; i++)
    {
        const TwoDimensionReal& r = mTalkRects[5 + i];
        DrawIf(mInvImages.rButtonBlack, r.mLft - 15.0f, r.mTop - 10.0f);
        if(rUIFont) rUIFont->DrawText(r.mLft + 20.0f, r.mTop + 10.0f, 0, 1.0f, labels[i]);
    }
}

void VelvetchimeDialogue::RenderInvestigationBar()
{
    // The offset runs from 69 with the bar lowered, at timer 0, to 0 with the bar fully up, at
    // timer 25.
    const float o = (1.0f - EasingFunction::QuadraticInOut(static_cast<float>(mBarSlideTimer), 25.0f)) * 69.0f;
    gfx::Translate(0.0f, o);
    DrawIf(mIsTalking ? mInvImages.rHand : mInvImages.rMagnifyingLens, 0.0f, o);
    DrawIf(mInvImages.rHouse, 0.0f, o);
    DrawIf(mInvImages.rArrows, 0.0f, o);
    for(int slot = 0; slot < cxStripSlots; slot++)
    {
        const TwoDimensionReal& r = mStripRects[4 + slot];
        DrawIf(mInvImages.rIconBacking, r.mLft - 21.0f, r.mTop - 21.0f);
    }
    // Icons get a second pass because a backing starts 21 units left of its slot while the slots
    // are only about 9 apart. Drawn in one pass, each backing could cover the edge of the icon
    // before it.
    for(int slot = 0; slot < cxStripSlots; slot++)
    {
        auto* object = static_cast<DiscoveredObject*>(mDiscoveredObjects->GetElementBySlot(mStripScroll + slot));
        if(!object) break;
        // An object without a picture still takes up its slot, so the drawn slots keep matching
        // the ones that ClickDiscoveredObject tests.
        if(!object->rImage) continue;
        const TwoDimensionReal& r = mStripRects[4 + slot];
        TexturedQuad(object->rImage, r.mLft + 3.0f, r.mTop + 3.0f, r.mRgt - 3.0f, r.mBot - 3.0f, object->mTexLowU,
                     object->mTexHighU, object->mTexLowV, object->mTexHighV);
    }
    // Takes back the shift made at the top, so what is drawn after the bar is not moved.
    gfx::Translate(0.0f, -o);
}
