// The sample's lighthouse adventure in the booted engine: its map built by
// the text level's map builder from the two floor archives the build makes
// (rooms, ways, the door, the steps between floors), the player's mark and
// the map's focus following the player, a walk through the new rooms and
// objects with the lines each command answers, the locality window's lists
// for what lies about and what is carried, and the options screen opened,
// paged and closed, with the ending the adventure unlocks; "quit" ends the
// program and "title" or "restart" goes back to the title.
#include "EngineHarness.h"

#include "Classes/World/TextLevel/TextLevOptions.h"
#include "Classes/World/TextLevel/TextLevel.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Global/Global.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using quilltest::EngineHarness;

namespace
{
class TextAdventureSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        DisplayManager::xUseHardLetterbox = true;
        mEngine.Tick(200);
        ASSERT_TRUE(mEngine.ClickMenuButton("Text Adventure")) << mEngine.Diagnostics();
        mEngine.Tick(5);
        mLevel = TextLevel::Fetch();
        ASSERT_NE(mLevel, nullptr) << mEngine.Diagnostics();
        ASSERT_TRUE(mLevel->IsConstructed()) << mEngine.Diagnostics();
        mEngine.Tick(30);
    }

    // A Lua expression's value as text, evaluated in the running game.
    std::string Eval(const std::string& expression)
    {
        LuaManager* lua = LuaManager::Fetch();
        const std::string chunk = "gsSampleTestAnswer = tostring(" + expression + ")";
        if(!lua->LoadLuaString(chunk.c_str())) return "<does not load>";
        lua->ExecuteLoadedFile();
        lua_State* L = lua->GetLuaState();
        lua_getglobal(L, "gsSampleTestAnswer");
        const char* text = lua_tostring(L, -1);
        std::string answer = text ? text : "<nil>";
        lua_pop(L, 1);
        return answer;
    }
    void Run(const std::string& code)
    {
        LuaManager* lua = LuaManager::Fetch();
        ASSERT_TRUE(lua->LoadLuaString(code.c_str())) << code;
        lua->ExecuteLoadedFile();
    }

    // Types a command and lets its answer play out; the answer's lines after
    // the command's echo, oldest first, joined by blanks (a wrapped line
    // reads as one).
    std::string Say(const std::string& command)
    {
        mLevel->RunCommand(command.c_str());
        mEngine.Tick(90);
        std::vector<std::string> lines;
        for(const TextLogLine& line : mLevel->GetLog()) lines.insert(lines.begin(), line.mText);
        std::string answer;
        for(size_t i = lines.size(); i-- > 0;)
        {
            if(lines[i] != "> " + command) continue;
            for(size_t k = i + 1; k < lines.size(); k++) answer += (answer.empty() ? "" : " ") + lines[k];
            break;
        }
        return answer;
    }

    // The rows of the locality window, as it lists them.
    std::vector<std::string> LocalityRows()
    {
        std::vector<std::string> rows;
        TextLevelLocality& locality = mLevel->GetLocality();
        for(int r = 0; LocalityCategory* entry = locality.GetNthCategory(r); r++) rows.push_back(entry->mName);
        return rows;
    }

    // The room the player's mark is in, or empty.
    std::string MarkedRoom()
    {
        TextLevelWorld* world = mLevel->GetWorld();
        std::string found;
        for(int i = 0; AutomapPack* room = world->GetRoom(i); i++)
            if(room->GetIndicator("Player")) found += (found.empty() ? "" : ",") + std::string(room->mName);
        return found;
    }
    bool Explored(const char* name)
    {
        AutomapPack* room = mLevel->GetWorld()->FindRoomByName(name);
        return room && room->mIsExplored;
    }
    bool Visible(const char* name)
    {
        AutomapPack* room = mLevel->GetWorld()->FindRoomByName(name);
        return room && room->mIsVisible;
    }

    void ClickBox(const TwoDimensionReal& box)
    {
        ASSERT_TRUE(mEngine.ClickCanvas(box.mLft + 10.0f, box.mTop + 10.0f));
        mEngine.Tick(2);
    }

    EngineHarness mEngine{"sample"};
    TextLevel* mLevel = nullptr;
};
} // namespace

