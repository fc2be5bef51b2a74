// The rhythm dance minigame drawn over the adventure level. Actions of a
// chart scroll in from the right towards the box at the bottom centre; the
// player presses the matching control when one reaches the box. Presses are
// graded by how many ticks they are off, score with chain bonuses, make the
// lead dancer move and flash a grade. The host calls Update once per tick and
// Render once per frame, and deletes the game once it is inactive and no
// longer visible.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberFont;
class AmberLinkedList;
class KPopDancer;
class SafeFileWrite;

constexpr int cxKPopKindsTotal = 7;
constexpr int cxKPopScoreSpots = 8;
constexpr int cxKPopFadeTicks = 30;

// One timed action of the chart.
struct KPopInstruction
{
    int32_t mTime = 0; // on the game's tick clock
    int32_t mKind = 0; // 0 to 6
    bool mIsPlayed = false;
    float mLastDrawnX = 0.0f;
    int32_t mTicksSincePlayed = 0;
    AmberBitmap* rImage = nullptr;
    void Initialize(); // all but the last drawn x
};

// A grade image or a points text on screen.
struct KPopResultPack
{
    int32_t mTimer = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mSpot = -1; // -1: none
    AmberFont* rFont = nullptr;
    AmberBitmap* rImage = nullptr;
    char mText[80] = {};
    void Initialize();
};

class KPopDanceGame : public RootObject
{
public:
    KPopDanceGame();
    ~KPopDanceGame() override;

    bool IsActive() const { return mIsActive; }
    bool IsVisible() const { return mFade > 0; }
    // Finished for its host: inactive and faded out.
    bool IsFinished() const { return !mIsActive && mFade <= 0; }
    void SetActive(bool flag) { mIsActive = flag; }

    void RegisterInstruction(int time, int kind);
    void RegisterResult(float x, float y, AmberBitmap* image);
    KPopResultPack* RegisterResult(float x, float y, AmberFont* font, const char* text);
    // Closes any record file; with a non-empty path, records every press
    // into that file (written beside it and renamed over it on close).
    void ActivateSystemOutput(const char* path);
    void CreateDancer(const char* name);
    void CreateDanceMove(const char* dancer, const char* move);
    void AllocateDanceMoveFrames(const char* dancer, const char* move, int count);
    void SetDanceMoveFrame(const char* dancer, const char* move, int index, int ticks, const char* path);
    void PositionDancers();
    void GainScore(int grade);

    void Update();
    void Render();

    // Read-outs.
    int GetFade() const { return mFade; }
    int GetChain() const { return mChain; }
    int GetPerfectChain() const { return mPerfectChain; }
    int GetScore() const { return mScore; }
    int GetTickClock() const { return mTickClock; }
    bool IsMusicBegun() const { return mMusicBegun; }
    bool IsRecording() const { return mIsRecording; }
    bool AreAssetsReady() const { return mAssetsReady; }
    float GetScrollSpeed() const { return mScrollSpeed; }
    void GetScoreSpot(int spot, float& x, float& y) const;
    bool IsSpotBusy(int spot) const;
    AmberLinkedList* GetActionList() { return mActionList; }
    AmberLinkedList* GetResultList() { return mResultList; }
    AmberLinkedList* GetDancerList() { return mDancerList; }
    KPopDancer* GetDancer(const char* name);

    // The dance game of the active adventure level, else null.
    static KPopDanceGame* Fetch();
    // Tests drive a game without an adventure level around it: while set,
    // Fetch answers this game.
    static void SetFetchOverrideForTests(KPopDanceGame* game) { xrFetchOverride = game; }

    static const char* GetControlOfKind(int kind);
    static const char* GetMoveOfKind(int kind);

    static void HookToLuaState(lua_State* L);

private:
    void CloseRecordFile();
    void WriteRecordLine(int kind);

    bool mIsActive = false;
    bool mMusicBegun = false;
    int32_t mFade = 0;
    int32_t mChain = 0;
    int32_t mPerfectChain = 0;
    int32_t mScore = 0;
    float mScoreSpotX[cxKPopScoreSpots];
    float mScoreSpotY[cxKPopScoreSpots];
    bool mSpotBusy[cxKPopScoreSpots] = {};
    int32_t mTickClock = 0;
    float mScrollSpeed = 3.7944446f;
    AmberLinkedList* mActionList;
    AmberLinkedList* mResultList;
    AmberLinkedList* mDancerList;
    bool mIsRecording = false;
    SafeFileWrite* mRecordFile = nullptr;

    // The fifteen borrowed assets, in the order the readiness check lists them.
    struct Assets
    {
        AmberFont* rScoreFont;
        AmberBitmap* rArrows[cxKPopKindsTotal];
        AmberBitmap* rArrowBox;
        AmberBitmap* rGrades[3];
        AmberBitmap* rDiscLate;
        AmberBitmap* rDiscEarly;
        AmberBitmap* rDiscWrong;
    };
    bool mAssetsReady = false;
    Assets mAssets;

    static KPopDanceGame* xrFetchOverride;
};
