// The adventure save: each section and the whole file written by the engine
// and read back, the note rewrite, and hostile saves.
#include "SaveFixture.h"

#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/SysVar.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Classes/AdvCombat/AdvCombat.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using quilltest::ReadWholeFile;
using quilltest::SaveFixture;
using quilltest::StderrCapture;

namespace
{
// Drives the save manager through its public calls and compares both the bytes it writes and the
// state it restores. The usual path is FillState, build or save a file, ScrambleState, LoadFrom,
// then ExpectFilledState, so a value that merely stayed in memory cannot pass for one that was
// loaded. Other tests cut, patch or rename parts of an engine-built save and expect a refusal with
// a message on stderr. Inventory, dialogue and variables are the live objects behind the fixture,
// while the list of defeated enemies is reached through static calls and so is shared by every
// AdventureLevel object.
class AdventureSaveTest : public ::testing::Test
{
protected:
    AdventureInventory* Inventory() { return fx.maps->GetAdventureInventory(); }
    WorldDialogue* Dialogue() { return fx.maps->GetWorldDialogue(); }

    // A game state with something in every section.
    void FillState()
    {
        // The name is 17 characters long, and the byte offsets in the layout and note tests are
        // worked out from that length.
        fx.saves->SetSavegameName("Camp by the river");
        Inventory()->SetItemIDCounter(4242);
        Inventory()->SetPlatina(1350);
        // The larger counts need more than 16 bits.
        for(int i = 0; i < AdventureInventory::cxAdamantiteKinds; i++) Inventory()->SetAdamantite(i, i * 20000 + 2);
        Dialogue()->SetTopicLevel("Weather", 2);
        Dialogue()->SetTopicNPCLevel("Weather", "Miller", 3);
        Dialogue()->SetTopicNPCLevel("Weather", "Smith", 1);
        // Level 0 is a real entry: the topic must be saved and counted although its level looks
        // like an unset one.
        Dialogue()->SetTopicLevel("Rumours", 0);
        fx.SetVar("Root/Variables/Story/Chapter/iChapter", 3.0f);
        fx.SetVar("Root/Variables/Story/Chapter/sLastTown", "Harrowfield");
    }

    // Changes everything FillState set, so a load has to restore it.
    void ScrambleState()
    {
        fx.saves->SetSavegameName("other");
        Inventory()->SetItemIDCounter(1);
        Inventory()->SetPlatina(1);
        for(int i = 0; i < AdventureInventory::cxAdamantiteKinds; i++) Inventory()->SetAdamantite(i, 99);
        // Stray replaces the saved topics, so a load has to add Weather and Rumours again. It also
        // shows that loading merges into the topic list instead of emptying it first.
        Dialogue()->ClearTopics();
        Dialogue()->SetTopicLevel("Stray", 7);
        // Var gives null for a variable that does not exist, so FillState must have run before
        // this line.
        fx.Var("Root/Variables/Story/Chapter/iChapter")->mValue = 0.0f;
        ResetString(fx.Var("Root/Variables/Story/Chapter/sLastTown")->mText, "x");
    }

    // Holds only after ScrambleState and a load, not straight after FillState: the third topic,
    // Stray, comes from the scramble.
    void ExpectFilledState()
    {
        EXPECT_STREQ(fx.saves->GetSavegameName(), "Camp by the river");
        EXPECT_EQ(Inventory()->GetItemIDCounter(), 4242u);
        EXPECT_EQ(Inventory()->GetPlatina(), 1350);
        for(int i = 0; i < AdventureInventory::cxAdamantiteKinds; i++)
            EXPECT_EQ(Inventory()->GetAdamantite(i), i * 20000 + 2);
        EXPECT_EQ(Dialogue()->GetTopicsTotal(), 3) << "the two saved topics and the one the save does not list";
        EXPECT_EQ(Dialogue()->GetTopicLevel("Weather"), 2);
        EXPECT_EQ(Dialogue()->GetTopicNPCLevel("Weather", "Miller"), 3);
        EXPECT_EQ(Dialogue()->GetTopicNPCLevel("Weather", "Smith"), 1);
        EXPECT_EQ(Dialogue()->GetTopicLevel("Rumours"), 0);
        EXPECT_EQ(Dialogue()->GetTopicLevel("Stray"), 7) << "a topic the save does not list keeps its level";
        EXPECT_FLOAT_EQ(fx.Var("Root/Variables/Story/Chapter/iChapter")->mValue, 3.0f);
        EXPECT_STREQ(fx.Var("Root/Variables/Story/Chapter/sLastTown")->mText, "Harrowfield");
    }

