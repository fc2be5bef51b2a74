// Portrait characters and the stage: actors' portraits, aliases and highlight
// fade; slots with their positions, darkening by speaker and cross-fades by
// ticks; the DialogueActor_ family and the stage's WD_ rows.
#include "DialogueFixture.h"

#include "Classes/GUI/Dialogue/DialogueActor.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"

#include "LuaCallTable.h"

namespace dialoguetest
{
namespace
{
// The count includes the property name, and an unknown property gets the same text as a known one
// with the wrong number of arguments.
std::string PropertyError(const std::string& property, int count)
{
    return "DialogueActor_SetProperty: Failed, cannot resolve " + property + " with " + std::to_string(count) +
           " args. No Script.\n";
}
}

// Tests build actors through the Lua calls, place them in the box's slots and then check slots,
// fades and images. Portraits are sized library entries compared by pointer, so no image files are
// needed.
class StageTest : public DialogueTest
{
protected:
    void SetUp() override
    {
        DialogueTest::SetUp();
        DataLibrary* library = DataLibrary::Fetch();
        for(const char* name : {"MiraNeutral", "MiraHappy", "MiraSad", "TomNeutral", "Extra"})
        {
            library->AddPath((std::string("Root/Images/Portraits/Test/") + name).c_str());
            auto* image = new AmberBitmap();
            image->SetTrueSizes(1392, 900);
            // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
            // portrait missing from the library.
            ASSERT_TRUE(library->RegisterPointer((std::string("Root/Images/Portraits/Test/") + name).c_str(), image,
                                                 &AmberBitmap::DeleteThis));
        }
    }
    AmberBitmap* Image(const char* name)
    {
        return DataLibrary::Fetch()->GetBitmap((std::string("Root/Images/Portraits/Test/") + name).c_str());
    }
    // Makes an actor on the bench with the portraits given as emotion=image pairs.
    DialogueActor* Actor(const std::string& name, std::vector<std::pair<std::string, std::string>> portraits)
    {
        // The actor's own name is added as an alias because speakers are matched against aliases
        // only; without it, a line spoken by "Mira" would leave Mira dark.
        std::string script =
            "DialogueActor_Create('" + name + "')\nDialogueActor_SetProperty('Add Alias', '" + name + "')\n";
        for(const auto& p : portraits)
            script += "DialogueActor_SetProperty('Add Emotion', '" + p.first + "', 'Root/Images/Portraits/Test/" +
                      p.second + "')\n";
        // Creating an actor makes it the active object, which the property calls above rely on.
        // Popping it keeps several actors made in a row from piling up.
        script += "DL_PopActiveObject()\n";
        Lua(script);
        return mBox->GetActor(name.c_str());
    }
    // The box in a major sequence, past its fade-in.
    void Show()
    {
        // Show() empties the slots, so it has to come before any actor is placed. The fade-in of
        // the major sequence is then skipped, because emotion changes made during it would not
        // cross-fade.
        mBox->Show();
        mBox->SetMajorSequence(true);
        mBox->BypassFade();
    }
};

TEST_F(StageTest, PortraitsReplaceByEmotionAndLayersNeedTheirBars)
{
    // This actor stands alone, outside the box's bench; its portraits still resolve through the
    // library.
    DialogueActor actor;
    EXPECT_STREQ(actor.GetName(), "Unnamed Dialogue Actor");
    actor.AddPortrait("Neutral", "Root/Images/Portraits/Test/MiraNeutral", false);
    actor.AddPortrait("Happy", "Root/Images/Portraits/Test/MiraHappy", false);
    // Replacing removes the old entry and appends the new one, so the order turns from Neutral,
    // Happy into Happy, Neutral. Indexes held from before a replacement may therefore point at
    // another emotion.
    actor.AddPortrait("Neutral", "Root/Images/Portraits/Test/MiraSad", true);
    actor.AddPortrait("Gone", "Root/Images/Portraits/Test/NoSuchImage", true);
    // The count must hold before index 1 is read below.
    ASSERT_EQ(actor.GetPortraitCount(), 2) << "a replaced emotion keeps one entry, an unresolved path adds none";
    EXPECT_STREQ(actor.GetPortraitEmotion(1), "Neutral") << "the replacement goes to the tail";
    EXPECT_TRUE(actor.IsPortraitNarrow(1));
    EXPECT_EQ(actor.GetPortrait("Neutral"), Image("MiraSad"));

    // A text selects either one active image or a list of layers; in each case at least one of the
    // two is empty.
    struct Case
    {
        const char* text;
        AmberBitmap* active;
        std::vector<AmberBitmap*> layers;
    };
    // A layer name counts only when a bar closes it: "LAYER|Neutral|Happy" yields Neutral alone,
    // as Happy has no bar after it. The prefix matches in any case, and unknown names add no
    // layer.
    const std::vector<Case> cases = {
        {"Happy", Image("MiraHappy"), {}},
        {"Nobody", nullptr, {}},
        {"layer|Neutral|Happy|", nullptr, {Image("MiraSad"), Image("MiraHappy")}},
        {"LAYER|Neutral|Happy", nullptr, {Image("MiraSad")}},
        {"LAYER|Happy|", nullptr, {Image("MiraHappy")}},
        {"LAYER|x|y|", nullptr, {}},
        {nullptr, nullptr, {}},
    };
    // One actor runs through all the cases, so each call must also clear what the one before it
    // set: "Nobody" has to drop the Happy image, and "LAYER|Happy|" the Neutral layer.
    for(const Case& c : cases)
    {
        actor.SetActivePortrait(c.text);
        EXPECT_EQ(actor.GetActiveImage(), c.active) << (c.text ? c.text : "(none)");
        EXPECT_EQ(actor.GetLayers(), c.layers) << (c.text ? c.text : "(none)");
    }
    actor.RemovePortrait("Happy");
    EXPECT_EQ(actor.GetPortraitCount(), 1);
}

TEST_F(StageTest, AliasesLightTheSpeakerAndTheHighlightFadesByTicks)
{
    DialogueActor actor;
    actor.SetName("Mira");
    actor.AddAlias("Smith");
    actor.AddAlias("Smith");
    EXPECT_EQ(actor.GetAliases().size(), 1u);
    struct Case
    {
        const char* speaker;
        bool dark;
    };
    // Only aliases count, and their case matters: "Smith" lights the actor, while "smith" and the
    // actor's own name "Mira", which is no alias here, leave it dark. No speaker at all also means
    // dark.
    for(const Case& c : std::vector<Case>{{nullptr, true}, {"Smith", false}, {"Mira", true}, {"smith", true}})
    {
        actor.SetDarkeningFromName(c.speaker);
        EXPECT_EQ(actor.IsDarkened(), c.dark) << (c.speaker ? c.speaker : "(none)");
    }
    actor.SetDarkenedState(false);
    // Twenty updates exceed the fade's length, so this also checks that the timer stops at its
    // upper end. The fade to dark below then starts from a known full value.
    for(int i = 0; i < 20; i++) actor.Update();
    EXPECT_EQ(actor.GetHighlightTimer(), DialogueActor::cxHighlightTicks);
    actor.SetDarkenedState(true);
    for(int i = 0; i < 14; i++) actor.Update();
    EXPECT_FALSE(actor.IsFullDark());
    actor.Update();
    EXPECT_TRUE(actor.IsFullDark()) << "fully dark after exactly 15 ticks";
    actor.RemoveAlias("Smith");
    EXPECT_FALSE(actor.IsSpeaking("Smith"));
}

TEST_F(StageTest, SlotsCrowdAndTheFarLeftSlotSwitchesTheTable)
{
    // The actors go onto the bench before Show() and can still be placed afterwards, since showing
    // the box clears slots but not the bench.
    Actor("Mira", {{"Neutral", "MiraNeutral"}});
    Actor("Tom", {{"Neutral", "TomNeutral"}});
    Actor("Ann", {{"Neutral", "Extra"}});
    Show();
    mBox->AddActorToSlot("Mira", 0);
    mBox->AddActorToSlot("Tom", 1);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(0), 273.2f);
    // Filling slot 2 beside 0 and 1 crowds the left side. On a width of 1366 the three move to
    // 0.1, 0.25 and 0.4, that is 136.6, 341.5 and 546.4; slot 0 stood at 0.2 before.
    mBox->AddActorToSlot("Ann", 2);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(0), 136.6f);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(1), 341.5f);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(2), 546.4f);
    // Emptying slot 1 ends the crowding although slot 2 is still filled: slot 0 returns to 273.2,
    // and the empty slot 1 still reports a position, 409.8.
    mBox->RemoveActor(1);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(0), 273.2f);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(1), 409.8f);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(3), 1161.1f);
    // Slot 6 is the far left one. Once it is filled, it takes 0.1 of the width, and slot 3 on the
    // other side moves outwards from 0.85 to 0.9, from 1161.1 to 1229.4.
    mBox->AddActorToSlot("Tom", 6);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(6), 136.6f);
    EXPECT_FLOAT_EQ(mBox->GetSlotX(3), 1229.4f);
    EXPECT_EQ(mBox->GetSlotOfActor("tom"), 6) << "slots find actors in any case";

    // Out-of-range slots and self-swaps change nothing.
    mBox->AddActorToSlot("Mira", 7);
    mBox->AddActorToSlot("Mira", -1);
    // These ticks finish any cross-fade still running, so that a fade of 15 below means idle and a
    // restart would show as 0.
    for(int i = 0; i < 20; i++) Tick();
    mBox->MoveActorToSlotI(0, 0);
    EXPECT_EQ(mBox->GetSlotFade(0), 15);
    // A move changes two slots: the one left behind starts at 0 to fade its actor out, while the
    // empty target stays at 15 and shows the actor without a blend.
    mBox->MoveActorToSlotS("Mira", 4);
    EXPECT_EQ(mBox->GetSlotOfActor("Mira"), 4);
    EXPECT_EQ(mBox->GetSlotActor(0), nullptr);
    EXPECT_EQ(mBox->GetSlotFade(0), 0) << "the slot it left fades it out";
    EXPECT_EQ(mBox->GetSlotFade(4), 15) << "an empty slot starts no cross-fade";

    // Texts in slots are cut to 63 characters; an unknown name keeps its slot name.
    const std::string longName(100, 'q');
    // The warning prints the full 100 characters; the limit applies only to the copy the slot
    // keeps.
    const std::string printed = mLua->RunPrinting("WD_SetProperty('Actor In Slot', 5, '" + longName + "')");
    EXPECT_EQ(printed, "Warning: Actor " + longName + " was not found on the bench.\n");
    EXPECT_EQ(std::string(mBox->GetSlotName(5)), longName.substr(0, 63));
    EXPECT_EQ(mBox->GetSlotActor(5), nullptr);
}

