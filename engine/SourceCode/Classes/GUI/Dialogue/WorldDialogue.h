// The one world dialogue box, owned by the map manager: text appended with an
// inline markup is typed out glyph by glyph with voice ticks, held at blocks
// until the player presses a key, and closed or continued by a script when the
// player confirms the last page. The box also carries the decision list.
//
// Files, by concern: WorldDialogue.cpp (life cycle, settings, topics and their
// save section), WorldDialogueBox.cpp (the per-tick update, speakers, voices,
// the text prompt), WorldDialogueRender.cpp (the plain box and the flash),
// WorldDialogueMarkup.cpp (the markup parser), WorldDialogueDecisions.cpp
// (choices and the border card), WorldDialogueLua.cpp (the WD_ family),
// WorldDialogueStage.cpp (the bench of portrait actors and the seven slots),
// WorldDialogueMajorSequence.cpp, WorldDialogueScenes.cpp (the two full-screen
// presentations), WorldDialogueTopics.cpp (topics, their menu and save section)
// and WorldDialogueCredits.cpp (the credits roll).
#pragma once

#include "Classes/GUI/Dialogue/CreditsPack.h"
#include "Classes/GUI/Dialogue/DialogueTopic.h"
#include "Classes/Root/RootObject.h"
#include "CoreClasses/Colors/QuillmossColor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lua_State;
class AmberAutoBuffer;
class AmberBitmap;
class AmberFont;
class DialogueActor;
class StringEntry;
class VirtualFile;

// One typed character of the page.
struct DialogueGlyph
{
    uint8_t mCharacter = 0;
    // Negative while waiting its turn, 0 to 3 while appearing, above 3 when complete.
    int32_t mProgress = 0;
    float mAlpha = 0.0f;
    uint8_t mIsSpooky = 0;
    // The box's text colour, or none (white).
    const QuillmossColor* rColor = nullptr;
};
using DialogueLine = std::vector<DialogueGlyph>;

// One choice of the decision list.
struct DecisionPack
{
    std::string mText;
    std::string mScript;
    std::string mArgument;
};

class WorldDialogue : public RootObject
{
public:
    WorldDialogue();
    ~WorldDialogue() override;
    static WorldDialogue* Fetch();

    // Working state of the markup parser, shared by nested appends.
    static int32_t xAppendStack;
    static std::string xTopicsDirectory;
    static int32_t xIsColon;
    // Back to the values of a fresh program run (tests).
    static void ResetStatics();

    // The box's page area, fonts and layout constants.
    static constexpr float cxBoxTop = 576.0f;
    static constexpr float cxWrapWidth = 1280.0f;
    static constexpr float cxTextLeft = 42.0f;
    static constexpr float cxTextTop = 600.0f;
    // Tag arguments hold at most this many characters.
    static constexpr int cxArgumentLength = 79;
    static constexpr const char* cxDefaultVoice = "Menu|TextTick";

    // ---- Life cycle and resources ----
    void Construct();
    bool AreResourcesResolved() const { return mResourcesResolved; }

    // ---- Showing and hiding ----
    void Show();
    // Shows a one-line box of the world (a chest's contents, a refill): the
    // major sequence off, the text, and no voice ticks.
    void ShowNotice(const char* text);
    void Hide();
    void HandleCloseOrContinue();
    static void AddDialogueLockout();
    static void ClearDialogueLockout();
    void BypassFade();
    void Wipe();
    void Clear();

    // ---- Settings ----
    void SetAnyKeyMode(bool flag) { mAnyKeyMode = flag; }
    void SetAllKeysHasten(bool flag) { mAllKeysHasten = flag; }
    void SetAutoHastenFlag(bool flag) { mAutoHasten = flag; }
    // Lines advance on their own while set (the pause menu's options row).
    bool IsAutoHastening() const { return mAutoHasten; }
    void SetSilenceFlag(bool flag) { mSilence = flag; }
    bool IsSilent() const { return mSilence; }
    void SetHideFlag(bool flag) { mHideFlag = flag; }
    void SetInstantTextFlag(bool flag) { mInstantText = flag; }
    void SetTargetAutoresolve(bool flag) { mTargetAutoresolve = flag; }
    void SetContinuationScript(const char* script, const char* argument);
    void AddSpeakerRemap(const char* name, const char* shown);
    void RegisterVoice(const char* name, const char* sound);
    void SetLeaderVoice(const char* name);
    void SetVoice(const char* name);
    void SetSpeaker(const char* name);
    void ActivateFlash(int start);
    void ActivateStringEntry(const char* script);
    void SetTextScale(float scale) { mTextScale = scale; }

