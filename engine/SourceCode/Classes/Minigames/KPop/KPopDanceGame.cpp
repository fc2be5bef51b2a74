/*
 * Runs a rhythm game from a tick clock: timed actions go into one list, dancers into a second, and
 * short-lived grade images and point texts into a third. Update moves the clock, keeps the music
 * on it, ages played actions and flashes, then matches at most one press per tick to an action and
 * passes the grade to GainScore. Render places the arrows from the same clock and is also where
 * spent actions leave their list, so both calls are needed. Dancers, their moves and the frames of
 * those moves have to be created in that order, and presses count only once a dancer exists.
 */
#include "Classes/Minigames/KPop/KPopDanceGame.h"

#include "Classes/Minigames/KPop/KPopDancer.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

KPopDanceGame* KPopDanceGame::xrFetchOverride = nullptr;

namespace
{
// Centre of the canvas's upper half, where dancers stand and points appear.
constexpr float cxCentreX = 683.0f;
constexpr float cxCentreY = 300.0f;
constexpr float cxLaneY = 530.0f;
constexpr float cxGradeY = 505.0f;
// Greatest distance in ticks, either way, at which a press still finds an action. The grade table
// spans the same -16 to 16, so the two must change together.
constexpr int cxWindow = 16;
// One tick less than the 65 over which Render eases a flash, so the flash is removed as its fade
// completes.
constexpr int cxFlashLife = 64;

// The row's index is the kind number that charts, presses and arrow images share, so rows cannot
// be reordered on their own.
struct KindRow
{
    const char* mArrowPath;
    const char* mControl; // null: no control plays it
    const char* mMove;
};

const KindRow cxKinds[cxKPopKindsTotal] = {
    {"Root/Images/KPopSprites/UI/ArrowNon", nullptr, nullptr},
    {"Root/Images/KPopSprites/UI/ArrowTop", "Up", "Leg Left"},
    {"Root/Images/KPopSprites/UI/ArrowRgt", "Right", "Arm Right"},
    {"Root/Images/KPopSprites/UI/ArrowBot", "Down", "Leg Right"},
    {"Root/Images/KPopSprites/UI/ArrowLft", "Left", "Arm Left"},
    {"Root/Images/KPopSprites/UI/ArrowAct", "Activate", "Head Roll"},
    {"Root/Images/KPopSprites/UI/ArrowCan", "Cancel", "Hip Thrust"},
};

// The order presses are looked for in one tick, by kind.
const int cxPressOrder[] = {4, 2, 1, 3, 5, 6};

// Grading of a press of the right kind by d = action time - tick clock.
struct GradeRow
{
    int mLow, mHigh;
    int mGrade; // -1 fails
    float mBoost;
    int mFlash; // 0..2 grade image, 3 "DiscEarly", 4 "DiscLate"
};

// Bounds are inclusive and leave no gap. For an action at tick 100, a press at clock 104 gives d =
// -4 and grade 1, while a press at clock 98 gives d = 2 and grade 2.
const GradeRow cxGrades[] = {
    {-16, -10, -1, 0.0f, 3}, {-9, -7, 0, 0.25f, 0}, {-6, -4, 1, 0.5f, 1}, {-3, 2, 2, 0.75f, 2},
    {3, 5, 1, 0.5f, 1},      {6, 8, 0, 0.25f, 0},   {9, 16, -1, 0.0f, 4},
};

// In degrees, in pairs mirrored across the centre: -7.5 lands near (831.7, 280.4) and 187.5 near
// (534.3, 280.4).
const float cxSpotAngles[cxKPopScoreSpots] = {-7.5f, 187.5f, 22.5f, 157.5f, -22.5f, 202.5f, 7.5f, 172.5f};

void PlaySound(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

// With no control manager every control reads as not pressed.
bool IsFirstPress(ControlManager* controls, const char* name) { return controls && controls->IsFirstPress(name); }

AmberBitmap* LookupImage(DataLibrary* library, const char* path)
{
    return library ? library->GetBitmap(path) : nullptr;
}
}

// Memory from quilmemoryalloc has had no constructor run, so this assignment is what gives the
// fields their defaults, mLastDrawnX included.
void KPopInstruction::Initialize() { *this = {}; }

// Sets mSpot to -1, so a flash holds no score spot until GainScore gives it one, and zeroes the
// text buffer.
void KPopResultPack::Initialize() { *this = {}; }

KPopDanceGame::KPopDanceGame()
    : mActionList(new AmberLinkedList(true)), mResultList(new AmberLinkedList(true)),
      mDancerList(new AmberLinkedList(true))
{
    mType = kTypeKPopDanceGame;

    // Asset references.
    bool debug = DebugManager::GetDebugFlag("KPopDance");
    DebugManager::PushPrint(debug, "== KPopDanceGame - Getting Asset References ==\n");
    DataLibrary* library = DataLibrary::Fetch();
    mAssets.rScoreFont = library ? library->GetFont("Dance Score") : nullptr;
    for(int i = 0; i < cxKPopKindsTotal; i++) mAssets.rArrows[i] = LookupImage(library, cxKinds[i].mArrowPath);
    mAssets.rArrowBox = LookupImage(library, "Root/Images/KPopSprites/UI/ArrowBox");
    mAssets.rGrades[0] = LookupImage(library, "Root/Images/KPopSprites/UI/Encourage0");
    mAssets.rGrades[1] = LookupImage(library, "Root/Images/KPopSprites/UI/Encourage1");
    mAssets.rGrades[2] = LookupImage(library, "Root/Images/KPopSprites/UI/Encourage2");
    mAssets.rDiscLate = LookupImage(library, "Root/Images/KPopSprites/UI/DiscLate");
    mAssets.rDiscEarly = LookupImage(library, "Root/Images/KPopSprites/UI/DiscEarly");
    mAssets.rDiscWrong = LookupImage(library, "Root/Images/KPopSprites/UI/DiscWrong");
    // The struct is checked as a run of pointer-sized entries, so Assets may hold nothing but
    // pointers. Render draws nothing unless this is true, and then uses the arrow box and score
    // font without null checks.
    mAssetsReady = VerifyStructure(&mAssets, sizeof(mAssets), sizeof(void*), debug);
    DebugManager::PopPrint("== KPopDanceGame - Finished Asset References ==\n");

    // Points appear on a circle around the dancers, alternating sides.
    for(int i = 0; i < cxKPopScoreSpots; i++)
    {
        double radians = cxSpotAngles[i] * 3.14159265358979323846 / 180.0;
        mScoreSpotX[i] = static_cast<float>(cxCentreX + 150.0 * cos(radians));
        mScoreSpotY[i] = static_cast<float>(cxCentreY + 150.0 * sin(radians));
    }
}

KPopDanceGame::~KPopDanceGame()
{
    // Keeps Fetch from answering with a deleted game.
    if(xrFetchOverride == this) xrFetchOverride = nullptr;
    // Commits a recording still in progress, which would otherwise not reach its file.
    CloseRecordFile();
    delete mActionList;
    delete mResultList;
    delete mDancerList;
}

KPopDanceGame* KPopDanceGame::Fetch()
{
    if(xrFetchOverride) return xrFetchOverride;
    AdventureLevel* level = AdventureLevel::Fetch();
    return level ? level->GetDanceMinigame() : nullptr;
}

const char* KPopDanceGame::GetControlOfKind(int kind)
{
    return kind >= 0 && kind < cxKPopKindsTotal ? cxKinds[kind].mControl : nullptr;
}

const char* KPopDanceGame::GetMoveOfKind(int kind)
{
    return kind >= 0 && kind < cxKPopKindsTotal ? cxKinds[kind].mMove : nullptr;
}

void KPopDanceGame::GetScoreSpot(int spot, float& x, float& y) const
{
    x = y = 0.0f;
    if(spot < 0 || spot >= cxKPopScoreSpots) return;
    x = mScoreSpotX[spot];
    y = mScoreSpotY[spot];
}

bool KPopDanceGame::IsSpotBusy(int spot) const { return spot >= 0 && spot < cxKPopScoreSpots && mSpotBusy[spot]; }

KPopDancer* KPopDanceGame::GetDancer(const char* name)
{
    return static_cast<KPopDancer*>(mDancerList->GetElementByName(name));
}

// ---------------------------------------------------------------- registration

void KPopDanceGame::RegisterInstruction(int time, int kind)
{
    // Also guards the index into the arrow images below.
    if(kind < 0 || kind >= cxKPopKindsTotal) return;
    SetMemoryData(__FILE__, __LINE__);
    KPopInstruction* action = reinterpret_cast<KPopInstruction*>(quilmemoryalloc(sizeof(KPopInstruction)));
    if(!action) return;
    action->Initialize();
    // The clock runs at 60 ticks per second of music, so an action 2.5 seconds in has time 150.
    action->mTime = time;
    action->mKind = kind;
    action->rImage = mAssets.rArrows[kind];
    // Actions are found by walking the list, so they can all share one name. FreeThis pairs with
    // quilmemoryalloc; dancers are made with new and are added with DeleteThis instead.
    mActionList->AddElementAsTail("X", action, &FreeThis);
}

void KPopDanceGame::RegisterResult(float x, float y, AmberBitmap* image)
{
    if(!image) return;
    SetMemoryData(__FILE__, __LINE__);
    KPopResultPack* flash = reinterpret_cast<KPopResultPack*>(quilmemoryalloc(sizeof(KPopResultPack)));
    if(!flash) return;
    flash->Initialize();
    flash->mX = x;
    flash->mY = y;
    flash->rImage = image;
    mResultList->AddElementAsTail("X", flash, &FreeThis);
}

KPopResultPack* KPopDanceGame::RegisterResult(float x, float y, AmberFont* font, const char* text)
{
    if(!font || !text) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    KPopResultPack* flash = reinterpret_cast<KPopResultPack*>(quilmemoryalloc(sizeof(KPopResultPack)));
    if(!flash) return nullptr;
    flash->Initialize();
    flash->mX = x;
    flash->mY = y;
    flash->rFont = font;
    // Copies at most 79 characters; the zeroed buffer supplies the terminator.
    strncpy(flash->mText, text, sizeof(flash->mText) - 1);
    mResultList->AddElementAsTail("X", flash, &FreeThis);
    return flash;
}

void KPopDanceGame::CloseRecordFile()
{
    // Recording ends even when the commit fails, and calling this with no file open is harmless to
    // the game's state.
    mIsRecording = false;
    if(!mRecordFile) return;
    if(!mRecordFile->Commit()) DebugManager::ForcePrint("KPopDanceGame: Failed to write the dance record file.\n");
    delete mRecordFile;
    mRecordFile = nullptr;
}

void KPopDanceGame::ActivateSystemOutput(const char* path)
{
    // Runs before the path is checked, so a null, empty or refused path still ends the recording
    // in progress.
    CloseRecordFile();
    if(!path) return;
    if(!path[0])
    {
        DebugManager::ForcePrint("KPopDanceGame: Refused to record into an empty path.\n");
        return;
    }
    if(!SafeFileWrite::CheckInsideGameFolder("KPopDanceGame", path)) return;
    mRecordFile = new SafeFileWrite(path);
    if(!mRecordFile->IsOpen())
    {
        delete mRecordFile;
        mRecordFile = nullptr;
        return;
    }
    mIsRecording = true;
}

void KPopDanceGame::WriteRecordLine(int kind)
{
    // Called before the press is matched, so presses that hit no action are recorded too.
    if(!mIsRecording || !mRecordFile) return;
    std::string line = "KPop_SetProperty(" + OptionsWriter::QuoteLuaString("Register Action");
    char numbers[64];
    // Writes the time in seconds with a factor of 60 beside it: clock 90 and kind 1 end the line
    // with 1.500000 * 60.0, 1.
    snprintf(numbers, sizeof(numbers), ", %f * 60.0, %i)\n", mTickClock / 60.0f, kind);
    line += numbers;
    mRecordFile->Put(line.data(), line.size());
}

void KPopDanceGame::CreateDancer(const char* name)
{
    // A second dancer of the same name is ignored. The first one created takes slot 0 and becomes
    // the lead that Update moves.
    if(!name || mDancerList->GetElementByName(name)) return;
    mDancerList->AddElementAsTail(name, new KPopDancer(), &RootObject::DeleteThis);
}

void KPopDanceGame::CreateDanceMove(const char* dancer, const char* move)
{
    if(!dancer || !move) return;
    KPopDancer* figure = GetDancer(dancer);
    // Checked before the move is allocated, so an unknown dancer costs no memory.
    if(!figure) return;
    figure->RegisterMove(move, new KPopDanceMove());
}

void KPopDanceGame::AllocateDanceMoveFrames(const char* dancer, const char* move, int count)
{
    if(!dancer || !move) return;
    KPopDancer* figure = GetDancer(dancer);
    // Needs the dancer and the move to exist already; otherwise the call does nothing and reports
    // nothing.
    KPopDanceMove* steps = figure ? figure->GetDanceMove(move) : nullptr;
    if(steps) steps->AllocateFrames(count);
}

void KPopDanceGame::SetDanceMoveFrame(const char* dancer, const char* move, int index, int ticks, const char* path)
{
    if(!dancer || !move) return;
    KPopDancer* figure = GetDancer(dancer);
    KPopDanceMove* steps = figure ? figure->GetDanceMove(move) : nullptr;
    // SetFrame takes the path before the ticks, the reverse of this method's own order.
    if(steps) steps->SetFrame(index, path, ticks);
}

void KPopDanceGame::PositionDancers()
{
    KPopDancer* dancer = static_cast<KPopDancer*>(mDancerList->PushIterator());
    while(dancer)
    {
        // All dancers are sent to the same point.
        dancer->MoveTo(cxCentreX, cxCentreY, 0);
        dancer = static_cast<KPopDancer*>(mDancerList->AutoIterate());
    }
}

// ---------------------------------------------------------------- scoring

void KPopDanceGame::GainScore(int grade)
{
    // A failure breaks both chains but takes no points away.
    if(grade == -1)
    {
        PlaySound("Dance|Fail");
        mChain = 0;
        mPerfectChain = 0;
        return;
    }
    if(grade < 0 || grade > 2) return;

    static const int cxBase[3] = {100, 200, 500};
    int points = cxBase[grade];
    mChain++;
    // The third grade 2 in a row, with both chains at 3, earns 500 + 2 * 200 + 2 * 300 = 1500.
    points += (mChain - 1) * 200;
    static const char* const cxBells[4] = {"Dance|Bell0", "Dance|Bell1", "Dance|Bell2", "Dance|Bell3"};
    // The chain is at least 1 here, so the index starts at 0; from the fourth hit on, the last
    // bell repeats.
    PlaySound(cxBells[mChain >= 4 ? 3 : mChain - 1]);
    if(grade == 2)
    {
        mPerfectChain++;
        points += (mPerfectChain - 1) * 300;
    }
    else
    {
        // A lower grade ends the perfect chain while the ordinary chain goes on.
        mPerfectChain = 0;
    }
    mScore += points;

    // The points at the first free spot from a random start.
    int start = rand() % cxKPopScoreSpots;
    // When all eight spots are taken the points still count, as they were added above, but no text
    // appears.
    for(int i = 0; i < cxKPopScoreSpots; i++)
    {
        int spot = (start + i) % cxKPopScoreSpots;
        if(mSpotBusy[spot]) continue;
        char text[32];
        snprintf(text, sizeof(text), "%i", points);
        KPopResultPack* flash = RegisterResult(mScoreSpotX[spot], mScoreSpotY[spot], mAssets.rScoreFont, text);
        // The spot is marked only when a flash exists, because the flash's removal in Update is
        // what frees it.
        if(flash)
        {
            flash->mSpot = spot;
            mSpotBusy[spot] = true;
        }
        return;
    }
}

// ---------------------------------------------------------------- one tick

void KPopDanceGame::Update()
{
    if(mIsActive)
    {
        if(mFade < cxKPopFadeTicks) mFade++;
    }
    else if(mFade > 0)
    {
        mFade--;
    }

    AudioManager* audio = AudioManager::Fetch();
    if(!mMusicBegun)
    {
        mMusicBegun = true;
        if(audio) audio->PlayMusic("DanceMusic");
    }

    // Advances while fading out as well, so arrows keep scrolling until the game is gone.
    mTickClock++;

    // The music follows the tick clock.
    if(AudioPackage* music = audio ? audio->GetPlayingMusic() : nullptr)
    {
        float t = static_cast<float>(mTickClock) * (1.0f / 60.0f);
        // Smaller drift is left alone, so the music is not sought on every tick. At clock 600 the
        // target is 10.0 seconds: a position of 9.95 stays, 9.85 is moved.
        if(fabsf(music->GetPosition() - t) >= 7.0f / 60.0f) music->SeekTo(t);
    }

    KPopInstruction* action = static_cast<KPopInstruction*>(mActionList->PushIterator());
    while(action)
    {
        // Runs before this tick's press is handled, so a freshly played action starts Render's
        // fade at 0.
        if(action->mIsPlayed) action->mTicksSincePlayed++;
        action = static_cast<KPopInstruction*>(mActionList->AutoIterate());
    }

    KPopDancer* dancer = static_cast<KPopDancer*>(mDancerList->PushIterator());
    while(dancer)
    {
        dancer->Update();
        dancer = static_cast<KPopDancer*>(mDancerList->AutoIterate());
    }

    // Entries may be removed on the way, so this walk uses the list's random pointer instead of an
    // iterator.
    KPopResultPack* flash = static_cast<KPopResultPack*>(mResultList->SetToHeadAndReturn());
    while(flash)
    {
        flash->mTimer++;
        if(flash->mTimer > cxFlashLife)
        {
            // Grade images carry spot -1 and free nothing.
            if(flash->mSpot >= 0 && flash->mSpot < cxKPopScoreSpots) mSpotBusy[flash->mSpot] = false;
            mResultList->RemoveRandomPointerEntry();
        }
        flash = static_cast<KPopResultPack*>(mResultList->IncrementAndGetRandomPointerEntry());
    }

    // Everything above goes on during the fade-out; presses are taken only while active.
    if(!mIsActive) return;

    ControlManager* controls = ControlManager::Fetch();
    if(IsFirstPress(controls, "Escape"))
    {
        mIsActive = false;
        return;
    }

    // Without a dancer the press is neither recorded nor graded.
    KPopDancer* lead = static_cast<KPopDancer*>(mDancerList->GetElementBySlot(0));
    if(!lead) return;

    int pressed = -1;
    for(int kind : cxPressOrder)
    {
        // The order table leaves out kind 0, the one without a control, so the name is never null.
        // Of several controls pressed in one tick, the first in the table counts and the others
        // are dropped.
        if(!IsFirstPress(controls, cxKinds[kind].mControl)) continue;
        pressed = kind;
        break;
    }
    if(pressed < 0) return;
    // The lead moves on any press, even one that finds no action.
    lead->SetActiveMove(cxKinds[pressed].mMove);

    WriteRecordLine(pressed);

    KPopInstruction* target = nullptr;
    int d = 0;
    action = static_cast<KPopInstruction*>(mActionList->PushIterator());
    while(action)
    {
        d = action->mTime - mTickClock;
        // Takes the first unplayed action in list order, not the nearest. At clock 100, with
        // actions registered at 95 and then 101, the one at 95 is chosen with d = -5.
        if(!action->mIsPlayed && d >= -cxWindow && d <= cxWindow)
        {
            target = action;
            // Leaving the walk early needs this pop; walks that run to their end do without it.
            mActionList->PopIterator();
            break;
        }
        action = static_cast<KPopInstruction*>(mActionList->AutoIterate());
    }
    // A press with no action in reach costs nothing and leaves the chains alone.
    if(!target) return;

    // Set before the kind is compared, so a wrong press uses the action up as well.
    target->mIsPlayed = true;
    // An action of kind 0 always ends here, since pressed is 1 to 6.
    if(target->mKind != pressed)
    {
        GainScore(-1);
        RegisterResult(cxCentreX, cxGradeY, mAssets.rDiscWrong);
        return;
    }
    // The window check limits d to -16 to 16, so exactly one row matches.
    for(const GradeRow& row : cxGrades)
    {
        if(d < row.mLow || d > row.mHigh) continue;
        GainScore(row.mGrade);
        if(row.mGrade >= 0) lead->SetSizeBoost(row.mBoost);
        AmberBitmap* image =
            row.mFlash <= 2 ? mAssets.rGrades[row.mFlash] : (row.mFlash == 3 ? mAssets.rDiscEarly : mAssets.rDiscLate);
        RegisterResult(cxCentreX, cxGradeY, image);
        return;
    }
}

// ---------------------------------------------------------------- one frame

void KPopDanceGame::Render()
{
    if(!mAssetsReady) return;
    float e = EasingFunction::QuadraticInOut(static_cast<float>(mFade), static_cast<float>(cxKPopFadeTicks));
    // Returning here also skips the removal of spent actions below.
    if(e <= 0.0f) return;

    // The level stays faintly visible: the black reaches 0.9 at full fade.
    AmberBitmap::DrawFullBlack(0.9f * e);

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e);
    KPopDancer* dancer = static_cast<KPopDancer*>(mDancerList->PushIterator());
    while(dancer)
    {
        dancer->Render();
        dancer = static_cast<KPopDancer*>(mDancerList->AutoIterate());
    }

