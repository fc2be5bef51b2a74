// Visual-novel characters on the layer's five-slot stage, by ticks: made and
// configured from scripts, placed, laid out around the focus, faded and slid,
// changing emotion and expression, saved and restored as a set; the bracketed
// tag commands that drive them; and the Dia_/DiaChar_ rows with their errors.
#include "NovelFixture.h"

#include "Classes/GUI/Dialogue/SpineExpression.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"
#include "Libraries/SysVar.h"
#include "Skeleton.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using quilltest::NovelFixture;
using quilltest::StderrCapture;

namespace
{
const std::string kFigure = std::string(QUILL_SKELETON_DATA) + "/Figure";
const char* const kPage = "Root/Images/Tests/Stage/Page";
// Slot 2 is the middle of a stage 1366 wide. Its neighbours stand 0.28 of the width away (382.48,
// so 300.52 and 1065.48) and the outer two 0.46 away (628.36, so 54.64 and 1311.36).
constexpr float kSlotX[5] = {54.64f, 300.52f, 683.0f, 1065.48f, 1311.36f};

// Most tests here update the layer directly instead of ticking the whole game, so the numbers of
// steps in them are exact counts of layer updates.
class NovelStage : public NovelFixture
{
protected:
    void SetUp() override
    {
        NovelFixture::SetUp();
        DataLibrary::Fetch()->AddPath(kPage);
        quilltest::RegisterBlankImage(kPage, 64, 32);
    }

    // The layer lives for the whole run, so each test names its characters
    // apart: the prefix plus a letter.
    std::string Name(const char* base) { return std::string(base) + mSuffix; }

    // A character with two expressions of the test figure: "Calm" plays Idle
    // for the emotions Neutral and Shocked, "Bright" plays Talk for Happy.
    VelvetchimeDialogueCharacter* Make(const std::string& name)
    {
        // Creating a character makes it the active object, which the DiaChar_ rows then configure,
        // and the closing pop takes it off again. A script that left it there would let later
        // DiaChar_ calls change the wrong character.
        const std::string script = "Dia_CreateCharacter('" + name +
                                   "')\n"
                                   "DiaChar_SetProperty('Add Expression', 'Calm', '" +
                                   kFigure + "', '" + kPage +
                                   "', 'Idle', 'Talk')\n"
                                   "DiaChar_SetProperty('Add Expression', 'Bright', '" +
                                   kFigure + "', '" + kPage +
                                   "', 'Idle', 'Talk')\n"
                                   "DiaChar_SetProperty('Remap Emotion', 'Neutral', 'Calm', 'Idle')\n"
                                   "DiaChar_SetProperty('Remap Emotion', 'Shocked', 'Calm', 'Talk')\n"
                                   "DiaChar_SetProperty('Remap Emotion', 'Happy', 'Bright', 'Talk')\n"
                                   "DiaChar_SetProperty('Half Width', 4)\n"
                                   "DiaChar_SetProperty('Render Offset', -2)\n"
                                   "DL_PopActiveObject()\n";
        EXPECT_TRUE(fx->lua.Run(script)) << fx->lua.LastError();
        // Looked up by name, so a name already taken would return the older character and not the
        // one just configured. This is why every test uses its own names.
        return Layer()->GetCharacter(name.c_str());
    }
    // Updates the layer alone; no level, menu or input runs.
    void Step(int n = 1)
    {
        for(int i = 0; i < n; i++) Layer()->Update();
    }
    // Gives -1 for a character on no slot, which includes one that has been hidden but is still
    // fading out.
    int SlotOf(VelvetchimeDialogueCharacter* c)
    {
        for(int i = 0; i < 5; i++)
            if(Layer()->GetStageSlot(i) == c) return i;
        return -1;
    }
    // An empty string stands for no expression, no animation state or no current animation, so a
    // failed lookup shows as a mismatch and not as a crash.
    static std::string Playing(SpineExpression* e)
    {
        const skel::Animation* a = e && e->GetAnimationState() ? e->GetAnimationState()->Current() : nullptr;
        return a ? a->name : "";
    }
    std::string Composed()
    {
        // The list comes as a malloc'd string that the caller must free, so it is copied first.
        char* text = Layer()->ComposeCharacterList();
        std::string copy = text;
        free(text);
        return copy;
    }
    // Unlike Playing, this follows the pointers without a check; use it only on an expression
    // known to be ready.
    static float Time(SpineExpression* e) { return e->GetAnimationState()->CurrentTime(); }

    // gtest builds a new fixture object for each test, so this initialiser runs once per test and
    // gives "1", "2" and so on: Ada1 in one test can never meet Ada2 in another.
    std::string mSuffix = std::to_string(++xCount);
    static int xCount;
};
int NovelStage::xCount = 0;
}