    // ---- Queries ----
    bool IsVisible() const { return mVisibility != 0 && mClosingTimer == -1; }
    // True while the box holds the cutscene queue.
    bool IsStoppingEvents() const { return IsVisible(); }
    bool IsMajorSequence() const { return mMajorSequence; }
    bool IsBlocking() const { return mIsBlocking; }
    bool IsSoftBlock() const { return mIsSoftBlock; }
    bool HasTextFlowing() const { return !mFlow.mTextComplete; }
    bool IsScenesMode() const { return mScenesMode; }
    bool IsFlashActive() const { return mFlashActive; }
    bool IsFlashSuppressingTicks() const;
    bool IsStringEntryActive() const { return mPromptActive; }
    StringEntry* GetStringEntry() { return mPromptWidget.get(); }
    int GetVisibilityState() const { return mVisibility; }
    int GetClosingTimer() const { return mClosingTimer; }
    const std::vector<DialogueLine>& ResolveActiveDialogueList() const { return mFlow.mLines; }
    float ComputeLengthOf(const DialogueLine* line);
    const std::string& GetDisplaySpeakerName() const { return mDisplaySpeaker; }
    const std::string& GetRemappedSpeakerName() const { return mRemappedSpeaker; }
    const std::string& GetSpeakerName() const { return mSpeakerName; }
    const std::string& GetLeaderName() const { return mLeaderName; }
    const std::string& GetBlockedText() const { return mBlockedText; }
    // The sound of the next voice tick ("Menu|TextTick" when no voice is set).
    const char* GetCurrentVoice() const { return mHasCurrentVoice ? mCurrentVoice.c_str() : cxDefaultVoice; }
    bool HasCurrentVoice() const { return mHasCurrentVoice; }
    // Voice ticks played since the box was made.
    int GetVoiceTicksPlayed() const { return mVoiceTicksPlayed; }
    // The page as text: one entry a line, each glyph's character.
    std::vector<std::string> GetPageText() const;

    // ---- Per tick ----
    void Update();
    void Render();
    void RenderOnlyText(float left, float top, float alpha);
    void RenderFlash();

    // ---- Markup ----
    void AppendString(const char* text);
    int HandleSpecialSequences(const char* text, int position);
    static int ResolveNextWord(const char* text, char* buffer, int start, char delimiter);
    static std::string ResolveLastWord(const DialogueLine* line);

    // ---- Decisions ----
    void SetDecisionMode(bool flag);
    void AddDecision(const char* text, const char* script, const char* argument);
    void ClearDecisions();
    bool IsDecisionMode() const { return mDecisionMode; }
    int GetDecisionCursor() const { return mDecisionCursor; }
    const std::vector<DecisionPack>& GetDecisions() const { return mDecisions; }
    void UpdateDecisions();
    void RenderDecisions();
    static void RenderDialogueBorderCard(AmberBitmap* image, float left, float top, float right, float bottom);

