// Dialogue topics: the menu offered at the end of a conversation with each
// topic's read state for the character, its keys and scripts, the topic rows,
// and the levels surviving a save and load (also when the menu opens before a
// script registers the loaded topics again).
#include "DialogueFixture.h"

#include "Classes/GUI/Dialogue/DialogueTopic.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"

#include "LuaCallTable.h"

#include <fstream>

namespace dialoguetest
{
namespace
{
constexpr int kLeft = 80, kRight = 79;

std::string Unknown(const char* property, int args)
{
    return std::string("WD_SetProperty: Failed, cannot resolve ") + property + " with " + std::to_string(args) +
           " args. No Script.\n";
}
}

class TopicsTest : public DialogueTest
{
protected:
    void SetUp() override
    {
        DialogueTest::SetUp();
        Lua("WD_SetProperty('Topic Directory', '" + mLua->Dir().File("Topics") + "')");
        // Each topic script of Mira records its topic and argument.
        for(const char* topic : {"Weather", "Mines", "Goodbye"})
            mLua->Dir().Write(std::string("Topics/Mira/100 ") + topic + ".lua",
                              std::string("sHeard = '") + topic +
                                  "' iArgs = LM_GetNumOfArgs() sArgument = LM_GetScriptArgument(0)\n");
    }
    // The menu as "name:Yes|No" texts.
    std::vector<std::string> Menu()
    {
        std::vector<std::string> menu;
        for(const WorldDialogue::TopicEntry& entry : mBox->GetTopicMenu())
            menu.push_back(std::string(entry.rTopic->GetDisplayName()) + (entry.mDiscussed ? ":Yes" : ":No"));
        return menu;
    }
    // A page that asks for Mira's topics once it is read and closed.
    void Conversation()
    {
        Lua("WD_SetProperty('Show') WD_SetProperty('Append', 'Mira: Ask away.')\n"
            "WD_SetProperty('Activate Topics After Dialogue', 'Mira')");
        TypeOut();
        Tick();
    }
    std::string SaveTopics()
    {
        AmberAutoBuffer buffer;
        mBox->WriteToBuffer(&buffer);
        const std::string path = mLua->Dir().File("topics.bin");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(buffer.GetRawData()), buffer.GetSize());
        return path;
    }
    bool LoadTopics(const std::string& path)
    {
        VirtualFile file(path.c_str(), true);
        file.SetUseOneByteForStringLengths(false);
        return mBox->ReadFromFile(&file);
    }
};

TEST_F(TopicsTest, TheMenuOpensAfterTheConversationWithEachTopicsReadState)
{
    Lua(R"(
        WD_SetProperty("Register Topic", "Weather", "The weather", 2)
        WD_SetProperty("Register Topic For", "Weather", "Mira", 1)
        WD_SetProperty("Register Topic", "Mines", "The mines", 1)
        WD_SetProperty("Register Topic For", "Mines", "Mira", 1)
        WD_SetProperty("Register Topic", "Secret", "A secret", -1)
        WD_SetProperty("Register Topic For", "Secret", "Mira", 0)
        WD_SetProperty("Register Topic", "Others", "Not hers", 1)
        WD_SetProperty("Register Topic For", "Others", "Tom", 0)
    )");
    Conversation();
    ASSERT_TRUE(mBox->IsTopicsMode()) << "the finished page opens the requested menu";
    EXPECT_FALSE(mBox->IsTopicsRequested());
    EXPECT_EQ(Menu(), (std::vector<std::string>{"The weather:No", "The mines:Yes", "Goodbye:Yes"}));

    // Choosing the weather runs her script with "Hello" and marks it discussed.
    Tick({kActivate});
    EXPECT_FALSE(mBox->IsTopicsMode());
    EXPECT_EQ(mLua->Text("sHeard"), "Weather");
    EXPECT_EQ(mLua->Text("sArgument"), "Hello");
    EXPECT_EQ(mLua->Number("iArgs"), 1);
    EXPECT_EQ(mBox->GetTopicNPCLevel("Weather", "Mira"), 2);
    mBox->ActivateTopicsMode("Mira");
    EXPECT_EQ(Menu(), (std::vector<std::string>{"The weather:Yes", "The mines:Yes", "Goodbye:Yes"}));

    // A new level makes it unread again; so does clearing the read flag.
    Lua("WD_SetProperty('Unlock Topic', 'Weather', 3) WD_SetProperty('Unlock Topic', 'Mines', 0)\n"
        "WD_SetProperty('Clear Topic Read', 'Mines')");
    mBox->ActivateTopicsMode("Mira");
    EXPECT_EQ(Menu(), (std::vector<std::string>{"The weather:No", "The mines:No", "Goodbye:Yes"}));
    EXPECT_EQ(mBox->GetTopicLevel("Mines"), 1) << "unlocking never lowers a level";

    // Right, then Activate on the last: the Goodbye script runs without arguments.
    Tick({kDown});
    EXPECT_EQ(mBox->GetTopicsCursor(), 2);
    Tick({kRight});
    EXPECT_EQ(mBox->GetTopicsCursor(), 2) << "Goodbye is the last entry";
    Tick({kActivate});
    EXPECT_EQ(mLua->Text("sHeard"), "Goodbye");
    EXPECT_EQ(mLua->Number("iArgs"), 0);
}