TEST_F(StageTest, SpeakersDarkenTheOthersAndEmotionsCrossFadeByTicks)
{
    DialogueActor* mira = Actor("Mira", {{"Neutral", "MiraNeutral"}, {"Happy", "MiraHappy"}});
    DialogueActor* tom = Actor("Tom", {{"Neutral", "TomNeutral"}});
    Show();
    // The emotion is optional when placing an actor: Mira gets hers in the same call, Tom in a
    // separate one.
    Lua("WD_SetProperty('Actor In Slot', 0, 'Mira', 'Neutral')\nWD_SetProperty('Actor In Slot', 3, 'Tom')\n"
        "WD_SetProperty('Actor Emotion', 'Tom', 'Neutral')");
    EXPECT_EQ(mira->GetActiveImage(), Image("MiraNeutral"));
    // The "Mira:" prefix makes her the speaker as soon as the text is appended, so the dark states
    // are checked before any tick. Only the highlight fade that follows needs time.
    mBox->AppendString("Mira: Hello there.");
    EXPECT_FALSE(mira->IsDarkened());
    EXPECT_TRUE(tom->IsDarkened());
    EXPECT_EQ(mBox->GetDisplaySpeakerName(), "Mira");
    for(int i = 0; i < 15; i++) Tick();
    EXPECT_EQ(mira->GetHighlightTimer(), 15);
    EXPECT_TRUE(tom->IsFullDark());

    // The same emotion again does not cross-fade; a new one does, over 15 ticks.
    mBox->SetActorEmotionS("Mira", "Neutral");
    EXPECT_EQ(mBox->GetSlotFade(0), 15);
    mBox->SetActorEmotionS("ACTIVE", "Happy");
    EXPECT_EQ(mBox->GetSlotFade(0), 0);
    // The slot keeps the image being replaced, because the blend needs both until the timer
    // reaches 15.
    EXPECT_EQ(mBox->GetSlotPreviousImage(0), Image("MiraNeutral"));
    EXPECT_EQ(mira->GetActiveImage(), Image("MiraHappy"));
    // Tom has no Happy portrait, so applying the change to him would have left him with no active
    // image.
    EXPECT_EQ(tom->GetActiveImage(), Image("TomNeutral")) << "ACTIVE changes only lit actors";
    for(int i = 1; i <= 15; i++)
    {
        Tick();
        EXPECT_EQ(mBox->GetSlotFade(0), i);
    }
    // One tick past the end must not carry the timer beyond 15.
    Tick();
    EXPECT_EQ(mBox->GetSlotFade(0), 15);

    // While a major sequence fades in, changes do not cross-fade.
    mBox->SetMajorSequence(true);
    mBox->AddActorToSlot("Mira", 0);
    // Happy to Neutral is a real change, so outside the fade-in the timer would restart at 0 and
    // read 1 after the next tick. It must still read 15.
    mBox->SetActorEmotionS("Mira", "Neutral");
    Tick();
    EXPECT_EQ(mBox->GetSlotFade(0), 15);

    // The markup's speaker "Narrator" darkens everyone.
    mBox->SetSpeaker("Narrator");
    // Neither actor has "Narrator" as an alias, so Mira goes dark by the ordinary matching rule.
    EXPECT_TRUE(mira->IsDarkened());
}

