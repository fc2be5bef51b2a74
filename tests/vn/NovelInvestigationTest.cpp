// The investigation screen without a display: spots read from map archives,
// clicks on spots and on the strip by control events, edge panning, the
// clock and broken archives.
#include "MapLumps.h"
#include "NovelFixture.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/AmberLumpManager.h"
#include "Macros/EasingFunction.h"
#include "Classes/World/TiledLevel/TiledLevel.h"

#include <fstream>

using namespace quilltest;
using maplumps::Object;

namespace
{
// Scripts report back through the Lua global gsClicked. SetUp makes Examine.lua the standard
// script, which stores its first argument there, so a test clicks, reads Clicked() and learns
// which object's script ran and with what argument. 'none' means that no script ran since the last
// reset.
class NovelInvestigation : public NovelFixture
{
protected:
    void SetUp() override
    {
        NovelFixture::SetUp();
        // The two standard strings are statics and the layer is a singleton, so they are emptied
        // at the end, or the next test would begin with this one's spots and script.
        fx->Installed().AtEnd([]() {
            ResetString(VelvetchimeDialogue::xInvestigationStdImg, nullptr);
            ResetString(VelvetchimeDialogue::xInvestigationStdPath, nullptr);
            VelvetchimeDialogue::Fetch()->DeactivateInvestigationMode();
            VelvetchimeDialogue::Fetch()->ClearInvestigationData();
        });
        fx->lua.Dir().Write("Examine.lua", "gsClicked = LM_GetScriptArgument(0)\n");
        mScript = fx->lua.Dir().File("Examine.lua");
        // The standard image and script serve spots that name none of their own: those read from
        // an archive, and those added by script with only a name and a box.
        ASSERT_TRUE(fx->lua.Run("gsClicked = 'none'\n"
                                "Dia_SetProperty('Set Investigation Image', 'Root/Images/Backgrounds/All/Sheet')\n"
                                "Dia_SetProperty('Set Investigation Script', '" +
                                mScript + "')"));
        // Drops spots left by earlier tests. The standard image and script set just above survive
        // this call, and the parsing tests depend on that.
        Layer()->ClearInvestigationData();
        Layer()->DeactivateTalkingMode();
    }

    // Writes a small archive of three lumps: the map info, a 4 by 4 tile layer filled with zeros,
    // and the object layer holding the given objects. Each call writes the same Scene.alf, so a
    // second call in one test replaces the first map. The write is checked with EXPECT because
    // googletest's ASSERT macros cannot be used in a function that returns a value.
    std::string WriteMap(const std::vector<Object>& objects)
    {
        const int w = 4, h = 4;
        std::vector<LumpSpec> lumps = {
            {"AMapInfo", maplumps::MapInfo({{"Walls", 16}})},
            {"Layer 00", maplumps::Layer(maplumps::TileBody("Floor", {}, w, h, std::vector<int>(w * h, 0)))},
            {"Layer 01", maplumps::Layer(maplumps::ObjectBody("Spots", objects))}};
        const std::string path = fx->lua.Dir().File("Scene.alf");
        EXPECT_TRUE(maplumps::Write(path, lumps));
        return path;
    }
    // Looks a spot up by its full name, including a bar and what follows it. Null when there is
    // none, so tests assert on the result before reading its fields.
    InvestigationObject* Spot(const char* name)
    {
        return static_cast<InvestigationObject*>(Layer()->GetInvestigationObjects()->GetElementByName(name));
    }
    std::string Clicked() { return fx->lua.Text("gsClicked"); }

