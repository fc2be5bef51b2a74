// What scripts see of tile-map actors: the TA_ family's argument and type
// errors and its properties.
#include "ActorFixture.h"
#include "TestSupport.h"

#include "Classes/Events/RootEvent.h"

#include <string>

using actortest::ActorWorld;
using quilltest::StderrCapture;

namespace
{
// Runs short Lua sources against the managers of ActorWorld, then checks the result from the C++
// side. TA_Create makes the new actor the active object, the TA_ property functions work on that
// object, and DL_PopActiveObject has to end the sequence or the actor stays active for the next
// script. Some properties belong to the class and work with no actor active. Those live in static
// members that outlast a test, so the tests put them back by hand.
class ActorScripts : public ActorWorld
{
protected:
    // Runs a source that must finish without a Lua error and returns what it printed. Misuse of a
    // TA_ function prints a report but does not stop the script, so such sources pass here and the
    // caller searches the returned text.
    std::string RunOk(const std::string& source)
    {
        StderrCapture capture;
        bool ok = mLua.Run(source);
        // Taken before the expectation so that a failure message can show it.
        std::string printed = capture.Take();
        EXPECT_TRUE(ok) << mLua.LastError() << "\n" << printed;
        return printed;
    }
    // An entity of another type comes back as null because of the dynamic_cast.
    TilemapActor* Actor(const char* name) { return dynamic_cast<TilemapActor*>(mEntities->GetEntity(name)); }
};

TEST_F(ActorScripts, CreateRegistersAndActivates)
{
    // Position takes tiles and gives back pixels: 3 * 16 + 4 = 52 and 4 * 16 + 8 = 72. Property
    // names are matched without regard to case, as "facing" and "FACING" show. The ID has to be
    // read before the pop, while the guard is still active.
    RunOk(R"(
        TA_Create("Guard")
        TA_SetProperty("Position", 3, 4)
        x, y = TA_GetProperty("Position")
        assert(x == 52 and y == 72)
        TA_SetProperty("facing", 6)
        assert(TA_GetProperty("FACING") == 6)
        assert(TA_GetProperty("Name") == "Guard")
        id = TA_GetProperty("ID")
        DL_PopActiveObject()
    )");
    TilemapActor* guard = Actor("Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(mLua.Number("id")), guard->GetID());
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), nullptr);
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 0);
}