TEST_F(StageTest, WipeKeepsTheNamesSoTheStageCanBeRestored)
{
    DialogueActor* mira = Actor("Mira", {{"Neutral", "MiraNeutral"}, {"Happy", "MiraHappy"}});
    Show();
    mBox->AddActorToSlot("Mira", 2);
    mBox->SetActorEmotionS("Mira", "Happy");
    // Showing the box again wipes the stage: the slot loses its actor but keeps the name and
    // emotion texts, which the restore call uses to find Mira and her portrait again.
    mBox->Show();
    EXPECT_EQ(mBox->GetSlotActor(2), nullptr);
    EXPECT_STREQ(mBox->GetSlotName(2), "Mira");
    Lua("WD_SetProperty('Restore Previous Actors')");
    EXPECT_EQ(mBox->GetSlotActor(2), mira);
    EXPECT_STREQ(mBox->GetSlotEmotion(2), "Happy");
    EXPECT_EQ(mira->GetActiveImage(), Image("MiraHappy"));

    // Unregistering takes the actor off every slot and the bench.
    mBox->UnregisterDialogueActor("Mira");
    EXPECT_EQ(mBox->GetSlotActor(2), nullptr);
    EXPECT_EQ(mBox->GetActor("Mira"), nullptr);

    // Nor is it kept as a slot's previous actor: wiped, then unregistered,
    // a restore brings nothing back.
    DialogueActor* oren = Actor("Oren", {{"Neutral", "MiraNeutral"}});
    mBox->AddActorToSlot("Oren", 3);
    mBox->Show();
    // The slot has to be empty at this point, or the check after the restore would not show
    // whether the actor had been brought back.
    ASSERT_EQ(mBox->GetSlotActor(3), nullptr);
    mBox->UnregisterDialogueActor("Oren");
    Lua("WD_SetProperty('Restore Previous Actors')");
    EXPECT_EQ(mBox->GetSlotActor(3), nullptr);
    EXPECT_NE(mBox->GetSlotActor(3), oren);
}

