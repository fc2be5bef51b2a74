// The visual-novel dialogue layer: types the current line into the box at the
// bottom of the canvas, shows the speaker's name bar, plays voice ticks,
// offers decisions that run scripts and cross-fades shown images. One
// instance for the whole run, made on the first Fetch.
#pragma once

#include "Classes/Root/RootObject.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberFont;
class AmberLinkedList;
class VelvetchimeDialogueCharacter;
struct TickInputPack;

// One decision: what it shows and the script it runs with its argument.
struct VelvetchimeDecisionPack
{
    char mScriptPath[256];
    char mScriptArgument[256];
    char mShownText[256];
    TwoDimensionReal mDimensions;

    static void DeleteThis(void* pack);
};

struct ObjectInfoPack;

// A spot in the investigation scene: its hit rectangle in canvas pixels (the
// scene is laid out at twice the canvas scale) and the script it runs.
struct InvestigationObject
{
    AmberBitmap* rImage;
    float mTexLft, mTexTop, mTexRgt, mTexBot;
    TwoDimensionReal mHitbox;
    char mScriptPath[256];
    char mScriptArgument[256];

    static void FreeThis(void* object);
};

// An object the player has found: shown in the strip and in close-up.
struct DiscoveredObject
{
    AmberBitmap* rImage;
    float mSourceLft, mSourceTop, mSourceRgt, mSourceBot;
    float mTexLowU, mTexHighU, mTexLowV, mTexHighV;
    char mScriptPath[256];
    char mScriptArgument[256];

    static void FreeThis(void* object);
};

class VelvetchimeDialogue : public RootObject
{
public:
    static constexpr int cxLines = 3;
    static constexpr int cxLineLength = 512;
    static constexpr int cxPlayerNameLength = 10;
    static constexpr int cxSpeakerNameLength = 79;
    static constexpr int cxTagLength = 511;
    static constexpr int cxStageSlots = 5;
    static constexpr int cxBoxFadeTicks = 15;
    static constexpr int cxImageFadeTicks = 120;

    VelvetchimeDialogue();
    ~VelvetchimeDialogue() override;

    // The one layer; the first call makes it and looks up its resources.
    static VelvetchimeDialogue* Fetch();
    // Looks up the fonts and images; the layer draws and holds events only
    // once every one was found. Looked up again while any is missing.
    void Construct();
    bool AreResourcesReady() const { return mResourcesReady; }
    // Back to the state of a new story (characters and remaps stay).
    void FactoryZero();

    void Update();
    void Render();
    // True while a line is typing or waits for its click.
    bool IsStoppingEvents();

    // ---- Lines ----
    // Begins a new line: "[PLAYERNAME]" becomes the player's name, "Name: "
    // in front names the speaker, "::" is a plain colon.
    void AppendDialogue(const char* text);
    void SetSpeaker(const char* name);
    const char* GetSpeaker() const { return mCurrentSpeaker; }
    const char* GetDialogueText() const { return mDialogueText; }
    // The wrapped line n (tags left out) and how much of it is revealed.
    const char* GetLine(int n) const;
    int GetRevealedCount(int line) const;
    const char* GetVoiceSoundName() const { return mVoiceSoundName; }
    bool IsTyping() const { return mIsTyping; }
    bool IsAwaitingClick() const { return mIsAwaitingClick; }
    bool IsWaitingOnBreak() const { return mIsBreakWait; }
    AmberBitmap* GetBoxImage() const { return rBoxImage; }

    // ---- Decisions ----
    void ActivateDecisions();
    void AppendDecision(const char* text, const char* script, const char* argument);
    void RepositionDecisions();
    bool AreDecisionsActive() const { return mDecisionsActive; }
    int GetDecisionCount() const;
    VelvetchimeDecisionPack* GetDecision(int slot) const;
    int GetHighlightedDecision() const { return mHighlightedDecision; }