// A character counts as listed whatever level it holds: clearing the read flag
// of a level-0 topic leaves the character at -1, and the topic stays offered.
TEST_F(TopicsTest, ACharacterListedAtLevelMinusOneIsStillOffered)
{
    mBox->RegisterTopic("Weather", "The weather", 0);
    mBox->RegisterTopicFor("Weather", "Mira", 0);
    mBox->ClearTopicReadFlag("Weather");
    ASSERT_EQ(mBox->GetTopicNPCLevel("Weather", "Mira"), -1);
    mBox->ActivateTopicsMode("Mira");
    EXPECT_EQ(Menu(), (std::vector<std::string>{"The weather:No", "Goodbye:Yes"}));
    mBox->ActivateTopicsMode("Tom");
    EXPECT_EQ(Menu(), (std::vector<std::string>{"Goodbye:Yes"})) << "an unlisted character is not offered it";
}

TEST_F(TopicsTest, KeysMoveByRowsAndColumnsAndScrollTwelveEntries)
{
    for(int i = 0; i < 11; i++)
    {
        const std::string name = "T" + std::to_string(i);
        mBox->RegisterTopic(name.c_str(), name.c_str(), 1);
        mBox->RegisterTopicFor(name.c_str(), "Mira", 0);
    }
    mBox->Show();
    mBox->ActivateTopicsMode("Mira");
    ASSERT_EQ(mBox->GetTopicMenu().size(), 12u);
    struct Step
    {
        int key;
        int cursor, scroll;
    };
    const std::vector<Step> steps = {
        {kRight, 1, 0}, {kRight, 1, 0}, {kLeft, 0, 0}, {kLeft, 0, 0},    {kUp, 0, 0},    {kDown, 2, 0},
        {kDown, 4, 0},  {kDown, 6, 2},  {kDown, 8, 2}, {kDown, 10, 2},   {kDown, 10, 2}, {kUp, 8, 2},
        {kUp, 6, 2},    {kUp, 4, 0},    {kUp, 2, 0},   {kCancel, 11, 2},
    };
    for(size_t i = 0; i < steps.size(); i++)
    {
        Tick({steps[i].key});
        EXPECT_EQ(mBox->GetTopicsCursor(), steps[i].cursor) << "step " << i;
        EXPECT_EQ(mBox->GetTopicsScroll(), steps[i].scroll) << "step " << i;
    }
}

TEST_F(TopicsTest, LevelsSurviveASaveAndTheMenuBeforeTheScriptsRegisterAgain)
{
    mBox->RegisterTopic("Weather", "The weather", 2);
    mBox->RegisterTopicFor("Weather", "Mira", 2);
    mBox->RegisterTopic("Mines", "The mines", 3);
    mBox->RegisterTopicFor("Mines", "Mira", 1);
    const std::string path = SaveTopics();

    // A fresh session: nothing registered yet, the save is loaded, and the
    // menu opens before any script registers the topics.
    mBox->WipeTopicData();
    ASSERT_TRUE(LoadTopics(path));
    EXPECT_EQ(mBox->GetTopicsTotal(), 2);
    EXPECT_EQ(mBox->GetTopic("Weather")->GetDisplayName(), nullptr);
    EXPECT_TRUE(mLua->RunPrinting("bRead = WD_GetProperty('Is Topic Read', 'Mines')").empty());
    Lua("assert(bRead == true)");
    mBox->ActivateTopicsMode("Mira");
    EXPECT_EQ(Menu(), (std::vector<std::string>{"Goodbye:Yes"})) << "nameless topics are not offered";
    EXPECT_EQ(mBox->GetTopicsTotal(), 2) << "but they stay, with their levels";
    EXPECT_EQ(mBox->GetTopicLevel("Mines"), 3);

    // The scripts register them as at the start of a game: the loaded levels hold.
    mBox->RegisterTopic("Weather", "The weather", 1);
    mBox->RegisterTopicFor("Weather", "Mira", 0);
    mBox->RegisterTopic("Mines", "The mines", 1);
    mBox->RegisterTopicFor("Mines", "Mira", 0);
    mBox->ActivateTopicsMode("Mira");
    EXPECT_EQ(Menu(), (std::vector<std::string>{"The weather:Yes", "The mines:No", "Goodbye:Yes"}));
    EXPECT_EQ(mBox->GetTopicNPCLevel("Mines", "Mira"), 1);

    // Loading again keeps the shown names the scripts gave.
    ASSERT_TRUE(LoadTopics(path));
    EXPECT_STREQ(mBox->GetTopic("Mines")->GetDisplayName(), "The mines");
}