TEST_F(TextAdventureSample, TheMapBuilderReadsBothFloorArchivesIntoOneGrid)
{
    EXPECT_EQ(Eval("TL_GetProperty('Map Lft Extent') .. ',' .. TL_GetProperty('Map Top Extent') .. ',' .. "
                   "TL_GetProperty('Map Rgt Extent') .. ',' .. TL_GetProperty('Map Bot Extent') .. ',' .. "
                   "TL_GetProperty('Map ZLo Extent') .. ',' .. TL_GetProperty('Map ZHi Extent')"),
              "2,2,3,4,0,1");
    struct Cell
    {
        int x, y, z;
        const char* name;
        const char* identity;
        const char* ways; // connectivity letters
        const char* open; // sides seen through
    };
    const std::vector<Cell> cells = {
        {2, 2, 0, "Lamp Room", "Tower", "S", "S"}, {2, 3, 0, "Stairs", "Tower", "NS", "NS"},
        {2, 4, 0, "Hall", "Ground", "NED", "N"}, // the yard door connects but hides; steps down
        {3, 4, 0, "Yard", "Outside", "W", ""},     {2, 4, 1, "Cellar", "Below", "U", ""}, // walled all round, steps up
    };
    for(const Cell& c : cells)
    {
        const std::string at = std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z);
        EXPECT_EQ(Eval("TL_GetProperty('Room Exists At', " + at + ")"), "true") << at;
        EXPECT_EQ(Eval("TL_GetProperty('Room Name At', " + at + ")"), c.name) << at;
        EXPECT_EQ(Eval("TL_GetProperty('Room Identity At', " + at + ")"), c.identity) << at;
        EXPECT_EQ(Eval("TL_GetProperty('Room Connectivity At', " + at + ")"), c.ways) << at;
        EXPECT_EQ(Eval("TL_GetProperty('Room Openess At', " + at + ")"), c.open) << at;
    }
    for(const char* at : {"3, 3, 0", "3, 4, 1", "2, 5, 0", "2, 4, 2"})
        EXPECT_EQ(Eval(std::string("TL_GetProperty('Room Exists At', ") + at + ")"), "false") << at;
    // The door object belongs to the hall: east, closed, an ordinary lock.
    EXPECT_EQ(Eval("TL_GetProperty('Room Door At', 2, 4, 0, 0)"), "E|C Normal");
    EXPECT_EQ(Eval("TL_GetProperty('Room Door At', 2, 4, 0, 1)"), "Null");
    EXPECT_EQ(Eval("TL_GetProperty('Room Door At', 3, 4, 0, 0)"), "Null");

    // The adventure's ways come from the grid, with its own extra words.
    struct Way
    {
        const char* room;
        const char* way;
        const char* to;
    };
    for(const Way& w : std::vector<Way>{{"Hall", "north", "Stairs"},
                                        {"Hall", "east", "Yard"},
                                        {"Hall", "down", "Cellar"},
                                        {"Hall", "south", "nil"},
                                        {"Stairs", "up", "Lamp Room"},
                                        {"Lamp Room", "down", "Stairs"},
                                        {"Yard", "west", "Hall"},
                                        {"Cellar", "up", "Hall"},
                                        {"Cellar", "north", "nil"}})
        EXPECT_EQ(Eval(std::string("gzTextRooms['") + w.room + "'].zExits['" + w.way + "']"), w.to)
            << w.room << " " << w.way;
}