    // ---- Settings ----
    float GetAppendSpeed() const { return mAppendSpeed; }
    void SetAppendSpeed(float speed) { mAppendSpeed = speed; }
    bool IsUsingSwagger() const { return mUseSwaggerFont; }
    void SetUseSwagger(bool flag) { mUseSwaggerFont = flag; }

    // ---- Player, images, scenes ----
    const char* GetPlayerName() const { return mPlayerName; }
    // Keeps at most the first ten characters.
    void SetPlayerName(const char* name);
    // Cross-fades to the image at the path (none when it does not resolve).
    void ShowImage(const char* path);
    void HideImage();
    void ShowMajorScene(const char* path);
    void HideMajorScene() { rSceneImage = nullptr; }
    AmberBitmap* GetSceneImage() const { return rSceneImage; }

    // ---- Name entry ----
    static constexpr const char* cxPlayerNameVariable = "Root/Variables/System/Player/Playername";
    // Opens the entry with the cursor at the end of the current name.
    void ActivateNameEntry();
    // Closes it unless the name is empty, and writes the name to the
    // script variable when that exists.
    void DeactivateNameEntry();
    void UpdateNameEntry();
    void RenderNameEntry();
    bool IsNameEntryActive() const { return mNameEntryActive; }
    bool IsCapsLockOn() const { return mCapsLock; }
    int GetNameCursor() const { return mNameCursor; }
    int GetNameBlink() const { return mNameBlink; }

    // ---- Glitch effects ----
    void RollGlitchEffects();
    bool IsGlitchRunning() const { return mGlitchTimer < mGlitchDuration; }
    float GetRenderDoubleOffset();
    AmberBitmap* GetCreepyOverlay();
    bool IsBackgroundInverted();

    // ---- Stage ----
    // Registers the character under the name (the layer owns it); answers
    // false, taking nothing, when the name or the character is already known.
    bool RegisterCharacter(const char* name, VelvetchimeDialogueCharacter* character);
    // Keeps a character that could not be registered until the layer ends.
    void KeepUnregistered(VelvetchimeDialogueCharacter* character);
    VelvetchimeDialogueCharacter* GetCharacter(const char* name);
    int GetCharacterCount() const;
    VelvetchimeDialogueCharacter* GetStageSlot(int slot) const
    {
        return slot >= 0 && slot < cxStageSlots ? rStage[slot] : nullptr;
    }
    const char* GetFocusName() const { return mFocusName; }
    float GetCharacterZoom() const { return mCharacterZoom; }
    void ShowCharacter(const char* name);
    void ShowCharacter(const char* name, const char* emotion);
    void HideCharacter(const char* name);
    void HideAllCharacters();
    void SetCharacterEmotion(const char* name, const char* emotion);
    void FocusCharacter(const char* name);
    void HighlightCharacter(const char* name, bool flag);
    void ResolvePositionForActor(VelvetchimeDialogueCharacter* character, bool exempt);
    // A new text (the caller frees it) naming the characters on stage as
    // "name|emotion|" per occupied slot, or "Nobody" when none is.
    char* ComposeCharacterList();
    // Puts the characters of such a text on stage; "Nobody" or null does nothing.
    void ShowCharacterBySet(const char* set);

    // ---- Tags ----
    static constexpr int cxTagArgumentSize = 80;
    // Runs one bracketed tag met while typing; answers whether it takes no
    // reveal time. Remaps are looked up only when allowed.
    bool HandleTag(const char* tag, bool allowRemap);
    void RegisterTagRemap(const char* tag, const char* replacement);
    // Copies up to "]" or "|" (the bypass form: "]" only), keeping at most
    // size - 1 characters; answers the characters consumed up to the stop,
    // or 0 when the text ends without one.
    static int ExtractString(const char* text, char* buffer, int size);
    static int ExtractStringBypass(const char* text, char* buffer, int size);
    int GetTextEffectFlags() const { return mTextEffectFlags; }
    float GetSpeedMultiplier() const { return mSpeedMultiplier; }
    float GetSpeedAccumulator() const { return mSpeedAccumulator; }
    bool IsImageShown() const { return mImageShown; }
    AmberBitmap* GetShownImage() const { return rShownImage; }
    AmberBitmap* GetPreviousShownImage() const { return rPreviousShownImage; }
    int GetInvestigationTime() const { return mInvestigationTime; }
    int GetInvestigationTimeMax() const { return mInvestigationTimeMax; }
    // The time never exceeds the maximum; -1 means no timer.
    void SetInvestigationTime(int ticks);
    // 0 and values below -1 become 1.
    void SetInvestigationTimeMax(int ticks);