TEST_F(ActorScripts, ArgumentAndTypeErrors)
{
    struct Case
    {
        const char* source;
        const char* printed; // a piece of what is printed
    };
    // The two failed creates are still followed by a pop, and the stack must be at 0 after the
    // loop all the same. The getter without an actor gives nil to the script besides its report,
    // and the setter also lists the arguments it received.
    const std::vector<Case> cases = {
        {"TA_Create() DL_PopActiveObject()", "TA_Create"},
        {"TA_CreateUsingPosition('A') DL_PopActiveObject()", "TA_CreateUsingPosition"},
        {"TA_GetProperty()", "TA_GetProperty"},
        {"TA_SetProperty()", "TA_SetProperty"},
        {"TA_ChangeCollisionFlag('A')", "TA_ChangeCollisionFlag"},
        {"TA_ChangeCollisionFlag('Nobody', true)", "TA_ChangeCollisionFlag"},
        {"assert(TA_GetProperty('Name') == nil)", "TA_GetProperty"},
        {"TA_SetProperty('Disabled', true)", " Data: Disabled true \n"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        std::string printed = RunOk(c.source);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 0);
    // The class-wide ones need no actor.
    TilemapActor::xActorWasMugged = true;
    RunOk("assert(TA_GetProperty('Was Mugged') == true) assert(TA_GetProperty('Is Mugging Check') == false)");
    TilemapActor::xActorWasMugged = false;
    RunOk("TA_SetProperty('Mug Platina', 40) TA_SetProperty('Mug Item', 'Potion')");
    EXPECT_EQ(TilemapActor::xMugPlatina, 40);
    EXPECT_EQ(TilemapActor::GetMugItemList()->GetListSize(), 1);
    // The item list and the platina count are static, so what the script added would carry over
    // into later tests.
    TilemapActor::GetMugItemList()->ClearList();
    TilemapActor::xMugPlatina = 0;
}

// The exact reports of both property functions: no arguments, no actor or
// another kind active (the class-wide rows and "Static Dummy" come first; the
// setter lists its arguments after the type error), a name that is no text,
// an unknown name and a known name with the wrong count.
TEST_F(ActorScripts, PropertyFunctionsReportEachMisuseExactly)
{
    enum Active
    {
        kNothing,
        kEvent,
        kActor
    };
    // Complete texts with their line ends, since the loop below compares for equality. The type
    // error ends in "No Script" without a full stop, unlike the other reports.
    const char* const kGetType = "TA_GetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    const char* const kSetType = "TA_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // An empty expected text means the call must succeed silently. With nothing active, 'Bogus'
    // gives the type error and not "cannot resolve", so the active object is checked before the
    // name is looked up. 'Mug Platina' without a value gives it too, because a class-wide property
    // matches only with its right count. A name that is a table or nil is shown as NULL, while the
    // number 7 is taken as the text "7".
    const std::vector<quilltest::ScriptCase> cases = {
        {kActor, "TA_GetProperty()", "TA_GetProperty: Failed, invalid argument list. No Script.\n"},
        {kNothing, "TA_SetProperty()", "TA_SetProperty: Failed, invalid argument list. No Script.\n"},
        {kNothing, "TA_GetProperty('Name')", kGetType},
        {kEvent, "TA_GetProperty('Name')", kGetType},
        {kNothing, "TA_GetProperty('Bogus')", kGetType},
        {kEvent, "TA_SetProperty('Position', 1.5, {})",
         "TA_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n Data: Position 1.5 NULL \n"},
        {kNothing, "TA_SetProperty('Mug Platina')",
         "TA_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n Data: Mug Platina \n"},
        {kNothing, "TA_SetProperty('Bogus', false)",
         "TA_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n Data: Bogus false \n"},
        {kNothing, "assert(TA_GetProperty('is mugging check') == false)", ""},
        {kNothing, "TA_SetProperty('Store Image Paths', false)", ""},
        {kEvent, "TA_GetProperty('static dummy', 1, 2)", ""},
        {kNothing, "TA_SetProperty('STATIC DUMMY')", ""},
        {kNothing, "TA_GetProperty({})", "TA_GetProperty: Failed, cannot resolve NULL with 1 args. No Script.\n"},
        {kActor, "TA_SetProperty(nil, 1)", "TA_SetProperty: Failed, cannot resolve NULL with 2 args. No Script.\n"},
        {kActor, "TA_GetProperty('Bogus')", "TA_GetProperty: Failed, cannot resolve Bogus with 1 args. No Script.\n"},
        {kActor, "TA_GetProperty(7)", "TA_GetProperty: Failed, cannot resolve 7 with 1 args. No Script.\n"},
        {kActor, "TA_GetProperty('Name', 1)", "TA_GetProperty: Failed, cannot resolve Name with 2 args. No Script.\n"},
        {kActor, "TA_SetProperty('Facing')", "TA_SetProperty: Failed, cannot resolve Facing with 1 args. No Script.\n"},
        {kActor, "TA_SetProperty('Was Mugged', true)",
         "TA_SetProperty: Failed, cannot resolve Was Mugged with 2 args. No Script.\n"},
    };
    // An object that is not an actor, pushed to show that the functions check the type and not
    // just for null.
    RootEvent event;
    for(const quilltest::ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        std::string source = c.mCall;
        // The script makes its own actor and pops it last, so the reported call runs in between
        // with that actor active.
        if(c.mActive == kActor) source = "TA_Create('Probe') " + source + " DL_PopActiveObject()";
        if(c.mActive == kEvent) DataLibrary::Fetch()->PushActiveEntity(&event);
        EXPECT_EQ(mLua.RunPrinting(source), c.mPrinted);
        if(c.mActive == kEvent) DataLibrary::Fetch()->PopActiveEntity();
        // Checked after each row, because an object left behind would change what the next row
        // finds active.
        EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 0);
    }
    EXPECT_FALSE(TilemapActor::xShouldStoreImagePaths);
}

