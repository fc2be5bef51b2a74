// A used tile-map actor whose records are given back their declared starting
// values answers every getter as a fresh actor does: nothing the actor keeps
// per concern starts anywhere but in its record.
#include "ActorFixture.h"
#include "GetterTable.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include <string>
#include <vector>

using actortest::ActorWorld;

// What a reset of the actor's records does: free what they own and give each
// its declared starting values.
class TilemapActorTestAccess
{
public:
    // Works on the actor's record members directly and returns each to its starting state. The
    // actor object itself lives on, so whatever it keeps outside these records is not reset here.
    static void ResetRecords(TilemapActor& actor)
    {
        // Freeing comes before the assignments: they overwrite the old records, and whatever those
        // still owned could not be reached afterwards to release it.
        actor.FreeRecords();
        // Each assignment puts a fresh temporary over the old record, so its fields take the
        // values the struct starts with. A record left out here would keep what Use wrote, and the
        // second comparison would fail for the rows that read it.
        actor.mActivation = TilemapActorActivation();
        actor.mOrders = TilemapActorOrders();
        actor.mFollow = TilemapActorFollow();
        actor.mAnimation = TilemapActorAnimation();
        actor.mImages = TilemapActorImages();
        actor.mFootsteps = TilemapActorFootsteps();
        actor.mEnemy = TilemapActorFieldEnemy();
        actor.mPerception = TilemapActorPerception();
        actor.mMugging = TilemapActorMugging();
        actor.mPatrol = TilemapActorPatrol();
    }
};

namespace
{
using quilltest::AnswerOf;
using Row = quilltest::GetterRow<TilemapActor>;
// Booleans, counts and codes go through double like the real numbers, so true reads as 1 and the
// answers can be compared as text.
std::string Num(double value) { return AnswerOf(value); }
std::string Text(const char* value) { return AnswerOf(value); }
// Two actors may hold different objects in the same role, so a pointer row tells only whether one
// is set and never its address.
std::string Ptr(const void* value) { return value ? "set" : "(null)"; }

// The table is built on the first call and shared by both comparisons. The flag at the end of a
// row is true where Use is expected to change the answer, so a setter added to Use may need a flag
// changed here.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"GetActivationScript", [](TilemapActor& a) { return Text(a.GetActivationScript()); }, true},
        {"IsAutofire", [](TilemapActor& a) { return Num(a.IsAutofire()); }, true},
        {"GetAutofireRange", [](TilemapActor& a) { return Num(a.GetAutofireRange()); }, true},
        {"GetActivationDimensions",
         [](TilemapActor& a) {
             // Joins the four edges into one text, so a change of any single edge makes the row
             // differ.
             TwoDimensionReal r = a.GetActivationDimensions();
             return Num(r.mLft) + " " + Num(r.mTop) + " " + Num(r.mRgt) + " " + Num(r.mBot);
         },
         true},
        {"GetInstructionQueue", [](TilemapActor& a) { return Num(a.GetInstructionQueue()->GetListSize()); }, true},
        {"GetCurrentInstruction", [](TilemapActor& a) { return Num(a.GetCurrentInstruction()); }, false},
        {"GetInstructionFacing", [](TilemapActor& a) { return Num(a.GetInstructionFacing()); }, false},
        {"IsHandlingInstruction", [](TilemapActor& a) { return Num(a.IsHandlingInstruction()); }, false},
        {"GetFollowTarget", [](TilemapActor& a) { return Text(a.GetFollowTarget()); }, true},
        {"GetFollowersList", [](TilemapActor& a) { return Num(a.GetFollowersList()->GetListSize()); }, false},
        {"GetFrameSpeed", [](TilemapActor& a) { return Num(a.GetFrameSpeed()); }, true},
        {"GetNegativeMoveTimer", [](TilemapActor& a) { return Num(a.GetNegativeMoveTimer()); }, true},
        {"GetOscillationTimer", [](TilemapActor& a) { return Num(a.GetOscillationTimer()); }, false},
        {"IsTiny", [](TilemapActor& a) { return Num(a.IsTiny()); }, true},
        {"IsSpecialIdle", [](TilemapActor& a) { return Num(a.IsSpecialIdle()); }, true},
        {"IsRiftIdle", [](TilemapActor& a) { return Num(a.IsRiftIdle()); }, false},
        {"GetRenderOffsetX", [](TilemapActor& a) { return Num(a.GetRenderOffsetX()); }, true},
        {"GetRenderOffsetY", [](TilemapActor& a) { return Num(a.GetRenderOffsetY()); }, true},
        {"GetOverrideDepth", [](TilemapActor& a) { return Num(a.GetOverrideDepth()); }, true},
        {"IsFlashingWhite", [](TilemapActor& a) { return Num(a.IsFlashingWhite()); }, true},
        {"GetFlashTimer", [](TilemapActor& a) { return Num(a.GetFlashTimer()); }, true},
        {"IsSpecialFrameActive", [](TilemapActor& a) { return Num(a.IsSpecialFrameActive()); }, true},
        {"GetSpecialFrame", [](TilemapActor& a) { return Ptr(a.GetSpecialFrame()); }, false},
        {"GetReserveFrame", [](TilemapActor& a) { return Text(a.GetReserveFrame()); }, true},
        {"GetSpecialFramesList", [](TilemapActor& a) { return Num(a.GetSpecialFramesList()->GetListSize()); }, false},
        {"StoresImagePaths", [](TilemapActor& a) { return Num(a.StoresImagePaths()); }, false},
        {"GetShadowImage", [](TilemapActor& a) { return Ptr(a.GetShadowImage()); }, false},
        {"IsEnemyMode", [](TilemapActor& a) { return Num(a.IsEnemyMode()); }, true},
        {"IsWanderMode", [](TilemapActor& a) { return Num(a.IsWanderMode()); }, true},
        {"GetUniqueEnemyName", [](TilemapActor& a) { return Text(a.GetUniqueEnemyName()); }, true},
        {"IsEnemy", [](TilemapActor& a) { return Num(a.IsEnemy("Any")); }, true},
        {"GetEngagementDisplayTimer", [](TilemapActor& a) { return Num(a.GetEngagementDisplayTimer()); }, false},
        {"GetViewDistance", [](TilemapActor& a) { return Num(a.GetViewDistance()); }, false},
        {"GetViewAngle", [](TilemapActor& a) { return Num(a.GetViewAngle()); }, false},
        {"WasMugged", [](TilemapActor& a) { return Num(a.WasMugged()); }, false},
        // Position and motion belong to the actor itself; the use leaves them.
        {"GetFacing", [](TilemapActor& a) { return Num(a.GetFacing()); }, false},
        {"GetMoveSpeed", [](TilemapActor& a) { return Num(a.GetMoveSpeed()); }, false},
        {"GetRunSpeed", [](TilemapActor& a) { return Num(a.GetRunSpeed()); }, false},
        {"GetCollisionDepth", [](TilemapActor& a) { return Num(a.GetCollisionDepth()); }, false},
        {"GetWorldX", [](TilemapActor& a) { return Num(a.GetWorldX()); }, false},
        {"GetMoveTimer", [](TilemapActor& a) { return Num(a.GetMoveTimer()); }, false},
        {"IsDisabled", [](TilemapActor& a) { return Num(a.IsDisabled()); }, false},
    };
    return rows;
}