TEST_F(StageTest, ActorRowsAnswerByCountAndReportMisuse)
{
    // Nothing has been created yet, so the push finds no actor and the property call finds no
    // active object. A lookup of an unknown name is not an error and prints nothing.
    quilltest::ExpectLuaCalls(
        mLua->L(),
        {
            {"DialogueActor_Create()", "DialogueActor_Create: Failed, invalid argument list. No Script.\n", 0},
            {"DialogueActor_Exists()", "DialogueActor_Exists: Failed, invalid argument list. No Script.\n", 1},
            {"DialogueActor_Push()", "DialogueActor_Push: Failed, invalid argument list. No Script.\n", 0},
            {"DialogueActor_Exists('Mira')", "", 1},
            {"DialogueActor_Push('Mira')", "DialogueActor_Push: Failed, actor Mira was not found. Unknown\n", 0},
            {"DialogueActor_SetProperty('Add Alias', 'M')",
             "DialogueActor_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n", 0},
        });
    Lua("DL_PopActiveObject() DL_PopActiveObject()");
    // The rows run in order and share state: the first makes Mira the active object for the
    // property calls after it. Property names match in any case. Sad is added twice and the second
    // replaces the first, which leaves two portraits, Neutral then Sad. The number 12 is refused
    // as a name, although Lua itself would convert it to text.
    quilltest::ExpectLuaCalls(
        mLua->L(),
        {
            {"DialogueActor_Create('Mira')", "", 0},
            {"DialogueActor_SetProperty()", "DialogueActor_SetProperty: Failed, invalid argument list. No Script.\n",
             0},
            {"DialogueActor_SetProperty('Add Alias', 'Smith')", "", 0},
            {"DialogueActor_SetProperty('ADD EMOTION', 'Neutral', 'Root/Images/Portraits/Test/MiraNeutral')", "", 0},
            {"DialogueActor_SetProperty('Add Emotion', 'Sad', 'Root/Images/Portraits/Test/MiraSad', true)", "", 0},
            {"DialogueActor_SetProperty('Add Emotion Rev', 'Sad', 'Root/Images/Portraits/Test/Extra')", "", 0},
            {"DialogueActor_SetProperty('Add Emotion', 'Sad')", PropertyError("Add Emotion", 2), 0},
            {"DialogueActor_SetProperty('Add Alias')", PropertyError("Add Alias", 1), 0},
            {"DialogueActor_SetProperty('Remove Alias', 'A', 'B')", PropertyError("Remove Alias", 3), 0},
            {"DialogueActor_SetProperty('Nonsense', 1)", PropertyError("Nonsense", 2), 0},
            {"DialogueActor_Exists(12)", "DialogueActor_Exists: Failed, invalid argument list. No Script.\n", 1},
        });
    DialogueActor* mira = mBox->GetActor("Mira");
    // The checks below read through this pointer, so a missing actor must stop the test here.
    ASSERT_NE(mira, nullptr);
    EXPECT_TRUE(mira->IsSpeaking("Smith"));
    EXPECT_EQ(mira->GetPortraitCount(), 2);
    EXPECT_TRUE(mira->IsPortraitNarrow(1));

    // Creating an existing name makes it active again and makes no second actor.
    Lua("DialogueActor_Create('Mira') DialogueActor_SetProperty('Add Alias', 'Mother') DL_PopActiveObject()\n"
        "assert(DialogueActor_Exists('Mira') == true)\n"
        "DialogueActor_Push('Mira') DialogueActor_SetProperty('Add Alias', 'Auntie') DL_PopActiveObject()");
    // Create ran twice with the same name, yet the bench holds one actor, and aliases added after
    // the second Create and after the Push both reach it.
    EXPECT_EQ(mBox->GetActorsTotal(), 1);
    EXPECT_TRUE(mira->IsSpeaking("Mother"));
    EXPECT_TRUE(mira->IsSpeaking("Auntie"));
}
} // namespace dialoguetest
