// The room adventure's fight in the booted sample: the wight attacks Wren on
// its turn when it is hostile to her, stands in her room and is on its feet;
// otherwise it follows her or waits. Wren strikes back through the context
// menu's "Attack", kills the wight or falls herself, and the console carries
// the exact lines of each roll.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "RoomAdventure.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
constexpr int kEnter = 40;
const char* const kMark = "--- turn ---";

class WightFightSample : public quilltest::RoomAdventureTest
{
protected:
    WightFightSample() : RoomAdventureTest(QUILL_ROOMS_OUTPUT_DIR, "wightfight") {}
    void SetUp() override
    {
        RoomAdventureTest::SetUp();
        if(HasFatalFailure()) return;
        mWight = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Wight"));
        ASSERT_NE(mWight, nullptr);
    }

    // The console lines written since the mark, oldest first, padding left out.
    std::vector<std::string> LinesSinceMark() const
    {
        std::vector<std::string> out;
        for(const ConsoleString& line : mLevel->GetConsoleLines())
        {
            if(line.mText == kMark) break;
            if(!line.IsPadding()) out.insert(out.begin(), line.mText);
        }
        return out;
    }
    // Wren waits one turn; the console lines it brought.
    std::vector<std::string> WaitATurn()
    {
        mLevel->AppendToConsole(kMark);
        mEngine->PressKey(kEnter);
        mEngine->Tick(3);
        return LinesSinceMark();
    }
    // The lines from the wight's roll on: none when it did not attack.
    static std::vector<std::string> FromAttack(const std::vector<std::string>& lines)
    {
        for(size_t i = 0; i < lines.size(); i++)
            if(lines[i].rfind("Wight attacks you!", 0) == 0) return {lines.begin() + i, lines.end()};
        return {};
    }
    static bool HasAttack(const std::vector<std::string>& lines) { return !FromAttack(lines).empty(); }
    void ClickOption(const std::string& text)
    {
        ASSERT_TRUE(quilltest::ClickContextOption(mEngine, mLevel, text)) << "no option " << text;
    }
    // Opens the context menu on the pane's first row (the wight, the only other
    // actor) by the mouse and returns its labels.
    std::vector<std::string> OpenMenuOnWight()
    {
        Draw(); // the pane counts its rows while drawing
        EXPECT_TRUE(mEngine->ClickCanvas(1000.0f, quilltest::EntityRowY(mLevel, 0)));
        return quilltest::ContextOptions(mLevel);
    }

    Actor* mWight = nullptr;
};