    // An engine-built save whose MAP_ section names a map (the engine writes
    // "NOLEVEL" while no adventure level runs, so the section is the level's own writer's).
    std::string SaveWithMap(const char* mapName, const char* version = "v101")
    {
        // Any version other than "v100" is counted as having two-byte string lengths.
        AmberAutoBuffer buffer;
        fx.saves->BuildAdventureSave(&buffer, version);
        // Takes the string NOLEVEL with its length prefix off the end, 2 + 7 = 9 bytes for v101
        // and 1 + 7 = 8 for v100. The MAP_ tag stays, so the level's own output lands directly
        // behind it.
        buffer.RemoveBytes((strcmp(version, "v100") == 0 ? 1 : 2) + 7);
        AdventureLevel level;
        level.SetName(mapName);
        // Writes the map name first, then the depth, the count and the names of the enemies
        // defeated so far, so calls to KillSpawnedEnemy made before this one end up in the save.
        level.WriteToBuffer(&buffer);
        return SaveFixture::Bytes(buffer);
    }

    // GoogleTest builds a new test object for each test, so each one starts with its own fixture.
    SaveFixture fx;
};

// ---- Sections ------------------------------------------------------------------------------------
struct VersionCase
{
    // Serves both as the version text handed to BuildAdventureSave and as the trace label.
    const char* mName;
    // True when string lengths take one byte instead of two; offsets into a save shift by one
    // accordingly.
    bool mOneByte;
};
const VersionCase kVersions[] = {{"v101", false}, {"v100", true}};

TEST_F(AdventureSaveTest, SectionsRoundTripInBothStringWidths)
{
    FillState();
    // Defeats go into the shared list, not into a level object, so the level created further down
    // writes them without being told of them.
    AdventureLevel::KillSpawnedEnemy("Bandit A");
    AdventureLevel::KillSpawnedEnemy("Wolf 12");
    for(const VersionCase& version : kVersions)
    {
        SCOPED_TRACE(version.mName);
        AmberAutoBuffer buffer;
        // The sections carry no version of their own, so the writer here and the reader below must
        // be set to the same width by hand.
        buffer.Set8BitsForStringLengths(version.mOneByte);
        Inventory()->WriteToBuffer(&buffer);
        Dialogue()->WriteToBuffer(&buffer);
        AdventureLevel level;
        level.SetName("Harrowfield Square");
        level.WriteToBuffer(&buffer);
        // An end marker: a section that reads too little or too much leaves the file position off,
        // and the header check after the last section fails.
        buffer.AppendStringWithoutNull("END!");
        SaveFixture::WriteBytes(fx.Root() + "/sections.bin", SaveFixture::Bytes(buffer));

        // Fresh objects, so whatever they hold afterwards came from the file. This is also why
        // only two topics are expected here, without Stray.
        AdventureInventory inventory;
        WorldDialogue dialogue;
        VirtualFile file((fx.Root() + "/sections.bin").c_str(), true);
        file.SetUseOneByteForStringLengths(version.mOneByte);
        ASSERT_TRUE(inventory.ReadFromFile(&file));
        ASSERT_TRUE(dialogue.ReadFromFile(&file));
        // The level writes its name but its ReadFromFile starts after it, at the depth, so the
        // name has to be consumed here first. The returned string belongs to the caller.
        char* name = file.ReadLenString();
        EXPECT_STREQ(name, "Harrowfield Square");
        free(name);
        // Without this the two names would still be in the shared list and the check would prove
        // nothing. The read fills the list again, and the second version then writes what the
        // first one read.
        AdventureLevel::ClearDestroyedEnemies();
        ASSERT_TRUE(level.ReadFromFile(&file));
        EXPECT_TRUE(CheckHeader(&file, "END!"));
        EXPECT_FALSE(file.IsPastEnd());

        EXPECT_EQ(inventory.GetPlatina(), 1350);
        EXPECT_EQ(inventory.GetItemIDCounter(), 4242u);
        // Kind 5 holds 5 * 20000 + 2 = 100002. Cut to 16 bits it would come back as 34466.
        EXPECT_EQ(inventory.GetAdamantite(5), 100002);
        EXPECT_EQ(dialogue.GetTopicNPCLevel("Weather", "Smith"), 1);
        EXPECT_EQ(dialogue.GetTopicsTotal(), 2);
        AmberLinkedList* destroyed = AdventureLevel::GetDestroyedEnemiesList();
        ASSERT_EQ(destroyed->GetListSize(), 2);
        EXPECT_STREQ(destroyed->GetNameOfElementBySlot(0), "Bandit A");
        EXPECT_STREQ(destroyed->GetNameOfElementBySlot(1), "Wolf 12");
    }
}

TEST_F(AdventureSaveTest, MapBodyWithNoDefeatsIsDepthAndZeroCount)
{
    AmberAutoBuffer buffer;
    AdventureLevel level;
    level.SetName("Cave");
    level.WriteToBuffer(&buffer);
    // Two length bytes, four letters, one depth byte and two count bytes make 9. The size is
    // passed because the text contains zero bytes, and the literal is split because "\x00Ca" would
    // be read as one longer hex escape.
    EXPECT_EQ(SaveFixture::Bytes(buffer), std::string("\x04\x00"
                                                      "Cave"
                                                      "\x00"
                                                      "\x00\x00",
                                                      9));
}

// ---- Whole file ----------------------------------------------------------------------------------
TEST_F(AdventureSaveTest, WholeSaveLoadsBackInBothVersions)
{
    for(const VersionCase& version : kVersions)
    {
        SCOPED_TRACE(version.mName);
        // On the second pass Stray is left over from the first and is saved too. The total after
        // loading is still three, as the scramble leaves just Stray at the same level.
        FillState();
        AmberAutoBuffer buffer;
        fx.saves->BuildAdventureSave(&buffer, version.mName);
        std::string path = fx.SavePath("File00.alf");
        SaveFixture::WriteBytes(path, SaveFixture::Bytes(buffer));
        ScrambleState();
        EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
        ExpectFilledState();
    }
}

TEST_F(AdventureSaveTest, SaveAdventureFileWritesTheLayoutAndTheSummaryReadsIt)
{
    FillState();
    std::string path = fx.SavePath("File07.alf");
    ASSERT_TRUE(fx.saves->SaveAdventureFile(path.c_str()));
    std::string bytes = ReadWholeFile(path);
    // 4 bytes of magic, 4 of version and 9 of tag put the note's length prefix at offset 17.
    EXPECT_EQ(bytes.substr(0, 17), "QUILv101LOADINFO_");
    EXPECT_EQ(bytes.substr(17, 2 + 17), std::string("\x11\x00"
                                                    "Camp by the river",
                                                    19));
    EXPECT_NE(bytes.find("COMBAT_INVENTORY_"), std::string::npos);
    // With no level running the file ends in the 4-byte tag, a 2-byte length and 7 letters, 13
    // bytes in all.
    EXPECT_EQ(bytes.substr(bytes.size() - 13), std::string("MAP_\x07\x00NOLEVEL", 13));

    // The pack is heap memory that the caller releases with free; a file that cannot be read as a
    // save gives null.
    LoadingPack* pack = fx.saves->GetSaveInfo(path.c_str());
    ASSERT_NE(pack, nullptr);
    EXPECT_STREQ(pack->mNote, "Camp by the river");
    EXPECT_STREQ(pack->mFileName, "File07.alf");
    EXPECT_STREQ(pack->mFullPath, path.c_str());
    EXPECT_NE(strchr(pack->mDateTime, ' '), nullptr); // date, blank, time
    EXPECT_EQ(pack->mPartyEntries[0][0], '\0');
    free(pack);

    // A path without a slash is its own file name.
    fx.lua.Dir().Write("Bare.alf", bytes);
    pack = fx.saves->GetSaveInfo("Bare.alf");
    ASSERT_NE(pack, nullptr);
    EXPECT_STREQ(pack->mFileName, "Bare.alf");
    free(pack);

    ScrambleState();
    EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
    ExpectFilledState();
}

TEST_F(AdventureSaveTest, MagicIsAcceptedInAnyCaseButTagsOnlyExactly)
{
    FillState();
    AmberAutoBuffer buffer;
    fx.saves->BuildAdventureSave(&buffer, "v101");
    std::string bytes = SaveFixture::Bytes(buffer);
    std::string path = fx.SavePath("File01.alf");

    std::string lower = bytes;
    // Replaces exactly the 8 bytes of magic and version, with the case of both flipped, so nothing
    // behind them moves.
    lower.replace(0, 8, "quilV101");
    SaveFixture::WriteBytes(path, lower);
    ScrambleState();
    EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
    ExpectFilledState();

    std::string badTag = bytes;
    // Same length as the real tag, so only the case differs. The full load and the summary must
    // both refuse it.
    badTag.replace(8, 9, "loadinfo_");
    SaveFixture::WriteBytes(path, badTag);
    EXPECT_FALSE(fx.saves->LoadFrom(path.c_str()));
    EXPECT_EQ(fx.saves->GetSaveInfo(path.c_str()), nullptr);
}

TEST_F(AdventureSaveTest, MapSectionRunsTheConstructorTwiceAndReadsTheLevelBody)
{
    // The script counts its own runs and notes how many arguments the latest one got, so the
    // checks below expect two runs, the last with one argument.
    fx.MakeMap("Forest Path", "gxRuns = (gxRuns or 0) + 1\ngxLastArgs = LM_GetNumOfArgs()\n");
    FillState();
    std::string path = fx.SavePath("File02.alf");
    SaveFixture::WriteBytes(path, SaveWithMap("Forest Path"));
    EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
    EXPECT_EQ(fx.lua.Number("gxRuns"), 2.0);
    EXPECT_EQ(fx.lua.Number("gxLastArgs"), 1.0);
}

TEST_F(AdventureSaveTest, HostileMapNamesAreRefusedBeforeAnyScriptRuns)
{
    // Evil is a working map folder outside Maps. If a name got through to it, its script would set
    // gxPwned, which reads as an empty text while unset.
    fx.lua.Dir().Write("Games/Adventure/Evil/Constructor.lua", "gxPwned = true\n");
    // A complete map folder beside Maps, reached through a link inside it.
    fx.lua.Dir().Write("Games/Adventure/Outside/Constructor.lua", "gxPwned = true\n");
    std::filesystem::create_directory_symlink(fx.Adventure() + "/Outside", fx.Adventure() + "/Maps/Linked");
    // A folder with no constructor to build the map from.
    mkdir((fx.Adventure() + "/Maps/Tricky.").c_str(), 0755);
    // The list mixes climbing paths, a backslash, an absolute path, a missing folder, an empty
    // name, a folder without a constructor and a link that leads out of Maps.
    const char* names[] = {"../Evil", "..", "Maps/../../Evil", "Sub\\Inner", "/etc",
                           "Missing", "",   "Tricky.",         "Linked"};
    for(const char* name : names)
    {
        SCOPED_TRACE(name);
        std::string path = fx.SavePath("File03.alf");
        SaveFixture::WriteBytes(path, SaveWithMap(name));
        StderrCapture capture;
        EXPECT_FALSE(fx.saves->LoadFrom(path.c_str()));
        EXPECT_NE(capture.Take().find("Load refused"), std::string::npos);
        EXPECT_EQ(fx.lua.Text("gxPwned"), "");
    }
}

TEST_F(AdventureSaveTest, AnyMapFolderInsideMapsLoadsFromASave)
{
    // The names a transition accepts: a save made on such a map loads again.
    const char* names[] = {"Map.B", "Bob's Den", "H\xc3\xb6hle", "Caves/Deep"};
    for(const char* name : names)
    {
        SCOPED_TRACE(name);
        fx.lua.Dir().Write(std::string("Games/Adventure/Maps/") + name + "/Constructor.lua",
                           "gxRuns = (gxRuns or 0) + 1\n");
        // The counter lives in the one Lua state shared by the loop, so it is reset to make each
        // map count to two by itself.
        fx.lua.Run("gxRuns = 0");
        std::string path = fx.SavePath("File03.alf");
        SaveFixture::WriteBytes(path, SaveWithMap(name));
        StderrCapture capture;
        EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
        EXPECT_EQ(capture.Take().find("Load refused"), std::string::npos);
        EXPECT_EQ(fx.lua.Number("gxRuns"), 2.0);
    }
}

TEST_F(AdventureSaveTest, NoLevelSaveLoadsUpToTheVariablesWithoutAConstructor)
{
    // The default map exists here on purpose: if a NOLEVEL save fell back to it, the counter would
    // no longer be zero.
    fx.MakeMap(SaveManager::cxDefaultMapName, "gxRuns = (gxRuns or 0) + 1\n");
    FillState();
    std::string path = fx.SavePath("File04.alf");
    ASSERT_TRUE(fx.saves->SaveAdventureFile(path.c_str()));
    ScrambleState();
    EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
    ExpectFilledState();
    EXPECT_EQ(fx.lua.Number("gxRuns"), 0.0);

    // Without a MAP_ section the default map loads.
    std::string bytes = ReadWholeFile(path);
    // Cuts the 13 bytes of the MAP_ section, tag included, so the file ends cleanly after the
    // section before it.
    SaveFixture::WriteBytes(path, bytes.substr(0, bytes.size() - 13));
    EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
    EXPECT_EQ(fx.lua.Number("gxRuns"), 2.0);
}

TEST_F(AdventureSaveTest, EveryTruncationOfASaveIsRefusedWithoutACrash)
{
    // Only this map is created. The cut just before MAP_ would ask for the default map, and is
    // refused as well.
    fx.MakeMap("Forest Path", "gxRuns = (gxRuns or 0) + 1\n");
    FillState();
    AdventureLevel::KillSpawnedEnemy("Bandit A");
    std::string bytes = SaveWithMap("Forest Path");
    std::string path = fx.SavePath("File05.alf");
    // The level body after the map name (depth, count, one name) is the level's
    // to read; with no adventure level running it is not read at all.
    size_t nameEnd = bytes.size() - (1 + 2 + 2 + strlen("Bandit A"));
    StderrCapture capture;
    for(size_t length = 0; length < bytes.size(); length++)
    {
        SaveFixture::WriteBytes(path, bytes.substr(0, length));
        EXPECT_EQ(fx.saves->LoadFrom(path.c_str()), length >= nameEnd) << length;
        // The summary may or may not succeed on a cut file; only its survival is tested, and free
        // accepts null.
        free(fx.saves->GetSaveInfo(path.c_str()));
    }
    capture.Take();
}

TEST_F(AdventureSaveTest, HugeCountsAreRefused)
{
    FillState();
    AmberAutoBuffer buffer;
    fx.saves->BuildAdventureSave(&buffer, "v101");
    std::string bytes = SaveFixture::Bytes(buffer);
    // The inventory's item count follows its 20 fixed bytes; the topic count follows "TOPICS_".
    size_t items = bytes.find("INVENTORY_") + 10 + 20;
    size_t topics = bytes.find("TOPICS_") + 7;
    for(size_t offset : {items, items + 4, topics})
    {
        std::string hostile = bytes;
        // Little-endian 2147483647, the largest signed 32-bit value, so it is not caught by a mere
        // check for negative counts. Each round starts from an intact copy and so has one bad
        // field.
        hostile.replace(offset, 4, "\xff\xff\xff\x7f", 4);
        std::string path = fx.SavePath("File06.alf");
        SaveFixture::WriteBytes(path, hostile);
        StderrCapture capture;
        EXPECT_FALSE(fx.saves->LoadFrom(path.c_str()));
        EXPECT_NE(capture.Take().find("does not fit"), std::string::npos);
    }
}

// ---- Note rewrite --------------------------------------------------------------------------------
TEST_F(AdventureSaveTest, RewritingTheNoteKeepsVersionAndLaterBytes)
{
    for(const VersionCase& version : kVersions)
    {
        SCOPED_TRACE(version.mName);
        FillState();
        AmberAutoBuffer buffer;
        fx.saves->BuildAdventureSave(&buffer, version.mName);
        std::string before = SaveFixture::Bytes(buffer);
        std::string path = fx.SavePath("File08.alf");
        SaveFixture::WriteBytes(path, before);

        const char* note = "A much longer note than the one before it";
        ASSERT_TRUE(fx.saves->RewriteSaveNote(path.c_str(), note));
        std::string after = ReadWholeFile(path);
        // The rewrite must keep the width of the file's own version, or a v100 file would no
        // longer parse.
        size_t prefix = version.mOneByte ? 1 : 2;
        // For v101 the old note ends at 17 + 2 + 17 = 36 and the new one at 17 + 2 + 41 = 60, so
        // everything from byte 60 on must equal the old file from byte 36 on.
        size_t oldEnd = 17 + prefix + strlen("Camp by the river");
        size_t newEnd = 17 + prefix + strlen(note);
        EXPECT_EQ(after.substr(0, 8), std::string("QUIL") + version.mName);
        EXPECT_EQ(after.substr(newEnd), before.substr(oldEnd));

        LoadingPack* pack = fx.saves->GetSaveInfo(path.c_str());
        ASSERT_NE(pack, nullptr);
        EXPECT_STREQ(pack->mNote, note);
        free(pack);
        ScrambleState();
        EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
        EXPECT_STREQ(fx.saves->GetSavegameName(), note);
        EXPECT_EQ(Inventory()->GetPlatina(), 1350);
    }
}

// ---- Safe writing --------------------------------------------------------------------------------
TEST_F(AdventureSaveTest, AFailedWriteKeepsTheOldSaveAndSaysSo)
{
    FillState();
    std::string path = fx.SavePath("File09.alf");
    ASSERT_TRUE(fx.saves->SaveAdventureFile(path.c_str()));
    std::string old = ReadWholeFile(path);
    std::string controls = ReadWholeFile(fx.SavePath("AdventureControlsSDL.lua"));
    ASSERT_FALSE(controls.empty());

    // A folder where the temporary file would go makes the write fail.
    std::string blocker = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    mkdir(blocker.c_str(), 0755);
    // Makes the refused save differ from the one on disk, so an overwritten file would show in the
    // comparison.
    fx.saves->SetSavegameName("Changed");
    StderrCapture capture;
    EXPECT_FALSE(fx.saves->SaveAdventureFile(path.c_str()));
    EXPECT_NE(capture.Take().find("The old file is kept"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path), old);
    rmdir(blocker.c_str());
}

TEST_F(AdventureSaveTest, LuaLoadNeedsAPath)
{
    StderrCapture capture;
    // The missing argument is reported on stderr but is not a Lua error, so the script itself
    // still succeeds. The same goes for a path with no file behind it.
    EXPECT_TRUE(fx.lua.Run("Save_ExecuteAdventureLoad()"));
    EXPECT_NE(capture.Take().find("Save_ExecuteAdventureLoad"), std::string::npos);
    EXPECT_TRUE(fx.lua.Run("Save_ExecuteAdventureLoad('Saves/NoSuchFile.alf')"));
}
}