    std::string mScript;
};

TEST_F(NovelInvestigation, ExaminableSpotsAreReadFromTheArchiveAndOtherTypesWarn)
{
    // Three objects, two spots: the type matches in either letter case, and the Door is left out
    // with a warning. The numbers are x, y, width and height in map units.
    const std::string path = WriteMap({{"Desk|drawer", "Examinable", 200, 100, 200, 200, 0, {{"Ignored", "1"}}},
                                       {"Window", "examinable", 600, 40, 100, 50, 0, {}},
                                       {"Exit", "Door", 0, 0, 10, 10, 0, {}}});
    // The parser reports on stderr, so the capture has to start before the script runs.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Parse ALF File', '" + path + "')"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Velvetchime Dialogue ALF Parser: Warning, unhandled object type Door.\n"), std::string::npos);
    EXPECT_EQ(Layer()->GetInvestigationObjects()->GetListSize(), 2);
    // The parser has to close the archive behind it, since the lump manager is shared.
    EXPECT_FALSE(AmberLumpManager::Fetch()->IsOpen());

    // The hit rectangle is the object's box at half scale; the argument the
    // name up to its bar.
    InvestigationObject* desk = Spot("Desk|drawer");
    ASSERT_NE(desk, nullptr);
    // Worked through: left 200 / 2 = 100, top 100 / 2 = 50, right (200 + 200) / 2 = 200, bottom
    // (100 + 200) / 2 = 150.
    EXPECT_FLOAT_EQ(desk->mHitbox.mLft, 100.0f);
    EXPECT_FLOAT_EQ(desk->mHitbox.mTop, 50.0f);
    EXPECT_FLOAT_EQ(desk->mHitbox.mRgt, 200.0f);
    EXPECT_FLOAT_EQ(desk->mHitbox.mBot, 150.0f);
    EXPECT_STREQ(desk->mScriptArgument, "Desk");
    EXPECT_STREQ(desk->mScriptPath, mScript.c_str());
    // The texture edges use the map units before halving: the right edge is 200 + 200 = 400 of
    // 2560, the bottom 100 + 200 = 300 of 1920.
    EXPECT_FLOAT_EQ(desk->mTexRgt, 400.0f / 2560.0f);
    EXPECT_FLOAT_EQ(desk->mTexBot, 300.0f / 1920.0f);
    ASSERT_NE(Spot("Window"), nullptr);
    EXPECT_FLOAT_EQ(Spot("Window")->mHitbox.mLft, 300.0f);
    EXPECT_FLOAT_EQ(Spot("Window")->mHitbox.mRgt, 350.0f);

    // Read again: known names are kept once. Without the standard paths
    // nothing is added.
    Layer()->ParseALFFile(path.c_str());
    EXPECT_EQ(Layer()->GetInvestigationObjects()->GetListSize(), 2);
    Layer()->ClearInvestigationData();
    ResetString(VelvetchimeDialogue::xInvestigationStdPath, nullptr);
    // Captured only to keep the parser's lines out of the test output; the text is dropped. The
    // capture still has to be ended, as googletest allows one at a time.
    testing::internal::CaptureStderr();
    Layer()->ParseALFFile(path.c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Layer()->GetInvestigationObjects()->GetListSize(), 0);
}

TEST_F(NovelInvestigation, HostileArchivesGiveAnErrorLineAndNoSpots)
{
    const std::string good = WriteMap({{"Desk", "Examinable", 200, 100, 200, 200, 0, {}}});
    std::string bytes;
    {
        // The inner block closes the file once its bytes are read.
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The cases below cut the bytes at 16 and at half their length; substr would throw if the
    // archive were shorter than its start position.
    ASSERT_GT(bytes.size(), 40u);
    std::string hugeCount = bytes;
    // Every byte past the magic turned to 0xFF: counts and offsets run wild.
    for(size_t i = 16; i < hugeCount.size(); i++) hugeCount[i] = '\xff';
    // The wrong magic is 16 characters long, just like the part it replaces, so everything after
    // it keeps its place and only the magic differs. Missing and empty differ by the write flag:
    // one file is never made, the other exists with no bytes.
    const struct
    {
        const char* label;
        std::string content;
        bool write;
    } cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"wrong magic", "NotAnArchive0000" + bytes.substr(16), true},
        {"truncated", bytes.substr(0, bytes.size() / 2), true},
        {"wild counts", hugeCount, true},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Layer()->ClearInvestigationData();
        // Each case has its own file name, so the missing one cannot find a file that another case
        // wrote.
        const std::string path = fx->lua.Dir().File(std::string("Hostile ") + c.label + ".alf");
        if(c.write) fx->lua.Dir().Write(std::string("Hostile ") + c.label + ".alf", c.content);
        testing::internal::CaptureStderr();
        Layer()->ParseALFFile(path.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(Layer()->GetInvestigationObjects()->GetListSize(), 0);
        // Checked after each failure, since an archive left open would carry over into the next
        // case.
        EXPECT_FALSE(AmberLumpManager::Fetch()->IsOpen());
    }
    // A null path returns without adding anything.
    Layer()->ParseALFFile(nullptr);
    EXPECT_EQ(Layer()->GetInvestigationObjects()->GetListSize(), 0);
}

TEST_F(NovelInvestigation, ClicksOnSpotsFollowTheBackgroundOffset)
{
    DataLibrary::Fetch()->AddPath("Root/Images/Backgrounds/All/");
    // Much wider than any x clicked here, which leaves the background room to sit at -100.
    RegisterBlankImage("Root/Images/Backgrounds/All/Classroom", 4096, 16);
    VelvetchimeLevel* level = StartLevel();
    level->SetBackground("Root/Images/Backgrounds/All/Classroom");
    // Through this property the four numbers are edges and not a size: 200, 100, 400, 300 halve to
    // a hit box from (100, 50) to (200, 150). The lamp's box, 0 to 500 both ways, covers the
    // desk's. The desk was added first and wins where they overlap.
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Add Investigation Object', 'Desk', 200, 100, 400, 300)\n"
                            "Dia_SetProperty('Add Investigation Object', 'Lamp', 0, 0, 1000, 1000, "
                            "'Root/Images/Backgrounds/All/Sheet', '" +
                            mScript +
                            "', 'lamp light')\n"
                            "Dia_SetProperty('Start Investigation')"));
    ASSERT_TRUE(Layer()->IsInvestigationActive());
    // Edges count as hits: 100 and 200 are the desk, 99 and 201 the lamp behind it. The offset is
    // halved like the boxes, so at -100 the desk lies 50 further left, from 50 to 150, and a click
    // at 50 matches box position 50 + 50 = 100.
    const struct
    {
        float offset;
        int x, y;
        const char* expected;
    } cases[] = {
        {0, 100, 50, "Desk"},           {0, 200, 150, "Desk"},        {0, 150, 100, "Desk"},  {0, 99, 50, "lamp light"},
        {0, 201, 150, "lamp light"},    {0, 600, 600, "none"},        {-100, 50, 50, "Desk"}, {-100, 150, 150, "Desk"},
        {-100, 151, 150, "lamp light"}, {-100, 49, 60, "lamp light"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        level->SetBackgroundOffset(c.offset);
        // Confirms that the level took the offset as given, or the expected hits would be worked
        // out for the wrong place.
        ASSERT_FLOAT_EQ(level->GetBackgroundOffset(), c.offset);
        ASSERT_TRUE(fx->lua.Run("gsClicked = 'none'"));
        Click(c.x, c.y);
        EXPECT_EQ(Clicked(), c.expected);
    }
    // Stopped, clicks go back to the lines.
    ASSERT_TRUE(fx->lua.Run("gsClicked = 'none'\nDia_SetProperty('Stop Investigation')"));
    // The offset is still -100, so this point would hit the desk if the investigation were still
    // on.
    Click(150, 100);
    EXPECT_EQ(Clicked(), "none");
}