TEST_F(WightFightSample, TheWightAttacksOnlyWhenItIsHostileInWrensRoomAndStanding)
{
    struct Case
    {
        const char* mWhat;
        const char* mWightRoom;
        int mTeam, mStunnedFor;
        bool mAttacks;
        const char* mWightAfter;
    };
    const Case cases[] = {
        {"hostile, in her room", "Gatehouse", 2, 0, true, "Gatehouse"},
        {"stunned in her room", "Gatehouse", 2, 3, false, "Gatehouse"},
        {"in the next room (she got away)", "Courtyard", 2, 0, false, "Gatehouse"},
        {"on her side", "Gatehouse", 1, 0, false, "Gatehouse"},
        {"of no team", "Gatehouse", 0, 0, false, "Gatehouse"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mWren->SetHealth(20);
        mWight->SetTeam(c.mTeam);
        mWight->SetTurnsToRecovery(c.mStunnedFor);
        mWight->SetRoomByName(c.mWightRoom);
        const std::vector<std::string> lines = WaitATurn();
        EXPECT_EQ(HasAttack(lines), c.mAttacks);
        EXPECT_STREQ(mWren->GetCurrentRoom()->GetName(), "Gatehouse");
        ASSERT_NE(mWight->GetCurrentRoom(), nullptr);
        EXPECT_STREQ(mWight->GetCurrentRoom()->GetName(), c.mWightAfter);
        if(!c.mAttacks) EXPECT_EQ(mWren->GetStatistics().mHealth, 20);
    }
}

TEST_F(WightFightSample, EachAttackWritesItsRollAndItsOutcomeAndTheHealthFollows)
{
    mWight->SetRoomByName("Gatehouse");
    // The wight's accuracy 3 against Wren's defense 7, a die of 1 to 10; a hit
    // takes 2 to 4 health.
    const std::regex roll(R"(Wight attacks you! \(3 \+ 0 \+ (\d+)\) vs \(7 \+ 0\): (Hit!|Miss!))");
    const std::regex dealt(R"(Wight deals (\d) damage to you\. \((\d+) remaining\))");
    int hits = 0, misses = 0;
    for(int turn = 0; turn < 8 && mWren->GetStatistics().mHealth > 4; turn++)
    {
        const int before = mWren->GetStatistics().mHealth;
        const std::vector<std::string> all = WaitATurn();
        EXPECT_EQ(all[0], "Time passes.");
        const std::vector<std::string> lines = FromAttack(all);
        ASSERT_GE(lines.size(), 2u);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, roll)) << lines[0];
        const int die = std::stoi(m[1]);
        EXPECT_GE(die, 1);
        EXPECT_LE(die, 10);
        EXPECT_EQ(m[2] == "Hit!", 3 + die >= 7);
        if(m[2] == "Hit!")
        {
            hits++;
            ASSERT_TRUE(std::regex_match(lines[1], m, dealt)) << lines[1];
            const int damage = std::stoi(m[1]);
            EXPECT_GE(damage, 2);
            EXPECT_LE(damage, 4);
            EXPECT_EQ(std::stoi(m[2]), before - damage);
            EXPECT_EQ(mWren->GetStatistics().mHealth, before - damage);
        }
        else
        {
            misses++;
            EXPECT_EQ(lines[1], "Wight's attack missed you.");
            EXPECT_EQ(mWren->GetStatistics().mHealth, before);
        }
    }
    EXPECT_GT(hits + misses, 0);
}

TEST_F(WightFightSample, WrenKillsTheWightWithTheContextMenusAttack)
{
    mWight->SetRoomByName("Gatehouse");
    // The wight's rows answer with "Attack" only while it is hostile and beside her
    // (and so does the manor's Hex spell, offered over hostile actors).
    EXPECT_EQ(OpenMenuOnWight(), (std::vector<std::string>{"Examine", "Attack", "Hex (30)"}));
    mLevel->HideContextMenu();
    mWight->SetTeam(1);
    EXPECT_EQ(OpenMenuOnWight(), (std::vector<std::string>{"Examine"}));
    mLevel->HideContextMenu();
    mWight->SetTeam(2);

    mWren->SetHealth(20);
    const std::regex roll(R"(You attack Wight! \(4 \+ 0 \+ (\d+)\) vs \(8 \+ 0\): (Hit!|Miss!))");
    bool vanished = false;
    for(int turn = 0; turn < 40 && !vanished; turn++)
    {
        mWren->SetHealth(20); // she outlasts it here: her own fall has a test of its own
        mLevel->AppendToConsole(kMark);
        ASSERT_EQ(OpenMenuOnWight(), (std::vector<std::string>{"Examine", "Attack", "Hex (30)"}));
        ClickOption("Attack");
        mEngine->Tick(3);
        const std::vector<std::string> lines = LinesSinceMark();
        ASSERT_FALSE(lines.empty());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, roll)) << lines[0];
        for(const std::string& line : lines) vanished = vanished || line == "Defeated, Wight vanishes with a *poof*.";
        // Her attack spent her turn: the wight answered (or fell) and it is her turn again.
        EXPECT_TRUE(Actor::xAreControlsEnabled);
    }
    ASSERT_TRUE(vanished);
    mEngine->Tick(3);
    EXPECT_EQ(EntityManager::Fetch()->GetEntity("Wight"), nullptr);
    EXPECT_STREQ(mWren->GetCurrentRoom()->GetName(), "Gatehouse");
    // With the wight gone her waits are quiet.
    EXPECT_EQ(WaitATurn(), (std::vector<std::string>{"Time passes."}));
}