TEST_F(TextAdventureSample, ThePlayersMarkAndTheMapFollowThePlayerFromRoomToRoomAndFloorToFloor)
{
    TextLevelWorld* world = mLevel->GetWorld();
    EXPECT_EQ(MarkedRoom(), "Hall");
    EXPECT_TRUE(Explored("Hall"));
    EXPECT_FALSE(Explored("Stairs"));
    EXPECT_EQ(world->GetRenderingZ(), 0);

    struct Step
    {
        const char* command;
        const char* room; // where the mark is afterwards
        int x, y, z;
    };
    const std::vector<Step> steps = {
        {"north", "Stairs", 2, 3, 0},
        {"east", "Stairs", 2, 3, 0}, // no way: the mark stays
        {"south", "Hall", 2, 4, 0},
        {"east", "Yard", 3, 4, 0},
    };
    for(const Step& s : steps)
    {
        Say(s.command);
        EXPECT_EQ(MarkedRoom(), s.room) << s.command;
        EXPECT_TRUE(Explored(s.room)) << s.command;
        EXPECT_EQ(mLevel->GetPlayerTileX(), s.x) << s.command;
        EXPECT_EQ(mLevel->GetPlayerTileY(), s.y) << s.command;
        EXPECT_EQ(world->GetRenderingZ(), s.z) << s.command;
        EXPECT_FLOAT_EQ(mLevel->GetMapFocusX(), -static_cast<float>(s.x)) << s.command;
        EXPECT_FLOAT_EQ(mLevel->GetMapFocusY(), -static_cast<float>(s.y)) << s.command;
    }
    EXPECT_FALSE(Explored("Lamp Room")) << "never entered";
    EXPECT_FALSE(Explored("Cellar"));

    // Down the trapdoor the map shows the floor below: the cellar on it,
    // greyed while it is dark (a room off the map draws nothing, which left
    // the map blank), lit once the lamp is.
    Run("gzTextVar.zTrapdoorOpen = true");
    Say("west");
    Say("down");
    EXPECT_EQ(MarkedRoom(), "Cellar");
    EXPECT_EQ(world->GetRenderingZ(), 1);
    EXPECT_EQ(mLevel->GetPlayerTileZ(), 1);
    EXPECT_TRUE(Explored("Cellar")) << "in the dark";
    EXPECT_FALSE(Visible("Cellar")) << "in the dark";
    Run("gzTextVar.zLampTaken = true gzTextVar.zLampLit = true");
    Say("look");
    EXPECT_TRUE(Explored("Cellar"));
    EXPECT_TRUE(Visible("Cellar"));
}

TEST_F(TextAdventureSample, AClickOnTheMapWalksToTheRoomBesideThePlayer)
{
    // The player's cell is centred in the map window (486, 201.5), a cell
    // 64 pixels each way.
    struct Click
    {
        float x, y;
        const char* room;
    };
    const std::vector<Click> clicks = {
        {486.0f, 137.0f, "Stairs"}, // the cell above: north
        {486.0f, 265.0f, "Hall"},   // and back south
        {550.0f, 201.0f, "Yard"},   // east, through the door
        {550.0f, 201.0f, "Yard"},   // east of the yard: no room there
        {422.0f, 201.0f, "Hall"},   // west
    };
    for(const Click& c : clicks)
    {
        ASSERT_TRUE(mEngine.ClickCanvas(c.x, c.y));
        mEngine.Tick(60);
        EXPECT_EQ(MarkedRoom(), c.room) << c.x << "," << c.y;
    }
}