    // ---- Portraits on stage: the bench of actors and seven slots (WorldDialogueStage.cpp) ----
    static constexpr int cxActorSlots = 7;
    // Slot names and emotions hold at most this many characters.
    static constexpr int cxSlotTextLength = 63;
    // The bench takes ownership; none is ignored.
    void RegisterDialogueActor(DialogueActor* actor);
    void UnregisterDialogueActor(const char* name);
    DialogueActor* GetActor(const char* name);
    int GetActorsTotal() const { return static_cast<int>(mBench.size()); }
    int IsActorOnStage(DialogueActor* actor);
    void SetActorEmotionS(const char* name, const char* emotion);
    void SetActorEmotionI(int slot, const char* emotion);
    void AddActorToSlot(const char* name, int slot);
    void MoveActorToSlotI(int from, int to);
    void MoveActorToSlotS(const char* name, int slot);
    void RemoveActorsNamed(const char* name);
    void RemoveActor(int slot);
    void ClearActors();
    void RestorePreviousActors();
    void RecomputeActorPositions();
    int GetSlotOfActor(const char* name);
    int GetFirstEmptySlot();
    DialogueActor* GetSlotActor(int slot) const;
    // Where the slot's portrait stands now (the table in use), 0 outside the slots.
    float GetSlotX(int slot) const;
    int GetSlotFade(int slot) const;
    const char* GetSlotName(int slot) const;
    const char* GetSlotEmotion(int slot) const;
    AmberBitmap* GetSlotPreviousImage(int slot) const;
    void RenderDialogueActors(float alpha);

    // ---- Major sequence (WorldDialogueMajorSequence.cpp) ----
    void SetMajorSequence(bool on);
    void RenderMajorSequence();

    // The visual-novel tags, given the tag's prefix and its argument text.
    void HandleVisualNovelTag(const char* tag, const char* arguments);
    // [BACKGROUND|name], in any mode.
    void ChangeBackground(const char* name);

    // ---- Visual-novel placement (WorldDialogueVisualNovel.cpp): free slot
    // positions with eased motions, and cross-fading backgrounds ----
    static constexpr int cxVisualNovelSlots = 7;
    static constexpr int cxMotionNone = 0;
    static constexpr int cxMotionTeleport = 1;
    static constexpr int cxMotionLinear = 2;
    static constexpr int cxMotionQuadIn = 3;
    static constexpr int cxMotionQuadOut = 4;
    static constexpr int cxMotionQuadInOut = 5;
    void SetVisualNovelMode(bool on) { mVisualNovelMode = on; }
    bool IsVisualNovelMode() const { return mVisualNovelMode; }
    // The name's remapped path (the first remap of the name), else the name
    // itself; the current background becomes the previous one.
    void SetVisualNovelBackground(const char* name);
    void RegisterBackgroundRemap(const char* name, const char* path);
    AmberBitmap* GetVisualNovelBackground() const { return rCurrentBackground; }
    AmberBitmap* GetPreviousVisualNovelBackground() const { return rPreviousBackground; }
    int GetBackgroundFadeTimer() const { return mBackgroundFadeTimer; }
    void UpdateVisualNovel();
    void RenderVisualNovelActors(float alpha);
    // "Middle-HfBody": terms of numbers, the words Body 210, HfBody 105,
    // Middle 683, LEdge 0 and REdge 1366, and names of actors on stage (their
    // slot's x), joined by + and -. A leading sign gives 0.
    int ComputeAdvancedFormula(const char* text);
    float GetVisualNovelX(int slot) const;
    int GetVisualNovelMotion(int slot) const;

    // ---- Scenes mode (WorldDialogueScenes.cpp) ----
    void ActivateScenesMode();
    void DeactivateScenesMode();
    void SetIgnoreSceneOffsets(bool on) { mScene.mIgnoreOffsets = on; }
    bool IsIgnoringSceneOffsets() const { return mScene.mIgnoreOffsets; }
    void SetSceneOffsets(float x, float y);
    void SetSceneFadeTimers(int length);
    void ChangeSceneImage(const char* path);
    void ChangeSceneImageInstantly(const char* path);
    void AllocateSceneAnimFrames(int count, int ticksPerFrame, int start);
    void SetSceneAnimFrame(int index, const char* path);
    void RenderScenesMode();
    AmberBitmap* GetSceneImage() const { return mScene.rImage; }
    AmberBitmap* GetPreviousSceneImage() const { return mScene.rPreviousImage; }
    int GetSceneCrossFadeTimer() const { return mScene.mCrossFadeTimer; }
    int GetSceneFadeLength() const { return mScene.mFadeLength; }
    int GetSceneFrameCount() const { return static_cast<int>(mScene.mFrames.size()); }
    // The animation frame shown now, or -1 when there is no animation.
    int GetSceneFrameIndex() const;
    // Where and at what scale a scene image is drawn (its top-left corner).
    struct ScenePlacement
    {
        float mX, mY, mScale;
    };
    static ScenePlacement PlaceSceneImage(const AmberBitmap* image, float ox, float oy, bool ignoreOffsets);