TEST_F(NovelStage, ScriptsMakeCharactersWithExpressionsAndEmotions)
{
    VelvetchimeDialogueCharacter* c = Make(Name("Ada"));
    ASSERT_TRUE(c);
    EXPECT_STREQ(c->GetInternalName(), Name("Ada").c_str());
    EXPECT_EQ(c->GetHalfWidth(), 4.0f);
    EXPECT_EQ(c->GetRenderOffset(), -2.0f);
    ASSERT_TRUE(c->GetCurrentExpression());
    EXPECT_TRUE(c->GetCurrentExpression()->IsReady());
    // Before any emotion is set, the expression in use is the one Make adds last.
    EXPECT_EQ(c->GetCurrentExpression(), c->GetExpression("Bright"));

    // Emotion names pick the expression and its animation; a first switch
    // cross-fades over ten ticks, one on the same expression only changes the
    // animation, unknown emotions and "NoChange" keep everything.
    c->SetEmotion("Neutral");
    EXPECT_EQ(c->GetCurrentExpression(), c->GetExpression("Calm"));
    EXPECT_EQ(c->GetPreviousExpression(), c->GetExpression("Bright"));
    // The switch starts the fade at 0 and keeps the old expression as the previous one, so that
    // both are at hand while it runs.
    EXPECT_EQ(c->GetExpressionFadeTimer(), 0);
    EXPECT_EQ(Playing(c->GetCurrentExpression()), "Idle");
    for(int i = 1; i <= 12; i++)
    {
        c->Update(true);
        // Counts one per update and stops at 10, so the last two of the twelve updates change
        // nothing.
        EXPECT_EQ(c->GetExpressionFadeTimer(), std::min(i, 10));
    }
    // In lower case the name matches no map entry, so Idle goes on playing. "NoChange" is
    // recognised in either case, as the list below shows.
    c->SetEmotion("shocked");
    EXPECT_EQ(Playing(c->GetCurrentExpression()), "Idle") << "emotion names are matched with their case";
    c->SetEmotion("Shocked");
    EXPECT_EQ(c->GetCurrentExpression(), c->GetExpression("Calm"));
    EXPECT_EQ(Playing(c->GetCurrentExpression()), "Talk");
    // Still 10 and not back at 0: both emotions use "Calm", so there is nothing to fade.
    EXPECT_EQ(c->GetExpressionFadeTimer(), 10);
    // An unknown name, the keep word in two spellings, and an empty name all have to leave both
    // the stored emotion name and the animation alone.
    for(const char* keep : {"Furious", "NoChange", "nochange", ""})
    {
        SCOPED_TRACE(keep);
        c->SetEmotion(keep);
        EXPECT_STREQ(c->GetEmotionName(), "Shocked");
        EXPECT_EQ(Playing(c->GetCurrentExpression()), "Talk");
    }
    // A null name is accepted as one more way of changing nothing.
    c->SetEmotion(nullptr);
    EXPECT_STREQ(c->GetEmotionName(), "Shocked");

    // A map entry naming an expression that does not exist is ignored; names
    // longer than 31 characters are cut, so the long entry below finds "Calm"
    // only through its cut animation name.
    c->AddEmotionMap("Lost", "Nowhere", "Idle");
    c->SetEmotion("Lost");
    EXPECT_STREQ(c->GetEmotionName(), "Shocked");
    c->AddEmotionMap("Long", "Calm", std::string(40, 'x').c_str());
    c->SetEmotion("Long");
    // The emotion is taken because its expression exists, in contrast to "Lost" above, where the
    // old name stays.
    EXPECT_STREQ(c->GetEmotionName(), "Long");
}