    // ---- Investigation ----
    static constexpr int cxStripRects = 13;
    static constexpr int cxStripSlots = 9;
    static constexpr int cxObjectArgumentLength = 127;
    void ConstructInvestigation();
    void ActivateInvestigationMode();
    void DeactivateInvestigationMode() { mInvestigationMode = false; }
    void ActivateTalkingMode() { mIsTalking = true; }
    void DeactivateTalkingMode();
    void ClearInvestigationData();
    void ClearInvestigationCharacterData();
    void SetGoHomeStrings(const char* script, const char* argument);
    void ClearDiscoveredObjectPtr() { rCurrentDiscoveredObject = nullptr; }
    void AddInvestigationObject(const char* name, TwoDimensionReal rect, const char* image, const char* script,
                                const char* argument);
    void AddInvestigationObject(const char* name, TwoDimensionReal rect, const char* image, const char* script,
                                const char* argument, float srcLft, float srcTop, float srcRgt, float srcBot);
    void AddDiscoveredObject(const char* name, const char* image, const char* script, const char* argument);
    void AddDiscoveredObject(const char* name, const char* image, const char* script, const char* argument,
                             float srcLft, float srcTop, float srcRgt, float srcBot);
    void RegisterTalkableCharacter(const char* name, const char* script);
    // Reads the examinable spots of a map archive's object layers.
    void ParseALFFile(const char* path);
    void HandleObject(ObjectInfoPack* object);
    void UpdateInvestigationMode();
    void RenderInvestigationMode();
    bool IsInvestigationActive() const { return mInvestigationMode; }
    bool IsTalking() const { return mIsTalking; }
    AmberLinkedList* GetInvestigationObjects() const { return mInvestigationObjects; }
    AmberLinkedList* GetDiscoveredObjects() const { return mDiscoveredObjects; }
    AmberLinkedList* GetTalkableCharacters() const { return mTalkableCharacters; }
    DiscoveredObject* GetCurrentDiscoveredObject() const { return rCurrentDiscoveredObject; }
    const char* GetGoHomeScript() const { return mGoHomeScript; }
    const char* GetGoHomeArgument() const { return mGoHomeArgument; }
    int GetStripScroll() const { return mStripScroll; }
    int GetEdgeScrollTimer() const { return mEdgeScrollTimer; }
    int GetBarSlideTimer() const { return mBarSlideTimer; }
    int GetHoveredRosterSlot() const { return mHoveredRosterSlot; }
    int GetChosenRosterSlot() const { return mChosenRosterSlot; }
    int GetRosterScroll() const { return mRosterScroll; }
    const TwoDimensionReal& GetStripRect(int i) const { return mStripRects[i]; }
    int GetGlitchFlags() const { return mGlitchFlags; }
    float GetRollOffsetAmplitude() const { return mRollOffsetAmplitude; }
    int GetCreepyOverlayIndex() const { return mCreepyOverlayIndex; }
    int GetGlitchTimer() const { return mGlitchTimer; }
    int GetGlitchDuration() const { return mGlitchDuration; }

    static bool xAllowVoiceTicks;
    static bool xShowInvestigationHints;
    static VelvetchimeDialogue* xStaticCopy;
    static char* xInvestigationStdImg;
    static char* xInvestigationStdPath;