    // ---- Dialogue topics and their menu (WorldDialogueTopics.cpp) ----
    // A topic script's path ("<folder>/<character>/100 <topic>.lua") holds at most this many characters.
    static constexpr int cxTopicPathLength = 255;
    // The requested and the menu's character hold at most this many characters.
    static constexpr int cxTopicCharacterLength = 31;
    // A new topic takes the three values; a known one rises to a higher level
    // (and takes the shown name when it had none, as a topic loaded from a save).
    void RegisterTopic(const char* name, const char* shown, int level);
    void RegisterTopicFor(const char* topic, const char* character, int level);
    void UnlockTopic(const char* topic, int level);
    void ClearTopicReadFlag(const char* topic);
    bool IsTopicRead(const char* topic) const { return GetTopicLevel(topic) > 0; }
    void WipeTopicData() { mTopics.clear(); }
    void SetGoodbyeName(const char* name);
    void ActivateTopicsModeAfterDialogue(const char* character);
    void ActivateTopicsMode(const char* character);
    void BuildTopicListing(const char* character);
    void UpdateTopicsMode();
    void RenderTopicsMode();
    bool IsTopicsMode() const { return mTopicsMode; }
    bool IsTopicsRequested() const { return mTopicsRequest; }
    int GetTopicsCursor() const { return mTopicsCursor; }
    int GetTopicsScroll() const { return mTopicsScroll; }
    // The menu's entries in order, the Goodbye entry last; each with whether
    // the character has discussed it at its present level.
    struct TopicEntry
    {
        DialogueTopic* rTopic;
        bool mDiscussed;
    };
    const std::vector<TopicEntry>& GetTopicMenu() const { return mTopicMenu; }
    const DialogueTopic* GetGoodbyeTopic() const { return mGoodbye.get(); }
    const std::vector<std::unique_ptr<DialogueTopic>>& GetTopicList() const { return mTopics; }
    DialogueTopic* GetTopic(const char* name) const;
    // The script of a topic for the character; empty when the path would be too long.
    static std::string BuildTopicScriptPath(const char* character, const char* topic);

    // Direct setters (the debug menu, saves): a missing topic is made with no shown name.
    void SetTopicLevel(const char* topic, int level);
    void SetTopicNPCLevel(const char* topic, const char* npc, int level);
    // -1 when the topic (or the NPC under it) is unknown.
    int GetTopicLevel(const char* topic) const;
    int GetTopicNPCLevel(const char* topic, const char* npc) const;
    int GetTopicsTotal() const { return static_cast<int>(mTopics.size()); }
    // The topic's name at the slot (in the order topics were first made), or null.
    const char* GetTopicNameBySlot(int slot) const;
    void ClearTopics() { WipeTopicData(); }

    // The TOPICS_ body of the adventure save: i32 topic count, then per topic
    // its length-prefixed name, i32 level, i32 NPC count and that many
    // (length-prefixed NPC name, i32 level) pairs. Reading replaces the topics'
    // levels only when the whole body fits the file (shown names of topics
    // already registered stay); otherwise an error line, false and nothing changed.
    void WriteToBuffer(AmberAutoBuffer* buffer);
    bool ReadFromFile(VirtualFile* file);