TEST_F(NovelStage, SixCharactersFillTheSlotsInOrderAndLeaveTheSixthOff)
{
    std::vector<VelvetchimeDialogueCharacter*> cast;
    // All six are made before the first is shown, so the slots depend only on the order of
    // showing.
    for(const char* base : {"Bo", "Cy", "Di", "Ed", "Fa", "Gu"}) cast.push_back(Make(Name(base)));
    for(auto* c : cast) Layer()->ShowCharacter(c->GetInternalName(), "Neutral");
    // The fill order is centre, right, left, far right, far left. The sixth finds no slot and is
    // left off without disturbing the others.
    const int expected[6] = {2, 3, 1, 4, 0, -1};
    for(int i = 0; i < 6; i++) EXPECT_EQ(SlotOf(cast[i]), expected[i]) << cast[i]->GetInternalName();
    // The first one shown becomes the focus, and showing the others does not take it away.
    EXPECT_STREQ(Layer()->GetFocusName(), cast[0]->GetInternalName());

    // The first layout fades each in where its slot stands, focus in the centre.
    Step();
    // Only the first five are checked, since the sixth has no slot and so no place in kSlotX.
    for(int i = 0; i < 5; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(cast[i]->GetRenderX(), kSlotX[expected[i]], 0.01f);
        EXPECT_EQ(cast[i]->GetRenderY(), 572.0f);
        EXPECT_TRUE(cast[i]->IsFadeMode());
        EXPECT_FALSE(cast[i]->IsEntering());
        EXPECT_EQ(cast[i]->HasFocus(), i == 0);
    }
    Step(25);
    for(int i = 0; i < 5; i++) EXPECT_FALSE(cast[i]->IsPositionAnimating());

    // Hiding the centre one closes the gap from the right; the left keep theirs.
    Layer()->HideCharacter(cast[0]->GetInternalName());
    // Cy moves from slot 3 to the centre and Ed from 4 to 3, which empties slot 4. Di and Fa on
    // the left do not move.
    EXPECT_EQ(Layer()->GetStageSlot(2), cast[1]);
    EXPECT_EQ(Layer()->GetStageSlot(3), cast[3]);
    EXPECT_EQ(Layer()->GetStageSlot(4), nullptr);
    EXPECT_EQ(Layer()->GetStageSlot(1), cast[2]);
    EXPECT_EQ(Layer()->GetStageSlot(0), cast[4]);
    // The leaver has no slot any more, so the layer must keep updating it apart from the stage
    // until its fade is over.
    EXPECT_TRUE(cast[0]->IsFadingOut());
    // The leaver fades out over 15 ticks while it is still updated.
    Step(14);
    EXPECT_TRUE(cast[0]->IsFadingOut());
    Step();
    EXPECT_FALSE(cast[0]->IsFadingOut());
}

TEST_F(NovelStage, TheRowShiftsToStandTheFocusInTheCentreAndSlides)
{
    std::vector<VelvetchimeDialogueCharacter*> cast;
    for(const char* base : {"Ha", "Io", "Ju"}) cast.push_back(Make(Name(base)));
    // Shown without an emotion, which the layer allows; only the places matter in this test.
    for(auto* c : cast) Layer()->ShowCharacter(c->GetInternalName());
    // Lets the entry animation finish, so the slide checked below starts from a standing row.
    Step(30);
    // Slots 2, 3, 1. Focus the one in slot 1: it stands at 683, slot 2 one
    // step right, slot 3 two steps right.
    Layer()->FocusCharacter(cast[2]->GetInternalName());
    Step();
    struct Case
    {
        int who;
        float x;
        bool focus;
    };
    // The offsets are counted from the focus, not from the slots: one step right is 683 + 382.48 =
    // 1065.48 and two steps are 683 + 628.36 = 1311.36. These are the places of slots 3 and 4,
    // though the two characters are still in slots 2 and 3.
    for(const Case& c : std::vector<Case>{
            {2, 683.0f, true}, {0, 683.0f + 1366.0f * 0.28f, false}, {1, 683.0f + 2 * 1366.0f * 0.23f, false}})
    {
        SCOPED_TRACE(c.who);
        EXPECT_NEAR(cast[c.who]->GetRenderX(), c.x, 0.01f);
        EXPECT_EQ(cast[c.who]->HasFocus(), c.focus);
        // Characters already on the stage slide to their new place; fading is for those who enter.
        EXPECT_FALSE(cast[c.who]->IsFadeMode());
    }
    // The slide eases out from where it stood over 25 ticks.
    float x = 0.0f, y = 0.0f;
    // GetRenderX already gives the target, while the drawn position is where the figure stands at
    // this moment. After the update that starts the slide it is still the old place.
    cast[2]->GetDrawnPosition(x, y);
    EXPECT_NEAR(x, kSlotX[1], 0.01f);
    Step();
    cast[2]->GetDrawnPosition(x, y);
    const float p = 1.0f / 25.0f;
    // After one of 25 steps p is 0.04, and the eased share is 1 - 0.96 * 0.96 = 0.0784. Of the
    // 382.48 to go that is about 29.99, so x is near 330.51.
    EXPECT_NEAR(x, kSlotX[1] + (1.0f - (1.0f - p) * (1.0f - p)) * (683.0f - kSlotX[1]), 0.01f);
    // Together with the step before, these make the full 25.
    Step(24);
    cast[2]->GetDrawnPosition(x, y);
    EXPECT_NEAR(x, 683.0f, 0.01f);

    // A focus name on no slot makes the centre one the focused one.
    Layer()->FocusCharacter("Stranger");
    Step();
    // The stage never stands without a focus: the character in slot 2 takes its place, and the row
    // goes back to the unshifted layout.
    EXPECT_TRUE(cast[0]->HasFocus());
    EXPECT_NEAR(cast[0]->GetRenderX(), 683.0f, 0.01f);
    EXPECT_NEAR(cast[2]->GetRenderX(), kSlotX[1], 0.01f);
}