TEST_F(TextAdventureSample, TheNewRoomsAndObjectsAnswerEachCommand)
{
    struct Case
    {
        const char* command;
        const char* answer;
    };
    const std::vector<Case> walk = {
        {"down", "The trapdoor is locked fast."},
        {"use key", "You have no key."},
        {"take key", "There is no key here to take."},
        {"examine trapdoor", "A heavy trapdoor in the floor, held shut by an iron padlock."},
        {"east", "You go east. [Yard] A wet yard. Waves break on the rocks below. The hall is back to the west."},
        {"examine key", "A rusty iron key, wedged between the rocks."},
        {"take the key", "You work the rusty key free of the rocks."},
        {"take key", "There is no key here to take."},
        {"use key", "There is nothing here the key fits."},
        {"west",
         "You go west. [Hall] A round hall at the foot of the tower. Stairs wind up to the north; a door leads east "
         "to the yard. A trapdoor is set in the floor."},
        {"use the key on the trapdoor",
         "The padlock falls open. You lift the trapdoor; steps lead down into the dark."},
        {"use key", "The trapdoor is already open."},
        {"examine trapdoor", "The trapdoor stands open; steps lead down."},
        {"down", "You go down. [Cellar] It is pitch dark. Water drips somewhere; the steps lead back up."},
        {"take oil", "There is no oil here to take."},
        {"examine shelves", "You see no shelves here."},
        {"use lamp", "You have no lamp."},
        {"up",
         "You go up. [Hall] A round hall at the foot of the tower. Stairs wind up to the north; a door leads east "
         "to the yard. A trapdoor is set in the floor."},
        {"north", "You go north. [Stairs] A narrow stair. The lamp room is above; the hall is back to the south."},
        {"up", "You go up. [Lamp Room] The lamp room. The great lens is dark. A small brass lamp sits on the sill."},
        {"use oil", "You have no oil."},
        {"take lamp", "You take the brass lamp. It is still warm."},
        {"down", "You go down. [Stairs] A narrow stair. The lamp room is above; the hall is back to the south."},
        {"south",
         "You go south. [Hall] A round hall at the foot of the tower. Stairs wind up to the north; a door leads "
         "east to the yard. A trapdoor is set in the floor."},
        {"d", "You go down. [Cellar] It is pitch dark. Water drips somewhere; the steps lead back up."},
        {"light the lamp",
         "You light the brass lamp. It throws a warm circle of light. [Cellar] A low cellar of wet stone "
         "under the hall. Shelves line the walls; steps lead back up. A can of oil stands on one of them."},
        {"use lamp", "The lamp is already lit."},
        {"examine shelves", "Rough shelves, sagging with old rope and empty jars."},
        {"use oil", "You have no oil."},
        {"take oil", "You take the can of lamp oil."},
        {"use oil", "There is nothing here to fill with oil."},
        {"look", "[Cellar] A low cellar of wet stone under the hall. Shelves line the walls; steps lead back up."},
        {"inventory", "You carry: rusty key, brass lamp, can of oil."},
        {"u",
         "You go up. [Hall] A round hall at the foot of the tower. Stairs wind up to the north; a door leads east to "
         "the yard. A trapdoor is set in the floor."},
        {"n", "You go north. [Stairs] A narrow stair. The lamp room is above; the hall is back to the south."},
        {"n", "You go north. [Lamp Room] The lamp room. The great lens is dark. The sill is empty."},
        {"use the oil on the lens",
         "You fill the great lamp's reservoir and light its wick. The lens turns, and its beam "
         "sweeps the sea. Far out, a ship turns toward the light. An ending is unlocked: type "
         "options and open Endings to see it again."},
        {"use oil", "The great light already burns."},
        {"look", "[Lamp Room] The lamp room. The great lens turns, and its beam sweeps the sea."},
    };
    for(const Case& c : walk) EXPECT_EQ(Say(c.command), c.answer) << c.command;

    // The ending is kept in the game's options and written to its script.
    OptionsManager* options = OptionsManager::Fetch();
    EXPECT_EQ(options->GetOptionI("Loomgrave Endings"), 1);
    EXPECT_NE(mEngine.ReadFile("Config_TextAdventure.lua").find("\"Loomgrave Endings\""), std::string::npos)
        << mEngine.ReadFile("Config_TextAdventure.lua");
}