    // ---- Credits roll (WorldDialogueCredits.cpp): while it runs the box's
    // update and drawing do nothing else ----
    // On with the clock at 0 and no entries (earlier ones are dropped).
    void ActivateCreditsMode();
    void DeactivateCreditsMode();
    bool IsCreditsMode() const { return mCreditsMode; }
    void SetCreditsTimeMax(int ticks) { mCreditsLength = ticks; }
    // The image at the data-library path, or none.
    void SetCreditsBackground(const char* path);
    // In credits mode only: a new entry with the defaults, appended and made
    // the data library's active object. Null outside credits mode.
    CreditsPack* CreateCreditsPack();
    // The entry of the running roll at that address, or null.
    CreditsPack* FindCreditsPack(const void* address) const;
    void UpdateCredits();
    void RenderCredits();
    // The darkening's and the background's strength at the current tick.
    float ComputeCreditsAlpha() const;
    int GetCreditsTimer() const { return mCreditsTimer; }
    int GetCreditsLength() const { return mCreditsLength; }
    int GetCreditsPackCount() const { return static_cast<int>(mCreditsPacks.size()); }
    CreditsPack* GetCreditsPack(int index) const
    {
        return index >= 0 && index < GetCreditsPackCount() ? mCreditsPacks[static_cast<size_t>(index)].get() : nullptr;
    }
    AmberBitmap* GetCreditsBackground() const { return rCreditsBackground; }

    static void HookToLuaState(lua_State* L);
    static void HookToLuaStateCredits(lua_State* L);

private:
    std::string SubstituteNames(const std::string& text) const;
    void AppendMarkup(const std::string& text);
    // Speaker prefix of a top-level append: where the text to type starts.
    int ResolveSpeakerPrefix(const std::string& text);
    void AddGlyph(uint8_t character);
    void NewLine();
    void WrapCurrentLine();
    void HandleClearTag(const std::string& text, int position);
    int HandleAddCharTag(const std::string& text, int position);
    int HandleSpecial(const std::string& text, int position);
    void UpdateTyping();
    bool UpdateBlock();
    bool UpdateStringEntry();
    void PlayVoiceTick();
    const std::string* FindRemap(const std::string& name) const;
    static void RunScript(const std::string& script, const char* argument);

    // The lines and their flow; Clear assigns a fresh one.
    struct Flow
    {
        std::vector<DialogueLine> mLines;
        // The line new glyphs go to while an append runs (an index into mLines), or -1.
        int32_t mCurrentLine = -1;
        bool mSpooky = false;
        bool mStarted = false;
        float mTickAccumulator = 0.0f;
        bool mTextComplete = true;

        // A new or wiped box reads as text still flowing until it is cleared.
        static Flow Wiped()
        {
            Flow flow;
            flow.mTextComplete = false;
            return flow;
        }
    };
    Flow mFlow = Flow::Wiped();

    // Core fields.
    bool mAnyKeyMode = false;
    bool mRestartFlag = false;
    bool mAutoHasten = false;
    bool mInstantText = false;
    int32_t mVisibility = 0;
    int32_t mClosingTimer = -1;
    bool mAllKeysHasten = false;
    bool mVisualNovelMode = false;
    bool mSilence = false;
    float mTextScale = 1.0f;
    QuillmossColor mTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool mTargetAutoresolve = true;
    std::string mDisplaySpeaker;
    std::string mRemappedSpeaker;
    struct Remap
    {
        std::string mName;
        std::string mShown;
    };
    std::vector<Remap> mSpeakerRemaps;
    std::string mContinuationScript;
    std::string mContinuationArgument;
    bool mIsBlocking = false;
    bool mIsSoftBlock = false;
    int32_t mSoftBlockTimer = 0;
    std::string mBlockedText;
    bool mHideFlag = false;
    int32_t mGlyphOrdinal = 0;
    int32_t mLastWrap = 0;
    bool mMajorSequence = false;
    int32_t mAppearanceTimer = 0;
    bool mScenesMode = false;
    bool mFlashActive = false;
    int32_t mFlashTimer = 0;
    bool mFlashSoundPlayed = false;
    std::string mLeaderName = "NoLeader";
    std::string mSpeakerName = "NoLeader";
    // The sound played for voice ticks: the default voice text or a voice of the list.
    bool mHasCurrentVoice = false;
    int32_t mVoiceTicksPlayed = 0;
    std::string mCurrentVoice;
    void SetCurrentVoice(const std::string* voice);
    std::vector<Remap> mVoices;
    bool mPromptActive = false;
    std::string mPromptScript;
    std::unique_ptr<StringEntry> mPromptWidget;