TEST_F(ActorScripts, PropertyErrorsNameTheCount)
{
    std::string printed = RunOk(R"(
        TA_Create("A")
        TA_SetProperty("Facing", 1, 2)
        TA_SetProperty("Bogus", 1)
        TA_GetProperty("Facing", 1)
        DL_PopActiveObject()
    )");
    EXPECT_NE(printed.find("Facing"), std::string::npos);
    EXPECT_NE(printed.find("Bogus"), std::string::npos);
    // The call with one value too many must not apply the 1 it was given; the facing stays at its
    // starting 4.
    EXPECT_EQ(Actor("A")->GetFacing(), 4);
}

TEST_F(ActorScripts, PropertiesReachTheActor)
{
    // Registered before the script runs, because the actor looks its images up as the paths are
    // set.
    Image("Root/Images/Test/Misc/Walk");
    Image("Root/Images/Test/Misc/Shadow");
    RunOk(R"(
        TA_Create("B")
        TA_SetProperty("Clipping Flag", true)
        TA_SetProperty("Depth", 2)
        TA_SetProperty("Activation Script", "Talk.lua")
        TA_SetProperty("Extended Activation Direction", 4)
        TA_SetProperty("Move Frame", 2, 1, "Root/Images/Test/Misc/Walk")
        TA_SetProperty("Run Frame", 2, 1, "Root/Images/Test/Misc/Walk")
        TA_SetProperty("Shadow", "Root/Images/Test/Misc/Shadow")
        TA_SetProperty("Rendering Offsets", -4, -12)
        TA_SetProperty("Tiny", true)
        TA_SetProperty("Walk Ticks Per Frame", 6)
        TA_SetProperty("Add Special Frame", "Pose", "Root/Images/Test/Misc/Walk")
        TA_SetProperty("Set Special Frame", "Pose")
        TA_SetProperty("Flashwhite", "Pose")
        TA_SetProperty("Activate Wander Mode")
        TA_SetProperty("Name", "C")
        DL_PopActiveObject()
        TA_ChangeCollisionFlag("C", false)
    )");
    // Found under the new name, so setting "Name" also renames the entry in the entity manager.
    // TA_ChangeCollisionFlag relies on this too: it finds the actor as "C" after the pop and turns
    // off the flag set at the start.
    TilemapActor* c = Actor("C");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetName(), "C");
    EXPECT_FALSE(c->GetCollisionFlag());
    EXPECT_EQ(c->GetCollisionDepth(), 2);
    EXPECT_STREQ(c->GetActivationScript(), "Talk.lua");
    EXPECT_NE(c->GetMoveImage(2, 1), nullptr);
    EXPECT_EQ(c->GetRunImage(2, 1), c->GetMoveImage(2, 1));
    EXPECT_NE(c->GetShadowImage(), nullptr);
    EXPECT_FLOAT_EQ(c->GetRenderOffsetY(), -12.0f);
    EXPECT_TRUE(c->IsTiny());
    EXPECT_FLOAT_EQ(c->GetFrameSpeed(), 6.0f);
    EXPECT_TRUE(c->IsSpecialFrameActive());
    EXPECT_TRUE(c->IsFlashingWhite());
    // The second argument of "Flashwhite" is kept as the reserve frame.
    EXPECT_STREQ(c->GetReserveFrame(), "Pose");
    EXPECT_TRUE(c->IsWanderMode());
    EXPECT_TRUE(c->IsEnemy("any"));

    StderrCapture capture;
    EXPECT_TRUE(mLua.Run("TA_Create('D') TA_SetProperty('Print Special Frames') TA_GetProperty('Print Special Frames') "
                         "DL_PopActiveObject()"));
    // The heading is printed even though D was given no special frames.
    EXPECT_NE(capture.Take().find("Printing special frames for D\n"), std::string::npos);
}

TEST_F(ActorScripts, RenderingDepthLocksTheValue)
{
    RunOk(R"(
        TA_Create("E")
        TA_SetProperty("Rendering Depth", 0.4)
        TA_SetProperty("Position", 1, 1)
        TA_SetProperty("Rendering Depth", 0.7)
        DL_PopActiveObject()
    )");
    // The first depth holds: neither the move to another tile nor the later 0.7 replaces 0.4.
    EXPECT_FLOAT_EQ(Actor("E")->GetOverrideDepth(), 0.4f);
}