    static void HookToLuaState(lua_State* L);

private:
    void ClearLines();
    void TypeCharacters();
    void HandleClicks();
    void RenderText();
    void RenderNameBar();
    void RenderDecisions();
    // The seams of the stage, the investigation and the name entry: empty
    // until their classes join the layer.
    void UpdateStage();
    void RenderStage();
    void LayOutStage();
    void SnapStage();
    bool HandleBuiltInTag(const char* tag, bool& matched);
    bool IsInvestigating() const { return mInvestigationMode; }
    void UpdateInvestigation() { UpdateInvestigationMode(); }
    void RenderInvestigation() { RenderInvestigationMode(); }
    void ConstructInvestigationImages();
    void RunInvestigationScript(const char* script, const char* argument);
    void AdvanceInvestigationFades();
    void HoverTalkingBar(float x, float y);
    void SlideBarAndPanScene(float x, float y);
    void ClickInvestigation(float x, float y);
    bool ClickStripButton(float x, float y);
    bool ClickRoster();
    bool ClickChosenCharacter(float x, float y);
    bool ClickSceneSpot(float x, float y);
    void ClickDiscoveredObject(float x, float y);
    VelvetchimeDialogueCharacter* TalkableAt(int index);
    void RenderInvestigationBar();
    void RenderInvestigationRoster();
    void RenderInvestigationTalk();
    void RenderCloseup();
    void RenderTimerBar();
    void RenderInvestigationHints();
    void OpenNameEntry() { ActivateNameEntry(); }
    void PlaceNameCharacter(char c);
    // One key pressed in the name entry, by what its record says it types.
    void TypeNameKey(const TickInputPack& input);

    // Stage and speaker flags.
    bool mSnapPositions = false;
    bool mCentrePlaced = false;
    bool mIsBreakWait = false;
    bool mPositionsDirty = false;
    AmberLinkedList* mTagRemaps;
    bool mSpeakerIsPlayer = false;
    bool mSpeakerIsThought = false;
    bool mSpeakerIsInfo = false;
    bool mSpeakerIsCredits = false;
    bool mSpeakerChanged = false;
    bool mStageChanged = false;
    char* mLastNamedSpeaker = nullptr;
    char* mCurrentSpeaker = nullptr;
    char* mFocusName = nullptr;
    float mCharacterZoom = 1.0f;
    float mVoiceTickCounter = 0.0f;
    float mVoiceTickInterval = 3.0f;
    char mVoiceSoundName[32];
    float mTextScale = 1.0f;
    bool mUseSwaggerFont = true;
    TwoDimensionReal mTextBox;

    // Glitch state.
    int32_t mGlitchTimer = 1;
    int32_t mGlitchDuration = 1;
    uint16_t mGlitchFlags = 0;
    float mRollOffsetBase = 0.0f;
    float mRollOffsetAmplitude = 0.0f;
    int32_t mCreepyOverlayIndex = 0;

    // Text.
    bool mIsTyping = false;
    bool mIsAwaitingClick = false;
    char* mDialogueText = nullptr;
    int32_t mReadIndex = 0;
    int32_t mColumn = 0;
    int32_t mLine = 0;
    uint8_t mTextEffectFlags = 0;
    char mLines[cxLines][cxLineLength];
    uint8_t mVisible[cxLines][cxLineLength];
    uint8_t mEffects[cxLines][cxLineLength];
    // Where in the dialogue text each wrapped line ends (the next begins),
    // so that reveal and text stay in step whatever the wrap consumed.
    int32_t mLineEnds[cxLines];
    int32_t mLineCount = 0;

    // Box and shown image.
    int32_t mBoxFadeTimer = 0;
    AmberBitmap* rBoxImage = nullptr;
    AmberBitmap* rPreviousBoxImage = nullptr;
    bool mTagHandled = false;
    bool mImageShown = false;
    int32_t mImageFadeTimer = 0;
    AmberBitmap* rShownImage = nullptr;
    AmberBitmap* rPreviousShownImage = nullptr;