// Drives the actor through its setters, one or more per concern.
void Use(TilemapActor& actor)
{
    actor.SetActivationScript("Talk.lua");
    actor.SetAutofire(40.0f);
    actor.SetExtendedActivationDirection(2);
    actor.ResolveActivationDimensions();
    // Orders are only queued here. The queue's size changes, while no order runs, so the rows for
    // the current instruction stay unmarked.
    actor.EnqueueInstruction(2, false);
    actor.EnqueueInstruction(3, false);
    actor.SetFollowTarget("Leader");
    actor.SetFrameSpeed(4.0f);
    actor.SetNegativeMoveTimer(5);
    actor.SetTinyFlag(true);
    actor.SetSpecialIdleFlag(true);
    actor.SetOffsets(1.0f, 2.0f);
    actor.SetOverrideDepth(0.25f);
    actor.ActivateFlashwhite();
    // Activation alone leaves the timer at 0 until an Update counts it up, and no Update runs
    // here, so the timer gets a value of its own.
    actor.SetFlashTimer(9);
    actor.SetReserveFrame("Hurt");
    actor.SetNoFootstepSounds(true);
    actor.ActivateEnemyMode("Wolf");
    actor.ActivateWanderMode();
    actor.SetToughness(3);
    // Being open to mugging is not having been mugged, so WasMugged keeps its first answer and its
    // row stays unmarked.
    actor.SetMuggable(true);
    actor.AddIgnoreString("Friend");
    actor.SetDontRefaceFlag(true);
}
} // namespace

TEST_F(ActorWorld, AUsedActorWithFreshRecordsAnswersAsAFreshOne)
{
    // This one is not touched after construction and serves as the reference for both comparisons.
    TilemapActor fresh;
    TilemapActor used;
    Use(used);
    // Shows first that the use is visible through the marked rows and through no others. Without
    // this step the last comparison could pass for an actor on which Use had no effect.
    quilltest::ExpectOnlyUsedRowsDiffer(Rows(), used, fresh);
    TilemapActorTestAccess::ResetRecords(used);
    quilltest::ExpectSameAnswers(Rows(), used, fresh);
}