TEST_F(NovelInvestigation, EdgesPanTheBackgroundEasingUpToTenATick)
{
    DataLibrary::Fetch()->AddPath("Root/Images/Backgrounds/All/");
    RegisterBlankImage("Root/Images/Backgrounds/All/Classroom", 8192, 16);
    VelvetchimeLevel* level = StartLevel();
    level->SetBackground("Root/Images/Backgrounds/All/Classroom");
    Layer()->ActivateInvestigationMode();
    // Starts well away from both ends of the wide image, so that no limit cuts the pan short.
    level->SetBackgroundOffset(-1000.0f);

    MoveMouse(1330, 300);
    float last = level->GetBackgroundOffset();
    for(int t = 1; t <= 20; t++)
    {
        Tick();
        // The easing runs over 15 ticks and then holds: ticks 15 to 20 each move the full 10.
        // Panning right makes the offset smaller, hence last minus the new value.
        const float expected = 10.0f * EasingFunction::QuadraticIn(static_cast<float>(t < 15 ? t : 15), 15.0f);
        EXPECT_NEAR(last - level->GetBackgroundOffset(), expected, 1e-3) << "tick " << t;
        last = level->GetBackgroundOffset();
    }
    EXPECT_EQ(Layer()->GetEdgeScrollTimer(), 15);
    // Leaving the edge clears the timer within one tick, and that tick no longer moves the
    // background. The next pan eases in from the start.
    MoveMouse(600, 300);
    Tick();
    EXPECT_EQ(Layer()->GetEdgeScrollTimer(), 0);
    EXPECT_FLOAT_EQ(level->GetBackgroundOffset(), last);

    MoveMouse(10, 300);
    for(int t = 1; t <= 15; t++) Tick();
    EXPECT_GT(level->GetBackgroundOffset(), last);
    // Above and below the band nothing pans; low down the bar slides in.
    const struct
    {
        // The pairs sit on both sides of each limit: rows 128 to 623 pan, columns up to 63 on the
        // left and from 1302 on the right.
        int x, y;
        bool pans;
    } cases[] = {{10, 127, false}, {10, 128, true},  {10, 623, true},    {10, 624, false},
                 {63, 300, true},  {64, 300, false}, {1301, 300, false}, {1302, 300, true}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        level->SetBackgroundOffset(-2000.0f);
        MoveMouse(c.x, c.y);
        // One tick is enough, as even the first eased step changes the offset.
        Tick();
        EXPECT_EQ(level->GetBackgroundOffset() != -2000.0f, c.pans);
    }
    // The bar's timer gains one for each tick with the mouse low down. On the way back 30 ticks
    // are run against a count of 25, so the spare five show that it stops at zero.
    MoveMouse(600, 700);
    Tick(25);
    EXPECT_EQ(Layer()->GetBarSlideTimer(), 25);
    MoveMouse(600, 300);
    Tick(30);
    EXPECT_EQ(Layer()->GetBarSlideTimer(), 0);
}