TEST_F(NovelStage, UnfocusedFiguresHoldTheirPoseUntilFocusedOrHighlighted)
{
    auto* lead = Make(Name("Ka"));
    auto* side = Make(Name("Lu"));
    Layer()->ShowCharacter(lead->GetInternalName(), "Neutral");
    Layer()->ShowCharacter(side->GetInternalName(), "Neutral");
    // Enough for the lead's focus timer to reach its limit of 30 and stay there.
    Step(40);
    EXPECT_EQ(lead->GetFocusTimer(), 30);
    EXPECT_EQ(side->GetFocusTimer(), 0);
    // Both times are taken before the next ten updates, to compare a figure that holds its pose
    // with one that moves.
    const float held = Time(side->GetCurrentExpression());
    const float moving = Time(lead->GetCurrentExpression());
    Step(10);
    // Exact equality is right for this float: while unfocused, the time is not advanced at all, so
    // there is no rounding.
    EXPECT_EQ(Time(side->GetCurrentExpression()), held);
    EXPECT_GT(Time(lead->GetCurrentExpression()), moving);

    // Highlighting lets a second figure move and light up without taking the focus from the lead.
    Layer()->HighlightCharacter(side->GetInternalName(), true);
    Step(10);
    EXPECT_GT(Time(side->GetCurrentExpression()), held);
    EXPECT_EQ(side->GetFocusTimer(), 10);
    Layer()->HighlightCharacter(side->GetInternalName(), false);
    Step(4);
    // The timer runs down at the rate it ran up: 10 - 4 = 6.
    EXPECT_EQ(side->GetFocusTimer(), 6);
}

TEST_F(NovelStage, TheVisibleSetSavesAndRestoresInFillOrderStandingStill)
{
    // An empty stage is written as a word of its own, not as an empty string.
    EXPECT_EQ(std::string(Composed()), "Nobody");
    auto* a = Make(Name("Mo"));
    auto* b = Make(Name("Ny"));
    auto* c = Make(Name("Ox"));
    // Slots 2, 3 and 1; listed in that order with their emotions.
    for(auto* who : {a, b, c}) Layer()->ShowCharacter(who->GetInternalName(), "Neutral");
    // "Shock" is accepted as a short form and stored as "Shocked", which is also how it is saved
    // below.
    Layer()->SetCharacterEmotion(b->GetInternalName(), "Shock");
    EXPECT_STREQ(b->GetEmotionName(), "Shocked");
    // Every name and every emotion is followed by a bar, the last one included.
    EXPECT_EQ(Composed(), a->GetInternalName() + std::string("|Neutral|") + b->GetInternalName() + "|Shocked|" +
                              c->GetInternalName() + "|Neutral|");
    // Hiding the centre one moves slot 3's there; slot 1 keeps its own.
    Layer()->HideCharacter(a->GetInternalName());
    // ASSERT, because the set composed next depends on these two places.
    ASSERT_EQ(SlotOf(b), 2);
    ASSERT_EQ(SlotOf(c), 1);
    // Only the order is saved, not the slot numbers: the list goes through the slots as 2, 3, 1,
    // 4, 0, so the one in slot 2 comes before the one in slot 1.
    const std::string set = Composed();
    EXPECT_EQ(set, b->GetInternalName() + std::string("|Shocked|") + c->GetInternalName() + "|Neutral|");

    // Clears the stage but keeps the registered characters, so b and c can still be used
    // afterwards.
    Layer()->FactoryZero();
    // The word for an empty stage is accepted in lower case too and brings nobody on.
    Layer()->ShowCharacterBySet("nobody");
    EXPECT_EQ(SlotOf(b), -1);
    // Restored in the fill order, standing in place after the next update.
    Layer()->ShowCharacterBySet((set + "Ghost").c_str());
    // The second character was in slot 1 when saved and comes back in slot 3, the second in the
    // fill order. The "Ghost" at the end has no closing bar or emotion and adds no one.
    EXPECT_EQ(SlotOf(b), 2);
    EXPECT_EQ(SlotOf(c), 3);
    EXPECT_STREQ(b->GetEmotionName(), "Shocked");
    Step();
    Step();
    // After an ordinary ShowCharacter the fade would still be running at this point; a restored
    // set skips it, so a loaded game does not play its entrances again.
    EXPECT_FALSE(b->IsPositionAnimating());
    EXPECT_FALSE(c->IsPositionAnimating());
    EXPECT_NEAR(c->GetRenderX(), kSlotX[3], 0.01f);

    // Overlong fields are cut and match nobody; the stage stays as it was.
    Layer()->HideAllCharacters();
    Layer()->ShowCharacterBySet((std::string(300, 'z') + "|Neutral|").c_str());
    for(int i = 0; i < 5; i++) EXPECT_EQ(Layer()->GetStageSlot(i), nullptr);
}