TEST_F(WightFightSample, WrenFallsOnceAndAKeyTakesTheGameBackToTheTitle)
{
    mWight->SetRoomByName("Gatehouse");
    CombatStats sure = mWight->GetStatistics();
    sure.mAccuracy = 20; // every roll hits
    mWight->SetCombatStatistics(sure);
    mWren->SetHealth(1);
    const std::vector<std::string> lines = FromAttack(WaitATurn());
    ASSERT_GE(lines.size(), 3u);
    int vanish = 0;
    for(const std::string& line : lines) vanish += line == "You vanish in a puff of logic.";
    EXPECT_EQ(vanish, 1);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(Wight deals \d damage to you\. \(0 remaining\))")))
        << lines[1];
    EXPECT_EQ(lines.back(), "The manor is quiet again.");
    EXPECT_TRUE(mLevel->IsWaitingOnKeypress());
    mEngine->Tick(30);
    EXPECT_EQ(EntityManager::Fetch()->GetEntity("Wren"), nullptr);

    mEngine->PressKey(kEnter);
    mEngine->Tick(200);
    EXPECT_EQ(BrackenholdLevel::Fetch(), nullptr);
    // A new visit brings her back, whole, to the gatehouse.
    ASSERT_TRUE(mEngine->ClickMenuButton("Room Adventure")) << mEngine->Diagnostics();
    mEngine->Tick(5);
    Actor* wren = EntityManager::Fetch()->GetLastPlayerEntity();
    ASSERT_NE(wren, nullptr);
    EXPECT_STREQ(wren->GetCurrentRoom()->GetName(), "Gatehouse");
    EXPECT_EQ(wren->GetStatistics().mHealth, 20);
}
}

namespace
{
// The share of the canvas rectangle's pixels that match the colour.
int CountLike(const Frame& frame, int left, int top, int right, int bottom, int r, int g, int b, int slack)
{
    int n = 0;
    for(int y = top; y < bottom; y++)
        for(int x = left; x < right; x++)
        {
            const uint8_t* p = frame.AtCanvas(x + 0.5f, y + 0.5f);
            if(p && std::abs(p[0] - r) <= slack && std::abs(p[1] - g) <= slack && std::abs(p[2] - b) <= slack) n++;
        }
    return n;
}

TEST_F(WightFightSample, TheManorsConsoleIsDrawnWithItsLines)
{
    Draw();
    // The frame: three grey pixels along the pane's left, top and bottom edges.
    EXPECT_EQ(CountLike(mFrame, 0, 400, 3, 700, 192, 192, 192, 12), 3 * 300) << "left edge";
    EXPECT_EQ(CountLike(mFrame, 100, 368, 900, 371, 192, 192, 192, 12), 3 * 800) << "top edge";
    EXPECT_EQ(CountLike(mFrame, 100, 765, 900, 768, 192, 192, 192, 12), 3 * 800) << "bottom edge";
    // Inside, the dark fill with the welcome line in light grey at the bottom,
    // and nothing written higher up yet (left of the quick-cast box at the top right).
    EXPECT_EQ(CountLike(mFrame, 3, 380, 741, 600, 0, 0, 0, 12), 738 * 220) << "empty upper console";
    EXPECT_GT(CountLike(mFrame, 3, 700, 963, 765, 204, 204, 204, 40), 100) << "the welcome line";

    // A fight adds its lines above the welcome line: more light grey lower down.
    const int before = CountLike(mFrame, 3, 600, 963, 765, 204, 204, 204, 40);
    mWight->SetRoomByName("Gatehouse");
    WaitATurn();
    Draw();
    EXPECT_GT(CountLike(mFrame, 3, 600, 963, 765, 204, 204, 204, 40), before + 100);
}
}