TEST_F(NovelInvestigation, TheStripScrollsShowsAndReopensDiscoveredObjects)
{
    // Tick runs only the controls and the map manager, so a level has to be active for clicks to
    // reach the dialogue layer.
    StartLevel();
    Layer()->ActivateInvestigationMode();
    fx->lua.Dir().Write("Item.lua", "gsClicked = 'item ' .. LM_GetScriptArgument(0)\n");
    const std::string item = fx->lua.Dir().File("Item.lua");
    // Twelve objects are more than the strip shows at once, which gives the scroll somewhere to
    // go. Each one passes its own number to Item.lua, so the text that comes back tells which
    // object a slot held.
    for(int i = 0; i < 12; i++)
    {
        const std::string n = std::to_string(i);
        ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Add Discovered Object', 'Thing" + n +
                                "', 'Root/Images/Backgrounds/All/Sheet', '" + item + "', '" + n + "')"));
    }
    EXPECT_EQ(Layer()->GetDiscoveredObjects()->GetListSize(), 12);
    // The object added last is the one shown in close-up: slot 11, counting from 0.
    EXPECT_EQ(Layer()->GetCurrentDiscoveredObject(), Layer()->GetDiscoveredObjects()->GetElementBySlot(11));
    // Re-adding keeps one entry and reopens its close-up.
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Clear Discovered Object')"));
    EXPECT_EQ(Layer()->GetCurrentDiscoveredObject(), nullptr);
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Add Discovered Object', 'Thing2', 'x', 'y', 'z')"));
    EXPECT_EQ(Layer()->GetDiscoveredObjects()->GetListSize(), 12);
    EXPECT_EQ(Layer()->GetCurrentDiscoveredObject(), Layer()->GetDiscoveredObjects()->GetElementBySlot(2));

    // The strip's rectangles go by number: 1 is the house, 2 scrolls back, 3 scrolls on, and 4 to
    // 12 are the nine objects shown. Rectangle 0 is the talk toggle used in the next test.
    auto centre = [&](int rect, int& x, int& y) {
        x = static_cast<int>(Layer()->GetStripRect(rect).mXCenter);
        y = static_cast<int>(Layer()->GetStripRect(rect).mYCenter);
    };
    int x, y;
    centre(3, x, y);
    for(int i = 0; i < 5; i++) Click(x, y);
    // Five clicks but a scroll of 3, because twelve objects less nine shown leaves three steps.
    EXPECT_EQ(Layer()->GetStripScroll(), 3);
    centre(4, x, y);
    Click(x, y);
    // The object under a rectangle is its number less 4 plus the scroll: 4 - 4 + 3 = 3 here, and
    // 12 - 4 + 3 = 11 for the last one.
    EXPECT_EQ(Clicked(), "item 3");
    centre(12, x, y);
    Click(x, y);
    EXPECT_EQ(Clicked(), "item 11");
    centre(2, x, y);
    for(int i = 0; i < 5; i++) Click(x, y);
    EXPECT_EQ(Layer()->GetStripScroll(), 0);
    centre(4, x, y);
    Click(x, y);
    EXPECT_EQ(Clicked(), "item 0");

    // The house runs the go-home script once it is set.
    fx->lua.Dir().Write("Home.lua", "gsClicked = 'home ' .. LM_GetScriptArgument(0)\n");
    ASSERT_TRUE(
        fx->lua.Run("Dia_SetProperty('Set Go Home Strings', '" + fx->lua.Dir().File("Home.lua") + "', 'Hall')"));
    centre(1, x, y);
    Click(x, y);
    EXPECT_EQ(Clicked(), "home Hall");
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Clear Investigation')"));
    // A cleared go-home script reads as this text and not as null.
    EXPECT_STREQ(Layer()->GetGoHomeScript(), "No String");
    EXPECT_EQ(Layer()->GetDiscoveredObjects()->GetListSize(), 0);
    EXPECT_EQ(Layer()->GetCurrentDiscoveredObject(), nullptr);
}