// A save is laid over the topics there are: what it lists takes its stored
// levels, what it does not list keeps its own.
TEST_F(TopicsTest, LoadingKeepsTheTopicsAndCharactersTheSaveDoesNotList)
{
    mBox->RegisterTopic("Weather", "The weather", 2);
    mBox->RegisterTopicFor("Weather", "Mira", 2);
    const std::string path = SaveTopics();

    mBox->SetTopicLevel("Weather", 5);
    mBox->RegisterTopicFor("Weather", "Oren", 4);
    mBox->RegisterTopic("Mines", "The mines", 3);
    mBox->RegisterTopicFor("Mines", "Mira", 1);
    ASSERT_TRUE(LoadTopics(path));
    EXPECT_EQ(mBox->GetTopicsTotal(), 2);
    EXPECT_EQ(mBox->GetTopicLevel("Weather"), 2) << "the stored level";
    EXPECT_EQ(mBox->GetTopicNPCLevel("Weather", "Mira"), 2);
    EXPECT_EQ(mBox->GetTopicNPCLevel("Weather", "Oren"), 4) << "a character the save does not name";
    EXPECT_STREQ(mBox->GetTopic("Weather")->GetDisplayName(), "The weather");
    EXPECT_EQ(mBox->GetTopicLevel("Mines"), 3) << "a topic the save does not list";
    EXPECT_EQ(mBox->GetTopicNPCLevel("Mines", "Mira"), 1);
    EXPECT_STREQ(mBox->GetTopic("Mines")->GetDisplayName(), "The mines");
}

TEST_F(TopicsTest, RowsTakeTheirCountsAndIgnoreTextsThatAreNotStrings)
{
    quilltest::ExpectLuaCalls(
        mLua->L(),
        {
            {"WD_SetProperty('Register Topic', 'A', 'Shown')", Unknown("Register Topic", 3), 0},
            {"WD_SetProperty('Register Topic For', 'A', 'Mira')", Unknown("Register Topic For", 3), 0},
            {"WD_SetProperty('Unlock Topic', 'A')", Unknown("Unlock Topic", 2), 0},
            {"WD_SetProperty('Clear Topic Read')", Unknown("Clear Topic Read", 1), 0},
            {"WD_SetProperty('Activate Topics After Dialogue')", Unknown("Activate Topics After Dialogue", 1), 0},
            {"WD_SetProperty('Register Topic', 12, 'Shown', 1)", "", 0},
            {"WD_SetProperty('Register Topic', 'A', {}, 1)", "", 0},
            {"WD_SetProperty('Register Topic', 'B', 'Bee', 2)", "", 0},
            {"WD_SetProperty('Register Topic For', 'B', 5, 1)", "", 0},
            {"WD_SetProperty('Activate Topics After Dialogue', 7)", "", 0},
            {"WD_GetProperty('Is Topic Read', 'B')", "", 1},
            {"WD_GetProperty('Is Topic Read')",
             "WD_GetProperty: Failed, cannot resolve Is Topic Read with 1 args. No Script.\n", 0},
        });
    EXPECT_EQ(mBox->GetTopicsTotal(), 1);
    EXPECT_TRUE(mBox->GetTopic("B")->GetNPCList().empty());
    EXPECT_FALSE(mBox->IsTopicsRequested());

    Lua("WD_SetProperty('Activate Topics After Dialogue', 'Mira', 'Farewell')");
    EXPECT_TRUE(mBox->IsTopicsRequested());
    EXPECT_STREQ(mBox->GetGoodbyeTopic()->GetDisplayName(), "Farewell");
    Lua("WD_SetProperty('Activate Topics After Dialogue', 'null')");
    EXPECT_FALSE(mBox->IsTopicsRequested()) << "\"Null\" in any case cancels the request";
}

TEST_F(TopicsTest, ATooLongScriptPathRunsNothingAndClosesTheMenu)
{
    EXPECT_EQ(WorldDialogue::BuildTopicScriptPath("Mira", "Weather"),
              mLua->Dir().File("Topics") + "/Mira/100 Weather.lua");
    // Folder, character and name together take 256 characters.
    const std::string folder(256 - std::string("/Mira/100 Goodbye.lua").size(), 'f');
    WorldDialogue::xTopicsDirectory = folder;
    mBox->Show();
    mBox->ActivateTopicsMode("Mira");
    Lua("sHeard = 'nothing'");
    Tick({kActivate});
    EXPECT_FALSE(mBox->IsTopicsMode());
    EXPECT_EQ(mLua->Text("sHeard"), "nothing");
    EXPECT_EQ(WorldDialogue::BuildTopicScriptPath("Mira", "Goodbye"), "");
    WorldDialogue::xTopicsDirectory = folder.substr(1);
    EXPECT_EQ(WorldDialogue::BuildTopicScriptPath("Mira", "Goodbye").size(), 255u) << "255 characters are allowed";
}

} // namespace dialoguetest
