// The WD_ family: scripts drive the one world dialogue box. Texts are read
// only from Lua strings (a number or a table reads as none, which the box
// ignores).
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Classes/Root/ObjectKind.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>

namespace
{
using namespace luabind;
using WD = WorldDialogue;

// A text argument: a Lua string, else none.

// A scene animation holds at most this many frames.
constexpr int kMaxSceneFrames = 4096;

// The font at a data-library path (or under a font alias), or none.
AmberFont* FontAt(const char* path)
{
    // Used for the font text of a credits entry. Each failure gives null, and CreditsPack::Render
    // then draws no text.
    DataLibrary* library = DataLibrary::Fetch();
    if(!path || !library) return nullptr;
    // An alias is tried before a path, so an alias spelled like an entry's path hides that entry.
    if(library->FontAliasExists(path)) return library->GetFont(path);
    void* entry = library->GetEntry(path);
    // The library hands out an untyped pointer, so its kind has to be confirmed before the cast to
    // RootObject. The dynamic_cast then turns root objects that are not fonts into null.
    if(KindOfObject(entry) != ObjectKind::RootObject) return nullptr;
    return dynamic_cast<AmberFont*>(static_cast<RootObject*>(entry));
}

// The setter is a template argument, so each instance is a plain function that fits a table row
// without a lambda of its own.
template <void (WD::*Setter)(bool)>
int SetFlag(lua_State* L, WD* box)
{
    (box->*Setter)(ToBool(L, 2));
    return 0;
}

// clang-format off
const Row<WD> kGetRows[] = {
    {"Is Topic Read", 2,
     [](lua_State* L, WD* box) {
         // Stack index 1 holds the property name, so values start at index 2 and the count beside
         // a row's name includes that name: a count of 2 means one value.
         const char* topic = ToStringOnly(L, 2);
         // The pushed bool is the single result that the returned 1 announces to Lua; the setter
         // rows push nothing and return 0.
         lua_pushboolean(L, box->IsTopicRead(topic));
         return 1;
     }, 0, "is topic read: text -> bool"},
    {"Is Auto Hastening", 1,
     [](lua_State* L, WD* box) {
         lua_pushboolean(L, box->IsAutoHastening());
         return 1;
     }, 0, "-> bool"},
};
// clang-format on

// clang-format off
const Row<WD> kSetRows[] = {
    {"Construct", 1, [](lua_State*, WD* box) { box->Construct(); return 0; }, 0, "-> nothing"},
    {"Topic Directory", 2,
     [](lua_State* L, WD*) {
         const char* folder = ToStringOnly(L, 2);
         // The directory belongs to the class, not to the box. A value that is not a string sets
         // it to an empty text instead of assigning null.
         WD::xTopicsDirectory = folder ? folder : "";
         return 0;
     }, 0, "topic directory: text"},
    {"Set Leader Voice", 2, [](lua_State* L, WD* box) { box->SetLeaderVoice(ToStringOnly(L, 2)); return 0; }, 0, "name: text"},
    {"Clear", 1, [](lua_State*, WD* box) { box->Clear(); return 0; }, 0, "-> nothing"},
    {"Wipe Topic Data", 1, [](lua_State*, WD* box) { box->WipeTopicData(); return 0; }, 0, "-> nothing"},
    {"Show", 1,
     [](lua_State*, WD* box) {
         box->Show();
         // The lockout is added by this row and not by the call to Show here; EndCredits clears
         // the lockout when a roll finishes.
         WD::AddDialogueLockout();
         return 0;
     }, 0, "-> nothing"},
    {"FastShow", 1,
     [](lua_State*, WD* box) {
         box->Show();
         WD::AddDialogueLockout();
         // The bypass follows Show, so it acts on the fade of a box that has already been asked to
         // appear.
         box->BypassFade();
         return 0;
     }, 0, "-> nothing"},
    {"Hide", 1, [](lua_State*, WD* box) { box->HandleCloseOrContinue(); return 0; }, 0, "-> nothing"},
    {"Activate Credits", 2,
     [](lua_State* L, WD* box) {
         // Activation clears the entries of an earlier roll, so it has to come before any Create
         // Credits Pack. The total ticks are set by a separate property, since activation leaves
         // them alone.
         box->ActivateCreditsMode();
         // The background is replaced on every activation. A path that is not a string removes the
         // earlier one.
         box->SetCreditsBackground(ToStringOnly(L, 2));
         return 0;
     }, 0, "path: text"},
    {"Set Credits Total Ticks", 2, [](lua_State* L, WD* box) { box->SetCreditsTimeMax(ToInt(L, 2)); return 0; }, 0, "ticks: int"},
    {"Create Credits Pack", 1, [](lua_State*, WD* box) { box->CreateCreditsPack(); return 0; }, 0, "-> nothing"},
    {"Restore Previous Actors", 1, [](lua_State*, WD* box) { box->RestorePreviousActors(); return 0; }, 0, "-> nothing"},
    {"Autoresolve Target", 2, &SetFlag<&WD::SetTargetAutoresolve>, 0, "autoresolve target: bool"},
    {"Append", 2, [](lua_State* L, WD* box) { box->AppendString(ToStringOnly(L, 2)); return 0; }, 0, "text: text"},
    {"Continuation", 3, [](lua_State* L, WD* box) { box->SetContinuationScript(ToStringOnly(L, 2), ToStringOnly(L, 3)); return 0; }, 0, "script: text, argument: text"},
    {"Major Sequence", 2, &SetFlag<&WD::SetMajorSequence>, 0, "major sequence: bool"},
    {"Major Sequence Fast", 2,
     [](lua_State* L, WD* box) {
         box->SetMajorSequence(ToBool(L, 2));
         // SetMajorSequence(true) puts mAppearanceTimer back to 0, so the bypass has to come
         // second; in the other order the fade would start over.
         box->BypassFade();
         return 0;
     }, 0, "major sequence fast: bool"},
    {"Visual Novel", 2, &SetFlag<&WD::SetVisualNovelMode>, 0, "visual novel: bool"},
    {"Speaker", 2, [](lua_State* L, WD* box) { box->SetSpeaker(ToStringOnly(L, 2)); return 0; }, 0, "speaker: text"},
    {"Actor In Slot", 3, [](lua_State* L, WD* box) { box->AddActorToSlot(ToStringOnly(L, 3), ToInt(L, 2)); return 0; }, 0, "slot: int, name: text"},
    {"Actor In Slot", 4,
     [](lua_State* L, WD* box) {
         // The same property name appears twice and the argument count picks the row. Scripts give
         // the slot before the name, while AddActorToSlot takes the name first.
         box->AddActorToSlot(ToStringOnly(L, 3), ToInt(L, 2));
         // The emotion is looked up by actor name, so the actor is placed in its slot first.
         box->SetActorEmotionS(ToStringOnly(L, 3), ToStringOnly(L, 4));
         return 0;
     }, 0, "slot: int, name: text, emotion: text"},
    {"Actor Emotion", 3, [](lua_State* L, WD* box) { box->SetActorEmotionS(ToStringOnly(L, 2), ToStringOnly(L, 3)); return 0; }, 0, "name: text, emotion: text"},
    {"Activate Decisions", 1, [](lua_State*, WD* box) { box->SetDecisionMode(true); return 0; }, 0, "-> nothing"},
    {"Add Decision", 4,
     [](lua_State* L, WD* box) {
         // All three values have to be Lua strings. A script argument given as the number 1 reads
         // as none and AddDecision drops the whole choice, so it has to be written as "1".
         box->AddDecision(ToStringOnly(L, 2), ToStringOnly(L, 3), ToStringOnly(L, 4));
         return 0;
     }, 0, "text: text, script: text, argument: text"},
    {"Activate Scene", 1, [](lua_State*, WD* box) { box->ActivateScenesMode(); return 0; }, 0, "-> nothing"},
    {"Activate Scene Fast", 1,
     [](lua_State*, WD* box) {
         box->ActivateScenesMode();
         box->BypassFade();
         return 0;
     }, 0, "-> nothing"},
    {"Activate Flash", 2, [](lua_State* L, WD* box) { box->ActivateFlash(ToInt(L, 2)); return 0; }, 0, "start: int"},
    {"Deactivate Scene", 1, [](lua_State*, WD* box) { box->DeactivateScenesMode(); return 0; }, 0, "-> nothing"},
    {"Set Ignore Scene Offsets", 2, &SetFlag<&WD::SetIgnoreSceneOffsets>, 0, "flag: bool"},
    {"Set Scene Offsets", 3,
     [](lua_State* L, WD* box) {
         // lua_tonumber yields 0 for a value that is no number, so a bad offset becomes 0 rather
         // than an error.
         box->SetSceneOffsets(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
         return 0;
     }, 0, "x: number, y: number"},
    {"Set Scene Fade Time", 2, [](lua_State* L, WD* box) { box->SetSceneFadeTimers(ToInt(L, 2)); return 0; }, 0, "length: int"},
    {"Set Scene Image", 2, [](lua_State* L, WD* box) { box->ChangeSceneImage(ToStringOnly(L, 2)); return 0; }, 0, "path: text"},
    {"Set Scene Image Fast", 2, [](lua_State* L, WD* box) { box->ChangeSceneImageInstantly(ToStringOnly(L, 2)); return 0; }, 0, "path: text"},
    {"Allocate Animation", 4,
     [](lua_State* L, WD* box) {
         int frames = 0;
         // The script's count is checked against kMaxSceneFrames before it can size anything. When
         // the check fails, the frames already allocated are left untouched.
         if(!ToCount(L, 2, "WD_SetProperty", kMaxSceneFrames, frames)) return 0;
         box->AllocateSceneAnimFrames(frames, ToInt(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "frames: int, ticks per frame: int, start: int"},
    {"Set Animation Frame", 3, [](lua_State* L, WD* box) { box->SetSceneAnimFrame(ToInt(L, 2), ToStringOnly(L, 3)); return 0; }, 0, "index: int, path: text"},
    {"Register Topic", 4,
     [](lua_State* L, WD* box) {
         box->RegisterTopic(ToStringOnly(L, 2), ToStringOnly(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "name: text, shown: text, level: int"},
    {"Register Topic For", 4,
     [](lua_State* L, WD* box) {
         // This property and Register Topic both take two texts and a level, but here the second
         // text is the character and there it is the shown text.
         box->RegisterTopicFor(ToStringOnly(L, 2), ToStringOnly(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "topic: text, character: text, level: int"},
    {"Unlock Topic", 3, [](lua_State* L, WD* box) { box->UnlockTopic(ToStringOnly(L, 2), ToInt(L, 3)); return 0; }, 0, "topic: text, level: int"},
    {"Clear Topic Read", 2, [](lua_State* L, WD* box) { box->ClearTopicReadFlag(ToStringOnly(L, 2)); return 0; }, 0, "topic: text"},
    {"Activate Topics After Dialogue", 2,
     [](lua_State* L, WD* box) {
         box->ActivateTopicsModeAfterDialogue(ToStringOnly(L, 2));
         return 0;
     }, 0, "character: text"},
    {"Activate Topics After Dialogue", 3,
     [](lua_State* L, WD* box) {
         box->ActivateTopicsModeAfterDialogue(ToStringOnly(L, 2));
         // The longer form repeats the shorter form's call and then passes on the extra name.
         box->SetGoodbyeName(ToStringOnly(L, 3));
         return 0;
     }, 0, "character: text, name: text"},
    {"Register Voice", 3, [](lua_State* L, WD* box) { box->RegisterVoice(ToStringOnly(L, 2), ToStringOnly(L, 3)); return 0; }, 0, "name: text, sound: text"},
    {"Set Dialogue Hiding", 2, &SetFlag<&WD::SetHideFlag>, 0, "flag: bool"},
    {"Set AutoHasten", 2, &SetFlag<&WD::SetAutoHastenFlag>, 0, "flag: bool"},
    {"Add Name Remap", 3, [](lua_State* L, WD* box) { box->AddSpeakerRemap(ToStringOnly(L, 2), ToStringOnly(L, 3)); return 0; }, 0, "name: text, shown: text"},
    {"Add Background Remap", 3,
     [](lua_State* L, WD* box) {
         box->RegisterBackgroundRemap(ToStringOnly(L, 2), ToStringOnly(L, 3));
         return 0;
     }, 0, "name: text, path: text"},
    {"Activate String Entry", 2, [](lua_State* L, WD* box) { box->ActivateStringEntry(ToStringOnly(L, 2)); return 0; }, 0, "script: text"},
};
// clang-format on

// The rows of one credits entry: the active object when it is an entry of
// the running roll.
// clang-format off
const Row<CreditsPack> kCreditsRows[] = {
    {"Set Time to Start", 2, [](lua_State* L, CreditsPack* pack) { pack->mStartOffset = -std::max(ToInt(L, 2), -INT_MAX); return 0; }, 0, "start offset: int"},
    {"Set Position", 3,
     [](lua_State* L, CreditsPack* pack) {
         // One position serves both parts of an entry: Render draws the text and the image at the
         // same x and y.
         pack->mX = ToFloat(L, 2);
         pack->mY = ToFloat(L, 3);
         return 0;
     }, 0, "x: number, y: number"},
    {"Set Text", 5,
     [](lua_State* L, CreditsPack* pack) {
         // SetText copies the text into the entry's own buffer, so the entry does not depend on
         // the Lua string after the call.
         pack->SetText(ToStringOnly(L, 2));
         pack->mFlags = ToInt(L, 3);
         pack->mScale = ToFloat(L, 4);
         // The font is looked up again on every call. A name that resolves to none clears the
         // earlier font, and the text is then not drawn.
         pack->rFont = FontAt(ToStringOnly(L, 5));
         return 0;
     }, 0, "text: text, flags: int, scale: number, font: text"},
    {"Set Mode As Fades", 4,
     [](lua_State* L, CreditsPack* pack) {
         // The three lengths are in roll ticks, counted from the entry's own start. Values of 30,
         // 60 and 30 keep it on screen for about 120 ticks.
         pack->SetModeFades(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "fade in: int, hold: int, fade out: int"},
    {"Set Mode As Scroll", 2, [](lua_State* L, CreditsPack* pack) { pack->SetModeScroll(ToFloat(L, 2)); return 0; }, 0, "speed: number"},
};
// clang-format on

CreditsPack* ActiveCreditsPack()
{
    DataLibrary* library = DataLibrary::Fetch();
    WD* box = WD::Fetch();
    // The active object may be anything a script has touched, so it counts only if the running
    // roll owns it. Outside credits mode the result is null.
    return library && box ? box->FindCreditsPack(library->GetActiveObject()) : nullptr;
}

// Each family joins a Lua function name, its rows and the way to find the object they act on. The
// fetching function itself is handed over, not a box, because these constants are set up before
// any script runs.
const Family<WD> kGet("WD_GetProperty", kGetRows, Fetched(&WD::Fetch));
const Family<WD> kSet("WD_SetProperty", kSetRows, Fetched(&WD::Fetch));
// The target here is the active entry and not the box, so a script creates an entry and then sets
// its properties while it is still the active object.
const Family<CreditsPack> kCredits("WD_SetCreditsProperty", kCreditsRows, Fetched(&ActiveCreditsPack));

// Lua registers plain C functions, which cannot carry an object, so each family needs a small
// function that forwards to its Dispatch.
int Hook_WD_GetProperty(lua_State* L) { return kGet.Dispatch(L); }
int Hook_WD_SetProperty(lua_State* L) { return kSet.Dispatch(L); }
int Hook_WD_SetCreditsProperty(lua_State* L) { return kCredits.Dispatch(L); }
}

void WorldDialogue::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"WD_GetProperty", &Hook_WD_GetProperty},
        {"WD_SetProperty", &Hook_WD_SetProperty},
    };
    RegisterHookTable(L, kHooks);
    // Registers the credits function too, so one call to HookToLuaState makes all three WD_
    // functions available.
    HookToLuaStateCredits(L);
}

// Kept callable by itself; HookToLuaState already includes it.
void WorldDialogue::HookToLuaStateCredits(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"WD_SetCreditsProperty", &Hook_WD_SetCreditsProperty},
    };
    RegisterHookTable(L, kHooks);
}