// An object clicked in the strip while talking is shown to the chosen
// character only: with the roster scrolled and nobody chosen, the character
// left of the shown ones is not handed it.
TEST_F(NovelInvestigation, AnObjectIsShownOnlyToTheChosenCharacter)
{
    StartLevel();
    Layer()->ActivateInvestigationMode();
    // Each character's script puts its own name before the argument, so the result tells who was
    // shown the object. The key's own script would store a bare 'key', which sets a plain
    // examination apart from both.
    for(const char* name : {"Ada", "Bo", "Cy", "Di"})
    {
        const std::string n = name;
        fx->lua.Dir().Write(n + ".lua", "gsClicked = '" + n + " ' .. LM_GetScriptArgument(0)\n");
        ASSERT_TRUE(fx->lua.Run("Dia_CreateCharacter('" + n +
                                "') DL_PopActiveObject()\n"
                                "Dia_SetProperty('Add Talkable Character', '" +
                                n + "', '" + fx->lua.Dir().File(n + ".lua") + "')"));
    }
    ASSERT_EQ(Layer()->GetTalkableCharacters()->GetListSize(), 4);
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Add Discovered Object', 'Key', 'Root/Images/Backgrounds/All/Sheet', '" +
                            mScript + "', 'key')"));
    const TwoDimensionReal& toggle = Layer()->GetStripRect(0);
    Click(static_cast<int>(toggle.mXCenter), static_cast<int>(toggle.mYCenter));
    ASSERT_TRUE(Layer()->IsTalking());
    Click(960, 300); // the roster's right arrow
    ASSERT_EQ(Layer()->GetRosterScroll(), 1);
    // -1 stands for nobody chosen. The scroll of 1 is what gives the next click its point: -1 + 1
    // is slot 0, Ada, so a hand-over that simply added the two would store 'Ada key'.
    ASSERT_EQ(Layer()->GetChosenRosterSlot(), -1);

    // The strip's first slot below the roster's rectangles (they reach row 746).
    const TwoDimensionReal& slot = Layer()->GetStripRect(4);
    // Three pixels above the slot's bottom edge and not at its centre, to keep the click clear of
    // the roster.
    const int x = static_cast<int>(slot.mXCenter), y = static_cast<int>(slot.mBot) - 3;
    Click(x, y);
    EXPECT_EQ(Clicked(), "none") << "nobody chosen: nobody is shown the object";
    EXPECT_EQ(Layer()->GetChosenRosterSlot(), -1);

    Click(490, 300); // roster position 1 with the roster scrolled by one: Cy
    // The chosen slot counts from the start of the roster and not from the first character shown:
    // position 1 plus scroll 1 is 2, after Ada at 0 and Bo at 1.
    ASSERT_EQ(Layer()->GetChosenRosterSlot(), 2);
    Click(x, y);
    EXPECT_EQ(Clicked(), "Cy key");
}