namespace
{
// Building a save also writes current settings into existing script variables. The two volumes are
// refreshed as a pair, only when both variables exist, while the memory cursor depends on its own
// variable alone.
TEST(AdventureSaveRefresh, VolumesAndMemoryCursorAreRefreshedOnlyWhenTheVariablesExist)
{
    SaveFixture fx;
    AudioManager::xMusicVolume = 0.25f;
    AudioManager::xSoundVolume = 0.75f;
    // Only the music variable: neither volume is written.
    fx.SetVar("Root/Variables/System/Special/fMusicVolume", 9.0f);
    fx.SetVar("Root/Variables/System/Special/iMemoryCursor", 9.0f);
    AmberAutoBuffer first;
    fx.saves->BuildAdventureSave(&first, "v101");
    EXPECT_FLOAT_EQ(fx.Var("Root/Variables/System/Special/fMusicVolume")->mValue, 9.0f);
    EXPECT_FLOAT_EQ(fx.Var("Root/Variables/System/Special/iMemoryCursor")->mValue, 1.0f);
    // The build must not create the missing variable either.
    EXPECT_EQ(fx.Var("Root/Variables/System/Special/fSoundVolume"), nullptr);

    // Completes the pair, so the second build replaces both volume values, including the music
    // value the first one left alone.
    fx.SetVar("Root/Variables/System/Special/fSoundVolume", 9.0f);
    fx.maps->GetAdventureCombat()->SetMemoryCursor(false);
    AmberAutoBuffer second;
    fx.saves->BuildAdventureSave(&second, "v101");
    EXPECT_FLOAT_EQ(fx.Var("Root/Variables/System/Special/fMusicVolume")->mValue, 0.25f);
    EXPECT_FLOAT_EQ(fx.Var("Root/Variables/System/Special/fSoundVolume")->mValue, 0.75f);
    EXPECT_FLOAT_EQ(fx.Var("Root/Variables/System/Special/iMemoryCursor")->mValue, 0.0f);
}
}