    // Decisions.
    int32_t mDecisionTimer = 0;
    bool mDecisionMode = false;
    int32_t mDecisionCursor = -1;
    std::vector<DecisionPack> mDecisions;

    // Credits roll.
    void EndCredits(bool fadeMusic);
    bool mCreditsMode = false;
    int32_t mCreditsTimer = 0;
    int32_t mCreditsLength = 1;
    std::vector<std::unique_ptr<CreditsPack, void (*)(void*)>> mCreditsPacks;
    AmberBitmap* rCreditsBackground = nullptr;

    // Visual-novel placement: the backgrounds and each slot's position and motion.
    struct VisualNovelSlot
    {
        float mX = 0.0f;
        float mStartX = 0.0f;
        float mTargetX = 0.0f;
        int32_t mTimer = 0;
        int32_t mDuration = 0;
        int32_t mKind = 0;
    };
    void StartSlotMotion(const std::string& slotWord, const std::string& position, const std::string& motionWord,
                         int ticks);
    // [ADDCHAR|name|slot|emotion]: the slot the name now stands in, or -1.
    int PlaceActorByTag(const char* name, int slot, const char* emotion);
    VisualNovelSlot mVNSlots[cxVisualNovelSlots];
    // The stage's two passes at the scale and offset, in either drawing.
    void RenderStageSlots(float alpha, float scale, float offset, bool visualNovel);
    int32_t mBackgroundFadeTimer = 0;
    AmberBitmap* rCurrentBackground = nullptr;
    AmberBitmap* rPreviousBackground = nullptr;
    std::vector<Remap> mBackgroundRemaps;

    // Resources, borrowed from the data library.
    bool mResourcesResolved = false;
    AmberBitmap* rBorderCard = nullptr;
    AmberBitmap* rBoxNamed = nullptr;
    AmberBitmap* rBoxNameless = nullptr;
    AmberBitmap* rNamePanel = nullptr;
    AmberFont* rHeadingFont = nullptr;
    AmberFont* rDecisionFont = nullptr;
    AmberFont* rMainFont = nullptr;

    // Scenes.
    void UpdateSceneTimers();
    void WipeScene();
    struct SceneState
    {
        bool mIgnoreOffsets = false;
        float mOffsetX = 0.0f, mOffsetY = 0.0f;
        AmberBitmap* rImage = nullptr;
        int32_t mAnimationTimer = 0;
        int32_t mFadeLength = 45;
        int32_t mTicksPerFrame = 1;
        std::vector<AmberBitmap*> mFrames;
        bool mPreviousIgnore = false;
        float mPreviousX = 0.0f, mPreviousY = 0.0f;
        AmberBitmap* rPreviousImage = nullptr;
        int32_t mCrossFadeTimer = 0;
    };
    SceneState mScene;

    // Topics.
    DialogueTopic* MakeTopic(const char* name);
    std::vector<std::unique_ptr<DialogueTopic>> mTopics;
    std::unique_ptr<DialogueTopic> mGoodbye;
    std::vector<TopicEntry> mTopicMenu;
    bool mTopicsRequest = false;
    std::string mTopicsCharacter;
    bool mTopicsMode = false;
    int32_t mTopicsCursor = 0;
    int32_t mTopicsScroll = 0;
    std::string mMenuCharacter;

    // The stage.
    // Per tick: the actors' highlight (dark outside a major sequence), then the slots' cross-fades.
    void UpdateActors();
    void UpdateSlotFades();
    void WipeStage();
    void StartSlotCrossFade(int slot);
    void SetSpeakerOnStage(const char* name);
    bool IsSpeakerNameShown(const char* name);
    struct Slot
    {
        DialogueActor* rActor = nullptr;
        float mX = 0.0f;
        float mAltX = 0.0f;
        std::string mName;
        std::string mEmotion;
        DialogueActor* rPreviousActor = nullptr;
        AmberBitmap* rPreviousImage = nullptr;
        int32_t mFade = 15;
    };
    Slot mSlots[cxActorSlots];
    std::vector<std::unique_ptr<DialogueActor>> mBench;
};