    AmberBitmap* box = mAssets.rArrowBox;
    box->Draw(cxCentreX - box->GetTrueWidth() / 2.0f, cxLaneY - box->GetTrueHeight() / 2.0f);

    // Removes entries as it goes, hence the random pointer here too.
    KPopInstruction* action = static_cast<KPopInstruction*>(mActionList->SetToHeadAndReturn());
    while(action)
    {
        if(!action->rImage)
        {
            action = static_cast<KPopInstruction*>(mActionList->IncrementAndGetRandomPointerEntry());
            continue;
        }
        float x = 0.0f, scale = 1.0f, alpha = e;
        bool remove = false;
        if(!action->mIsPlayed)
        {
            // An action reaches the box when its time equals the clock; 100 ticks ahead it stands
            // about 379 to the right, at x near 1062.
            x = static_cast<float>(action->mTime - mTickClock) * mScrollSpeed + cxCentreX;
        }
        else
        {
            // A played arrow stays where it was last drawn, grows from 1 to 1.5 times its size and
            // fades out. Halfway through the easing it is at 1.25 and half its alpha.
            float g = EasingFunction::QuadraticOut(static_cast<float>(action->mTicksSincePlayed), 20.0f);
            if(g >= 1.0f) remove = true;
            scale = 1.0f + 0.5f * g;
            if(scale <= 0.0f) scale = 1.0f;
            x = action->mLastDrawnX;
            alpha = e * (1.0f - g);
        }
        // At the default scroll speed an unplayed action gets here 207 ticks after its time, long
        // past the 16 in which it could be pressed.
        if(!remove && x < -100.0f) remove = true;
        if(remove)
        {
            mActionList->RemoveRandomPointerEntry();
            action = static_cast<KPopInstruction*>(mActionList->IncrementAndGetRandomPointerEntry());
            continue;
        }
        // Stops the walk at the first action beyond the right edge, 188 ticks ahead at the default
        // speed. This relies on the chart being registered in time order; an earlier action listed
        // after a far one is not drawn until the far one comes in.
        if(x >= 1396.0f) break;

        AmberBitmap* image = action->rImage;
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        gfx::Translate(x, cxLaneY);
        gfx::Scale(scale, scale);
        image->Draw(-image->GetTrueWidth() / 2.0f, -image->GetTrueHeight() / 2.0f);
        // Undone in reverse order, scale first, so that the translation back is in unscaled units.
        gfx::Scale(1.0f / scale, 1.0f / scale);
        gfx::Translate(-x, -cxLaneY);
        // Kept for the played branch above, which has no other position to draw at.
        action->mLastDrawnX = x;
        action = static_cast<KPopInstruction*>(mActionList->IncrementAndGetRandomPointerEntry());
    }