    // Decisions.
    bool mDecisionsActive = false;
    bool mDecisionsDirty = false;
    int32_t mHighlightedDecision = -1;
    AmberLinkedList* mDecisionList;

    // Typing speed.
    float mAppendSpeed = 0.5f;
    float mSpeedMultiplier = 1.0f;
    float mSpeedAccumulator = 0.0f;
    float mCharacterCost = 1.0f;

    // Stage, investigation, name entry.
    VelvetchimeDialogueCharacter* rStage[cxStageSlots] = {};
    AmberLinkedList* mCharacterList;
    AmberLinkedList* mUnregisteredCharacters;
    AmberBitmap* rSceneImage = nullptr;
    bool mInvestigationMode = false;
    int32_t mInvestigationTime = -1;
    int32_t mInvestigationTimeMax = -1;
    char* mGoHomeScript = nullptr;
    char* mGoHomeArgument = nullptr;
    int32_t mEdgeScrollTimer = 0;
    int32_t mBarSlideTimer = 0;
    int32_t mStripScroll = 0;
    DiscoveredObject* rCurrentDiscoveredObject = nullptr;
    AmberLinkedList* mInvestigationObjects;
    AmberLinkedList* mDiscoveredObjects;
    AmberLinkedList* mTalkableCharacters;
    TwoDimensionReal mStripRects[cxStripRects] = {};
    bool mIsTalking = false;
    int32_t mTalkFadeTimer = 0;
    int32_t mChoiceFadeTimer = 0;
    int32_t mRosterScroll = 0;
    int32_t mHoveredRosterSlot = -1;
    int32_t mChosenRosterSlot = -1;
    VelvetchimeDialogueCharacter* rSelectedCharacter = nullptr;
    TwoDimensionReal mTalkRects[7] = {};
    struct InvestigationImages
    {
        AmberBitmap* rArrows;
        AmberBitmap* rCloseupBacking;
        AmberBitmap* rHand;
        AmberBitmap* rHouse;
        AmberBitmap* rIconBacking;
        AmberBitmap* rItemNameBacking;
        AmberBitmap* rMagnifyingLens;
        AmberBitmap* rMoreDiaLft;
        AmberBitmap* rMoreDiaRgt;
        AmberBitmap* rTimerBarBlack;
        AmberBitmap* rTimerBarWhite;
        AmberBitmap* rButtonBlack;
        AmberBitmap* rButtonWhite;
        AmberBitmap* rGotSomeToShowMeBox;
        AmberBitmap* rGotSomeToShowMeNameBox;
    } mInvImages = {};
    bool mNameEntryActive = false;
    bool mCapsLock = false;
    int32_t mNameCursor = 3;
    int32_t mNameBlink = 0;
    char mPlayerName[cxPlayerNameLength + 1];

    // Resources, borrowed from the data library.
    bool mResourcesReady = false;
    AmberFont* rTextFont = nullptr;
    AmberFont* rUIFont = nullptr;
    struct Images
    {
        AmberBitmap* rBorderBarsBot;
        AmberBitmap* rBorderBarsTop;
        AmberBitmap* rUnderbar;
        AmberBitmap* rVHS;
        AmberBitmap* rCreepy[4];
        AmberBitmap* rClose;
        AmberBitmap* rSettings;
        AmberBitmap* rContinueIcon;
        AmberBitmap* rDialogueBlack;
        AmberBitmap* rDialogueWhite;
        AmberBitmap* rNameBarLft;
        AmberBitmap* rNameBarRgt;
        AmberBitmap* rDecisionBlack;
        AmberBitmap* rDecisionWhite;
        AmberBitmap* rInfoBoxBot;
        AmberBitmap* rInfoBoxTop;
    } mImages = {};
};