TEST_F(NovelStage, TagsDriveTheStageAndTheTextStyle)
{
    auto* a = Make(Name("Qi"));
    auto* b = Make(Name("Ro"));
    // Copied into strings so that the tags below can be built with plus.
    const std::string an = a->GetInternalName(), bn = b->GetInternalName();
    struct Case
    {
        std::string tag;
        // What HandleTag returns: true for a tag that costs no typing time, false for one that
        // ends or holds the typing step.
        bool free;
        // Runs right after its tag and captures the locals by reference, so it sees the state as
        // that tag left it.
        std::function<void()> check;
    };
    VelvetchimeDialogue* d = Layer();
    // The order matters, as each tag works on what the ones before it left. The text effects are
    // bits, glitch 1 and italics 2, so the flags run 1, 3, 2, 0, and each end tag clears only its
    // own bit. The zoom is a percentage: 150 gives 1.5.
    const std::vector<Case> cases = {
        {"[SHOWCHAR|" + an + "|Happy]", true,
         [&] {
             EXPECT_EQ(SlotOf(a), 2);
             EXPECT_STREQ(a->GetEmotionName(), "Happy");
         }},
        {"[showchar|" + bn + "]", true,
         [&] {
             EXPECT_EQ(SlotOf(b), 3);
             // A tag without an emotion field shows the character as Neutral. The lower-case tag
             // name works as well.
             EXPECT_STREQ(b->GetEmotionName(), "Neutral");
         }},
        {"[FOCUS|" + bn + "]", true, [&] { EXPECT_STREQ(d->GetFocusName(), bn.c_str()); }},
        {"[FOCUSMOD|" + an + "|TRUE]", true, [&] { EXPECT_TRUE(a->HasOverrideFocus()); }},
        {"[FOCUSMOD|" + an + "|no]", true, [&] { EXPECT_FALSE(a->HasOverrideFocus()); }},
        {"[EMOTION|" + bn + "|Shock]", true, [&] { EXPECT_STREQ(b->GetEmotionName(), "Shocked"); }},
        {"[HIDECHAR|" + an + "]", true,
         [&] {
             EXPECT_EQ(SlotOf(a), -1);
             // Ro moves up from slot 3, because hiding by tag closes the gap just as HideCharacter
             // does.
             EXPECT_EQ(SlotOf(b), 2);
         }},
        {"[HIDEALL]", true,
         [&] {
             EXPECT_EQ(SlotOf(b), -1);
             // Leaving the slot and fading are separate: the character is off the stage at once
             // but still drawn for a while.
             EXPECT_TRUE(b->IsFadingOut());
         }},
        {"[ZOOM|150]", true, [&] { EXPECT_FLOAT_EQ(d->GetCharacterZoom(), 1.5f); }},
        {"[GLITCHTEXT]", true, [&] { EXPECT_EQ(d->GetTextEffectFlags(), 1); }},
        {"[ITALICS]", true, [&] { EXPECT_EQ(d->GetTextEffectFlags(), 3); }},
        {"[ENDGLITCHTEXT]", true, [&] { EXPECT_EQ(d->GetTextEffectFlags(), 2); }},
        {"[ENDITALICS]", true, [&] { EXPECT_EQ(d->GetTextEffectFlags(), 0); }},
        {"[SPEEDTEXT]", true, [&] { EXPECT_FLOAT_EQ(d->GetSpeedMultiplier(), 2.5f); }},
        {"[ENDSPEEDTEXT]", true, [&] { EXPECT_FLOAT_EQ(d->GetSpeedMultiplier(), 1.0f); }},
        {"[VOICE|Voice|Rasp]", true, [&] { EXPECT_STREQ(d->GetVoiceSoundName(), "Voice|Rasp"); }},
        {"[IMAGE|Root/Images/UI/Dialogue/Underbar]", true, [&] { EXPECT_TRUE(d->IsImageShown()); }},
        {"[IMAGE|Root/Images/UI/Dialogue/InfoBoxTop]", true,
         [&] {
             EXPECT_EQ(d->GetShownImage(), DataLibrary::Fetch()->GetEntry("Root/Images/UI/Dialogue/InfoBoxTop"));
             // A new image keeps the old one as the previous, so the two can be told apart after
             // the change.
             EXPECT_EQ(d->GetPreviousShownImage(), DataLibrary::Fetch()->GetEntry("Root/Images/UI/Dialogue/Underbar"));
         }},
        {"[HIDEIMAGE]", true, [&] { EXPECT_FALSE(d->IsImageShown()); }},
        {"[IMAGE|Root/Images/None]", true,
         [&] {
             EXPECT_FALSE(d->IsImageShown());
             // This path ends in None and counts as no image at all, so the pointer is cleared
             // too, not only the shown state.
             EXPECT_EQ(d->GetShownImage(), nullptr);
         }},
        {"[BR]", false, [&] { EXPECT_TRUE(d->IsWaitingOnBreak()); }},
        {"[GLITCH]", false,
         [&] {
             // The glitch starts at 0 and is set to run to 16.
             EXPECT_EQ(d->GetGlitchTimer(), 0);
             EXPECT_EQ(d->GetGlitchDuration(), 16);
         }},
        {"[P]", false, [&] { EXPECT_FLOAT_EQ(d->GetSpeedAccumulator(), -15.0f); }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        // The second argument allows remaps; with it off, a name unknown to the handler is passed
        // over silently.
        EXPECT_EQ(d->HandleTag(c.tag.c_str(), true), c.free);
        c.check();
    }
}

TEST_F(NovelStage, TagsThatTakeNoTimeRevealNothingAndCostNothing)
{
    auto* a = Make(Name("Su"));
    auto* b = Make(Name("Ty"));
    const std::string line = "[SHOWCHAR|" + std::string(a->GetInternalName()) + "|Happy][FOCUS|" +
                             b->GetInternalName() + "][ZOOM|90][E|Neutral]Hi.";
    Layer()->AppendDialogue(line.c_str());
    // Tags are taken out of the text before it is laid out, so the line holds only what is typed.
    EXPECT_STREQ(Layer()->GetLine(0), "Hi.");
    // Append speed 1: the first tick reveals one character despite four tags.
    Step();
    EXPECT_EQ(Layer()->GetRevealedCount(0), 1);
    EXPECT_EQ(SlotOf(a), 2);
    // The focus is only a name: it is stored although this character was never shown.
    EXPECT_STREQ(Layer()->GetFocusName(), b->GetInternalName());
    // "[E|" went to the current speaker, who is nobody registered.
    EXPECT_STREQ(a->GetEmotionName(), "Happy");

    // A pausing tag costs a step and holds typing for fifteen.
    Layer()->AppendDialogue("A[P]B");
    // The first step types the A and the second is spent on the tag, which sets typing back by 15.
    Step(2);
    EXPECT_EQ(Layer()->GetRevealedCount(0), 1);
    Step(15);
    EXPECT_EQ(Layer()->GetRevealedCount(0), 1);
    Step(2);
    // Only after the fifteen held steps does the B appear, so the line is complete at the 19th
    // step at the latest.
    EXPECT_EQ(Layer()->GetRevealedCount(0), 2);

    // With the title's speed-up flag the pause is nothing.
    quilltest::ScopedStatic fast(VelvetchimeMenu::xSpeedupFlag, true);
    Layer()->HandleTag("[SOFTBLOCK]", true);
    // Without the flag a pausing tag leaves a negative value here, such as the -15 of [P].
    EXPECT_FLOAT_EQ(Layer()->GetSpeedAccumulator(), 0.0f);
}

TEST_F(NovelStage, RemapsGoOneLevelAndUnknownTagsWarn)
{
    VelvetchimeDialogue* d = Layer();
    // The remap names carry the suffix because the layer, and with it the remap list, outlives the
    // test. SHAKE is added twice on purpose, with targets whose results differ.
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Add Tag Remap', '[SHAKE" + mSuffix +
                            "]', '[GLITCH]')\n"
                            "Dia_SetProperty('Add Tag Remap', '[SHAKE" +
                            mSuffix +
                            "]', '[HIDEALL]')\n"
                            "Dia_SetProperty('Add Tag Remap', '[FAST" +
                            mSuffix +
                            "]', '[SPEEDTEXT]')\n"
                            "Dia_SetProperty('Add Tag Remap', '[CHAIN" +
                            mSuffix + "]', '[FAST" + mSuffix + "]')"));
    {
        // The inner block ends this capture before the second one below begins.
        StderrCapture err;
        // False is the answer of [GLITCH]; [HIDEALL] would have given true. So the first entry
        // under a name stays and the second is ignored.
        EXPECT_FALSE(d->HandleTag(("[SHAKE" + mSuffix + "]").c_str(), true));
        EXPECT_EQ(d->GetGlitchDuration(), 16);
        EXPECT_EQ(d->GetGlitchTimer(), 0);
        EXPECT_TRUE(d->HandleTag(("[FAST" + mSuffix + "]").c_str(), true));
        EXPECT_FLOAT_EQ(d->GetSpeedMultiplier(), 2.5f);
        // Back to 1, so that the check after CHAIN can tell whether the speed was changed again.
        d->HandleTag("[ENDSPEEDTEXT]", true);
        // A remap onto another remap does nothing, silently.
        EXPECT_FALSE(d->HandleTag(("[CHAIN" + mSuffix + "]").c_str(), true));
        EXPECT_FLOAT_EQ(d->GetSpeedMultiplier(), 1.0f);
        // Remaps compare with their case; remaps off means no lookup and no warning.
        EXPECT_FALSE(d->HandleTag(("[shake" + mSuffix + "]").c_str(), false));
        EXPECT_EQ(err.Take(), "");
    }
    StderrCapture err;
    // The same wrong-case name as before, now with remaps allowed: the lookup fails and the
    // warning names the tag in full.
    EXPECT_FALSE(d->HandleTag(("[shake" + mSuffix + "]").c_str(), true));
    EXPECT_EQ(err.Take(), "Warning: Unhandled tag [shake" + mSuffix + "]\n");
}