    QuillmossColor::ClearMixer();
    KPopResultPack* flash = static_cast<KPopResultPack*>(mResultList->PushIterator());
    while(flash)
    {
        if(flash->rImage || flash->rFont)
        {
            float g = EasingFunction::QuadraticOut(static_cast<float>(flash->mTimer), 65.0f);
            // The flash rises by up to 30 while it fades.
            float ox = flash->mX, oy = flash->mY - 30.0f * g;
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f - g);
            gfx::Translate(ox, oy);
            gfx::Scale(3.0f, 3.0f);
            if(flash->rImage)
                flash->rImage->Draw(-flash->rImage->GetTrueWidth() / 2.0f, -flash->rImage->GetTrueHeight() / 2.0f);
            else flash->rFont->DrawText(0.0f, 0.0f, 0x18, 1.0f, flash->mText);
            gfx::Scale(1.0f / 3.0f, 1.0f / 3.0f);
            gfx::Translate(-ox, -oy);
        }
        flash = static_cast<KPopResultPack*>(mResultList->AutoIterate());
    }

    QuillmossColor::ClearMixer();
    // Drawn after the mixer is cleared, so the last flash's alpha does not carry over to the
    // score.
    mAssets.rScoreFont->DrawText(cxCentreX, 92.16f, 8, 3.0f, "SCORE");
    mAssets.rScoreFont->DrawTextArgs(cxCentreX, 138.24f, 8, 3.0f, "%i", mScore);
    QuillmossColor::ClearMixer();
}