TEST_F(NovelInvestigation, TheClockKeepsToItsMaximum)
{
    // A maximum of 0 or -5 becomes 1, but -1 is kept as it is. The time left is then cut to the
    // maximum, so 40 against -1 reads -1, while 0 left stays 0.
    const struct
    {
        int max, left, expectedMax, expectedLeft;
    } cases[] = {{0, 5, 1, 1}, {30, 50, 30, 30}, {30, 12, 30, 12}, {-5, 3, 1, 1}, {-1, 40, -1, -1}, {100, 0, 100, 0}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.max) + " " + std::to_string(c.left));
        // The maximum goes in first, because the time left is held against the maximum in force
        // when it is set.
        ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Investigation Time Max', " + std::to_string(c.max) +
                                ")\nDia_SetProperty('Investigation Time Left', " + std::to_string(c.left) +
                                ")\ngiTime = Dia_SetProperty('Get Investigation Time')"));
        EXPECT_EQ(Layer()->GetInvestigationTimeMax(), c.expectedMax);
        EXPECT_EQ(static_cast<int>(fx->lua.Number("giTime")), c.expectedLeft);
    }
}

TEST_F(NovelInvestigation, LongNamesAndTextsAreCutToTheirRecords)
{
    const std::string longName(400, 'n');
    const std::string longText(600, 't');
    TwoDimensionReal r;
    r.Set(0, 0, 10, 10);
    // The name itself is not cut, as the lookup by all 400 characters finds the spot. The script
    // path and the argument stop at 255 characters.
    Layer()->AddInvestigationObject(longName.c_str(), r, "img", longText.c_str(), longText.c_str());
    InvestigationObject* o = Spot(longName.c_str());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(strlen(o->mScriptPath), 255u);
    EXPECT_EQ(strlen(o->mScriptArgument), 255u);

    // Zeroed first, so the fields not set below are null or 0.
    ObjectInfoPack pack = {};
    // The name and the type are held in writable buffers, because the pack's fields do not take
    // constant text. Both have to outlive the call below.
    std::string name = longName + "|rest";
    pack.mName = name.data();
    char type[] = "Examinable";
    pack.mType = type;
    pack.mW = pack.mH = 10;
    Layer()->HandleObject(&pack);
    InvestigationObject* fromMap = Spot(name.c_str());
    ASSERT_NE(fromMap, nullptr);
    // The part before the bar is 400 characters long and is cut to 127. That is a tighter limit
    // than the 255 for an argument given directly.
    EXPECT_EQ(strlen(fromMap->mScriptArgument), 127u);
    // A null pack has to be taken without a crash; nothing else is checked here.
    Layer()->HandleObject(nullptr);
}
}