TEST_F(NovelStage, TagArgumentsAreBoundedAndSplitAtTheBar)
{
    struct Case
    {
        const char* text;
        // Chooses ExtractStringBypass, which reads past a bar and stops only at the bracket.
        bool bypass;
        const char* kept;
        // The characters read before the stopping bar or bracket, which is not counted itself: 4
        // for "Mira|" and 11 for "World|Crash]". Text without an end is still copied, but the
        // count is 0, so a caller can tell that no argument was closed.
        int consumed;
    };
    const std::vector<Case> cases = {
        {"Mira|Happy]", false, "Mira", 4},   {"World|Crash]", true, "World|Crash", 11},
        {"World|Crash]", false, "World", 5}, {"]", false, "", 0},
        {"unended", false, "unended", 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        char buffer[VelvetchimeDialogue::cxTagArgumentSize];
        const int n = c.bypass ? VelvetchimeDialogue::ExtractStringBypass(c.text, buffer, sizeof(buffer))
                               : VelvetchimeDialogue::ExtractString(c.text, buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, c.kept);
        EXPECT_EQ(n, c.consumed);
    }
    const std::string longer = std::string(200, 'q') + "]";
    char buffer[VelvetchimeDialogue::cxTagArgumentSize];
    // The count is the argument's full length although the copy is cut, so a caller can step over
    // all of it. What is kept is 79 characters and the terminator.
    EXPECT_EQ(VelvetchimeDialogue::ExtractString(longer.c_str(), buffer, sizeof(buffer)), 200);
    EXPECT_EQ(std::string(buffer), std::string(79, 'q'));
    // A tag with an overlong name is handled without harm.
    EXPECT_TRUE(
        Layer()->HandleTag(("[SHOWCHAR|" + std::string(500, 'n') + "|" + std::string(500, 'e') + "]").c_str(), true));
}

TEST_F(NovelStage, CrashShakesAndMusicRemembersItsName)
{
    // The shake belongs to a level, so one has to be running, and whole game ticks are used here
    // so that it is updated.
    VelvetchimeLevel* level = StartLevel();
    // [SOUND] with the same name does not shake the screen. Only [SFX] does, and it knows the name
    // in lower case too.
    Layer()->HandleTag("[SOUND|World|Crash]", true);
    Tick();
    EXPECT_EQ(level->GetScreenShake(), 0.0f);
    Layer()->HandleTag("[SFX|world|crash]", true);
    Tick();
    EXPECT_NE(level->GetScreenShake(), 0.0f);

    // The variable has to exist before the tag is handled, and it starts with a text that neither
    // check below would accept.
    ASSERT_TRUE(fx->lua.Run("DL_AddPath('Root/Variables/System/Player/')\n"
                            "VM_SetVar('Root/Variables/System/Player/LastMusic', 'S', 'Old')"))
        << fx->lua.LastError();
    SysVar* last = DataLibrary::Fetch()->GetSysVar("Root/Variables/System/Player/LastMusic");
    ASSERT_TRUE(last);
    Layer()->HandleTag("[MUSIC|Theme]", true);
    EXPECT_STREQ(last->mText, "Theme");
    Layer()->HandleTag("[MUSIC|null]", true);
    // The word null stops the music and is stored as readable text, not as the word itself.
    EXPECT_STREQ(last->mText, "No Music");

    // No check follows these two; they only have to be handled without a crash.
    Layer()->HandleTag("[TOMAINMENU]", true);
    Layer()->HandleTag("[BG|Root/Images/UI/Dialogue/Underbar]", true);
}

TEST_F(NovelStage, LuaRowsWithTheirCountsAndErrors)
{
    struct Case
    {
        std::string call;
        std::string printed;
    };
    // One name for all the cases: the first creation registers it, and later ones under it make
    // characters that are not listed.
    const std::string n = Name("Uma");
    // The second case empties the active object and still gets the argument message, so the
    // argument list is checked before the object. The third, with arguments but no object, gets
    // the object message. From there on, each case that creates a character also pops it, so none
    // hands its object to the next.
    const std::vector<Case> cases = {
        {"Dia_CreateCharacter()", "Dia_CreateCharacter: Failed, invalid argument list. No Script.\n"},
        {"DL_PopActiveObject() DiaChar_SetProperty()",
         "DiaChar_SetProperty: Failed, invalid argument list. No Script.\n"},
        {"DiaChar_SetProperty('Half Width', 3)",
         "DiaChar_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n"},
        {"Dia_CreateCharacter('" + n + "') DiaChar_SetProperty('half width', 3) DL_PopActiveObject()", ""},
        {"Dia_CreateCharacter('" + n + "') DiaChar_SetProperty('Half Width') DL_PopActiveObject()",
         "DiaChar_SetProperty: Failed, cannot resolve Half Width with 1 args. No Script.\n"},
        {"Dia_CreateCharacter('" + n + "') DiaChar_SetProperty('Remap Emotion', 'A', 'B') DL_PopActiveObject()",
         "DiaChar_SetProperty: Failed, cannot resolve Remap Emotion with 3 args. No Script.\n"},
        {"Dia_CreateCharacter('" + n + "') DiaChar_SetProperty('Wings', 1) DL_PopActiveObject()",
         "DiaChar_SetProperty: Failed, cannot resolve Wings with 2 args. No Script.\n"},
        {"Dia_SetProperty('Add Tag Remap', '[X]')",
         "Dia_SetProperty: Failed, cannot resolve Add Tag Remap with 2 args. No Script.\n"},
        {"Dia_SetProperty('Set Dialogue', 'a', 'b')",
         "Dia_SetProperty: Failed, cannot resolve Set Dialogue with 3 args. No Script.\n"},
        {"Dia_SetProperty('Investigation Time Max', 'x')", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(fx->lua.RunPrinting(c.call), c.printed);
    }
    // The second creation under a taken name configures a character of its
    // own, which stays off the list; the registered one keeps its width.
    VelvetchimeDialogueCharacter* c = Layer()->GetCharacter(n.c_str());
    ASSERT_TRUE(c);
    // The 3 was set through the lower-case 'half width' in the table above.
    EXPECT_EQ(c->GetHalfWidth(), 3.0f);
    // Taken before the duplicate is made, so the comparison does not depend on how many characters
    // earlier tests left on the list.
    const int count = Layer()->GetCharacterCount();
    ASSERT_TRUE(
        fx->lua.Run("Dia_CreateCharacter('" + n + "') DiaChar_SetProperty('Half Width', 9) DL_PopActiveObject()"));
    EXPECT_EQ(Layer()->GetCharacterCount(), count);
    EXPECT_EQ(c->GetHalfWidth(), 3.0f);

    // The investigation clock: -1 before it is set; during a replay it still
    // answers, with a line saying so.
    EXPECT_EQ(fx->lua.RunPrinting("giTime = Dia_SetProperty('Get Investigation Time')"), "");
    // Setting the maximum to 'x' in the table above printed nothing and did not start the clock.
    EXPECT_EQ(fx->lua.Number("giTime"), -1);
    // Different numbers for the maximum and the time left, so the 12 below shows which of them is
    // answered.
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Investigation Time Max', 30)\n"
                            "Dia_SetProperty('Investigation Time Left', 12)"));
    quilltest::ScopedStatic replay(RootEvent::xCurrentCheckpointState, true);
    EXPECT_EQ(fx->lua.RunPrinting("giTime = Dia_SetProperty('get investigation time')"),
              "Can't get time, running to checkpoint.\n");
    // The message is only a notice: the call still returns the time left.
    EXPECT_EQ(fx->lua.Number("giTime"), 12);
}