TEST_F(TextAdventureSample, TheLocalityWindowListsWhatLiesAboutAndWhatIsCarried)
{
    EXPECT_EQ(LocalityRows(), (std::vector<std::string>{"Exits", "east", "north", "Objects", "door", "trapdoor"}));
    Run("gzTextVar.zTrapdoorOpen = true");
    Say("look");
    EXPECT_EQ(LocalityRows(),
              (std::vector<std::string>{"Exits", "down", "east", "north", "Objects", "door", "trapdoor"}));
    Say("down");
    EXPECT_EQ(LocalityRows(), (std::vector<std::string>{"Exits", "up", "Objects"})) << "nothing seen in the dark";
    Say("up");
    Say("north");
    Say("north");
    EXPECT_EQ(LocalityRows(), (std::vector<std::string>{"Exits", "down", "south", "Objects", "lamp", "lens"}));

    // The lamp is clicked: its popup takes it; it is then listed as carried,
    // and its popup there lights it. Each row clicked offers these lines, and
    // the second is clicked.
    const TwoDimensionReal& window = mLevel->GetLocality().GetWindow();
    const float line = mLevel->GetLocality().LineHeight();
    ASSERT_GT(line, 0.0f);
    struct Click
    {
        int row;
        std::vector<std::string> offered;
        const char* flag;              // set by the second line's command
        std::vector<std::string> rows; // the window's rows afterwards
    };
    const std::vector<Click> clicks = {
        {4,
         {"Examine the lamp", "Take the lamp"},
         "zLampTaken",
         {"Exits", "down", "south", "Objects", "lens", "Carried", "lamp"}},
        {6,
         {"Examine the lamp", "Use the lamp"},
         "zLampLit",
         {"Exits", "down", "south", "Objects", "lens", "Carried", "lamp"}},
    };
    for(const Click& c : clicks)
    {
        ASSERT_TRUE(mEngine.ClickCanvas(window.mLft + 30.0f, window.mTop + (static_cast<float>(c.row) + 0.5f) * line));
        ASSERT_TRUE(mLevel->GetLocality().IsPopupOpen()) << "row " << c.row;
        std::vector<std::string> offered;
        for(const auto& command : mLevel->GetLocality().GetPopupCommands()) offered.push_back(command.mDisplay);
        EXPECT_EQ(offered, c.offered);
        const TwoDimensionReal popup = mLevel->GetLocality().GetPopupWindow();
        ASSERT_TRUE(mEngine.ClickCanvas(popup.mLft + 10.0f, popup.mTop + 1.5f * line));
        mEngine.Tick(60);
        EXPECT_EQ(Eval(std::string("gzTextVar.") + c.flag), "true") << c.flag;
        EXPECT_EQ(LocalityRows(), c.rows) << c.flag;
    }
}

TEST_F(TextAdventureSample, TheOptionsScreenOpensFromTheAdventureAndShowsTheEndingItUnlocks)
{
    TextLevOptions* screen = mLevel->GetOptionsScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsActive());
    // The gear at the map's top left opens it too; Cancel closes it.
    ASSERT_TRUE(mEngine.ClickCanvas(27.0f, 25.0f));
    EXPECT_TRUE(screen->IsActive()) << "the gear";
    ClickBox(screen->GetCancelBox());
    EXPECT_FALSE(screen->IsActive());
    mEngine.Tick(40);

    mLevel->RunCommand("options");
    mEngine.Tick(40);
    EXPECT_TRUE(screen->IsActive()) << mEngine.Diagnostics();
    // Nothing unlocked yet: the endings page's first row is locked and a
    // click on it leaves the screen open.
    ClickBox(screen->GetEndingsBox());
    ASSERT_TRUE(screen->IsEndingsPage());
    EXPECT_STREQ(screen->GetEnding(0).mName, "Ending Locked");
    ClickBox(screen->GetEnding(0).mBox);
    EXPECT_TRUE(screen->IsActive());
    ClickBox(screen->GetBackBox());
    EXPECT_FALSE(screen->IsEndingsPage());
    ClickBox(screen->GetCancelBox());
    EXPECT_FALSE(screen->IsActive());
    mEngine.Tick(40);
    EXPECT_EQ(mLevel->GetLog().front().mText, "You stop to think about how the game is played.");

    // The great light lit unlocks the first ending; picking it there tells it again.
    Run("gzTextVar.sRoom = 'Lamp Room' gzTextVar.zOilTaken = true table.insert(gzTextVar.zInventory, 'can of oil')");
    Say("use oil");
    Say("options");
    ASSERT_TRUE(screen->IsActive());
    ClickBox(screen->GetEndingsBox());
    EXPECT_STREQ(screen->GetEnding(0).mName, "Ending 1: Plaything");
    EXPECT_STREQ(screen->GetEnding(1).mName, "Ending Locked");
    ClickBox(screen->GetEnding(0).mBox);
    EXPECT_FALSE(screen->IsActive());
    mEngine.Tick(60);
    std::vector<std::string> lines;
    for(const TextLogLine& l : mLevel->GetLog()) lines.insert(lines.begin(), l.mText);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::count(lines.end() - 4, lines.end(), std::string("[The light of the old lighthouse]")), 1);
    EXPECT_NE(mEngine.Diagnostics().find("Sample game: the text adventure told ending 1 again."), std::string::npos);

    // Back to Title Screen asks first, then runs the adventure's way back.
    Say("options");
    ClickBox(screen->GetRow(8).mBox);
    ClickBox(screen->GetYesBox());
    mEngine.Tick(10);
    EXPECT_NE(mEngine.Diagnostics().find("Sample game: the text adventure went back to the title from its options."),
              std::string::npos);
    EXPECT_EQ(TextLevel::Fetch(), nullptr) << "the title is back";
}