TEST_F(ActorScripts, FlashwhiteIsTwoPropertiesByCount)
{
    RunOk(R"(
        TA_Create("F")
        TA_SetProperty("Flashwhite")
        DL_PopActiveObject()
    )");
    EXPECT_TRUE(Actor("F")->IsFlashingWhite());
    // Without a second argument there is no frame to keep, so the reserve stays null while the
    // flash itself still starts.
    EXPECT_EQ(Actor("F")->GetReserveFrame(), nullptr);
}

TEST_F(ActorScripts, StoreImagePathsAppliesToLaterActors)
{
    // Storing has to be on before the frame is set, since no image exists at that path yet and
    // only the stored path lets it be found later.
    RunOk(R"(
        TA_SetProperty("Store Image Paths", true)
        TA_Create("G")
        TA_SetProperty("Move Frame", 0, 0, "Root/Images/Test/Misc/Later")
        DL_PopActiveObject()
        TA_SetProperty("Standard Enemy Shadow", "Root/Images/Test/Misc/Shade")
    )");
    TilemapActor::xShouldStoreImagePaths = true;
    AmberBitmap* later = Image("Root/Images/Test/Misc/Later");
    // Runs with no actor active and still reaches G, whose frame now resolves to the image
    // registered just above.
    RunOk("TA_SetProperty('Reresolve All Images')");
    TilemapActor::xShouldStoreImagePaths = false;
    EXPECT_EQ(Actor("G")->GetMoveImage(0, 0), later);
    EXPECT_STREQ(TilemapActor::xEnemyShadowPath, "Root/Images/Test/Misc/Shade");
    // The shadow path is static, so it is set back to "None" for later tests.
    ResetString(TilemapActor::xEnemyShadowPath, "None");
}
}

namespace
{
TEST_F(ActorScripts, ActivationRunsTheScriptOnTheActor)
{
    // The script records its argument and the active actor's name.
    std::string path = mLua.Dir().File("Talk.lua");
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The script's two globals show which argument it was given and that the actor was active
    // while it ran.
    fputs("gHeard = LM_GetScriptArgument(0)\ngWho = TA_GetProperty(\"Name\")\n", file);
    fclose(file);

    TilemapActor* npc = Spawn("Npc", 40.0f, 40.0f);
    npc->SetActivationScript(path.c_str());
    EXPECT_TRUE(npc->HandleActivation(44, 44));
    EXPECT_EQ(mLua.Text("gHeard"), "Hello");
    EXPECT_EQ(mLua.Text("gWho"), "Npc");
    // The actor is active only for the length of the script.
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), nullptr);

    // Auto activation: within the range only, and it sets the cooldown.
    EXPECT_FALSE(npc->HandleAutoActivation(44, 44));
    npc->SetAutofire(10.0f);
    // The cooldown is shared by all actors, so it is cleared to keep an earlier value out of the
    // range check.
    TilemapActor::xAutofireCooldown = 0;
    // The range is exclusive: from x = 40, the point at 50 is exactly 10 away and fails, while 49
    // is 9 away and fires.
    EXPECT_FALSE(npc->HandleAutoActivation(50, 40));
    EXPECT_TRUE(npc->HandleAutoActivation(49, 40));
    // "Auto" in place of "Hello" lets one script tell the two kinds of activation apart.
    EXPECT_EQ(mLua.Text("gHeard"), "Auto");
    EXPECT_EQ(TilemapActor::xAutofireCooldown, 1);
    TilemapActor::xAutofireCooldown = 0;
}

TEST_F(ActorScripts, CreateUsingPositionWithoutALevelSkipsThePlacement)
{
    // Nothing in this test or its fixture defines "SpotH", so the actor keeps its starting
    // position of 0,0. It is still created, registered and made active, which is why the pop is
    // needed.
    RunOk(R"(
        TA_CreateUsingPosition("H", "SpotH")
        x, y = TA_GetProperty("Position")
        assert(x == 0 and y == 0)
        DL_PopActiveObject()
    )");
    EXPECT_NE(Actor("H"), nullptr);
}
}