TEST_F(TextAdventureSample, TheNavigationPadLightsLookWaitAndTheOpenWaysOut)
{
    // Bits: look 1, north 2, up 4, west 8, wait 16, east 32, south 128, down 256.
    struct Case
    {
        const char* command;
        int flags;
    };
    const std::vector<Case> cases = {
        {"look", 1 + 16 + 2 + 32},       // the hall; the trapdoor is locked
        {"north", 1 + 16 + 2 + 4 + 128}, // the stairs: north is also up
        {"north", 1 + 16 + 128 + 256},   // the lamp room: south is also down
        {"south", 1 + 16 + 2 + 4 + 128}, {"south", 1 + 16 + 2 + 32}, {"east", 1 + 16 + 8}, // the yard
    };
    EXPECT_EQ(mLevel->GetNavFlags(), 1 + 16 + 2 + 32) << "as the adventure opens";
    for(const Case& c : cases)
    {
        Say(c.command);
        EXPECT_EQ(mLevel->GetNavFlags(), c.flags) << c.command;
    }
    Run("gzTextVar.zTrapdoorOpen = true");
    Say("west");
    EXPECT_EQ(mLevel->GetNavFlags(), 1 + 16 + 2 + 32 + 256) << "the trapdoor open";
    Say("down");
    EXPECT_EQ(mLevel->GetNavFlags(), 1 + 16 + 4) << "the cellar";
}

TEST_F(TextAdventureSample, ALoadedGameShowsOnlyTheRoomsItHadSeenWithTheMarkWhereItWas)
{
    Say("take lamp"); // nothing here: the state stays as it began
    Say("east");
    Say("take key");
    EXPECT_EQ(Say("save"), "Saved.");
    Say("west");
    Say("north");
    Say("north");
    ASSERT_TRUE(Explored("Lamp Room"));
    EXPECT_EQ(Say("load"), "Loaded. [Yard] A wet yard. Waves break on the rocks below. The hall is back to the west.");
    EXPECT_EQ(MarkedRoom(), "Yard");
    EXPECT_TRUE(Explored("Hall"));
    EXPECT_TRUE(Explored("Yard"));
    EXPECT_FALSE(Explored("Stairs"));
    EXPECT_FALSE(Explored("Lamp Room"));
    EXPECT_EQ(Eval("gzTextVar.zKeyTaken"), "true");
    EXPECT_EQ(Eval("#gzTextVar.zInventory"), "1");
}

// "quit" ends the program, as the options screen's Exit Game does; "title"
// and "restart" go back to the title, as its Back to Title Screen does.
TEST_F(TextAdventureSample, QuitEndsTheProgramAndTitleOrRestartGoBackToTheTitle)
{
    struct Case
    {
        const char* mCommand;
        uint8_t mQuit;
        bool mBackToTitle;
    } cases[] = {{"quit", 1, false}, {"title", 0, true}, {"restart", 0, true}, {"look", 0, false}};
    Global* global = Global::Shared();
    MapManager* maps = MapManager::Fetch();
    ASSERT_NE(maps, nullptr);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mCommand);
        global->mQuit = 0;
        maps->mBackToTitle = false;
        mLevel->RunCommand(c.mCommand);
        EXPECT_EQ(global->mQuit, c.mQuit);
        EXPECT_EQ(maps->mBackToTitle, c.mBackToTitle);
    }
    global->mQuit = 0;
    maps->mBackToTitle = false;
}
