// Visual-novel saves, their rotating backups and the gallery file.
#include "SaveFixture.h"

#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/SaveManager.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using quilltest::ReadWholeFile;
using quilltest::SaveFixture;
using quilltest::StderrCapture;

namespace
{
const char* const kPlayer = "Root/Variables/System/Player/";

// Saves are checked by setting the level and dialogue state, saving, changing that state, loading,
// and reading it back. That state is reached through Fetch() and a static play time, not through
// the fixture, so it outlives a single test and SetUp has to reset it.
class VelvetchimeSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The checkpoint script has to exist on disk inside the game folder, because a load
        // refuses a checkpoint whose script is missing or lies elsewhere.
        fx.lua.Dir().Write("Games/Novel/Chapter1/Scene3.lua", "-- scene\n");
        script = fx.Novel() + "/Chapter1/Scene3.lua";
        VelvetchimeLevel::Fetch()->SetCheckpoint("Null", "Null", "Null");
        VelvetchimeLevel::Fetch()->SetBackground("Null");
        VelvetchimeDialogue::Fetch()->SetPlayerName("Zir");
        VelvetchimeLevel::xPlayTime = 0;
    }

    std::string Var(const char* name)
    {
        SysVar* variable = fx.Var((std::string(kPlayer) + name).c_str());
        return variable && variable->mText ? variable->mText : "<missing>";
    }

    // Gives the path of one of the ten backup names, with the number padded to two digits: 3
    // becomes "Save00Backup03.alf". Backups sit in SaveBackups, beside the Saves folder and not in
    // it.
    std::string BackupPath(int n)
    {
        char name[32];
        snprintf(name, sizeof(name), "Save00Backup%02i.alf", n);
        return fx.Root() + "/SaveBackups/" + name;
    }
    bool Exists(const std::string& path)
    {
        FILE* file = fopen(path.c_str(), "rb");
        if(file) fclose(file);
        return file != nullptr;
    }

    SaveFixture fx;
    std::string script;
};

TEST_F(VelvetchimeSaveTest, SaveAndLoadRestoreCheckpointAndPlayer)
{
    VelvetchimeLevel::Fetch()->SetCheckpoint("Bridge", script.c_str(), "3");
    VelvetchimeLevel::Fetch()->SetBackground("Root/Images/Backgrounds/Bridge");
    VelvetchimeDialogue::Fetch()->SetPlayerName("Marigoldenrod"); // cut to 10
    VelvetchimeLevel::xPlayTime = 5400;
    std::string path = fx.SavePath("Save00.alf");
    ASSERT_TRUE(fx.saves->SaveVelvetchimeFile(path.c_str()));
    // The first 17 bytes are the 8-byte magic with its version, then the 9-byte tag of the load
    // info block. Neither carries a length.
    EXPECT_EQ(ReadWholeFile(path).substr(0, 17), "QUILv101LOADINFO_");
    // Saving also copies the play time into the variable library, which is how it gets into the
    // file's variable block.
    EXPECT_FLOAT_EQ(fx.Var("Root/Variables/System/Player/PlayTime")->mValue, 5400.0f);
    // The visible-characters variable is not made by a save.
    EXPECT_EQ(fx.Var("Root/Variables/System/Player/VisibleChars"), nullptr);

    // Every value is changed before the load, so a field that the loader forgot would still show
    // the wrong value below.
    VelvetchimeLevel::Fetch()->SetCheckpoint("Other", "Null", "0");
    VelvetchimeLevel::Fetch()->SetBackground("Null");
    VelvetchimeDialogue::Fetch()->SetPlayerName("Nobody");
    VelvetchimeLevel::xPlayTime = 7;
    ASSERT_TRUE(fx.saves->LoadVelvetchimeFile(path.c_str()));
    // The loaded story goes on from its own play time.
    EXPECT_EQ(VelvetchimeLevel::xPlayTime, 5400);
    EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetCheckpointName(), "Bridge");
    EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetCheckpointScript(), script.c_str());
    EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetCheckpointArg(), "3");
    EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetLastBackgroundPath(), "Root/Images/Backgrounds/Bridge");
    EXPECT_STREQ(VelvetchimeDialogue::Fetch()->GetPlayerName(), "Marigolden");
}

TEST_F(VelvetchimeSaveTest, MissingPlayerNameLoadsAsZir)
{
    // A save of a game that kept no player name: the header and a variable
    // block without Playername, both from the engine's writers.
    fx.SetVar("Root/Variables/Story/Flags/iMet", 1.0f);
    // The order is the file format: magic and tag without lengths, then checkpoint name, script
    // and argument each with a length, then the tag of the variable block and the variables. The
    // loader reads them in this order, so a change to the writer has to be repeated here.
    AmberAutoBuffer buffer;
    buffer.AppendStringWithoutNull("QUILv101LOADINFO_");
    buffer.AppendStringWithLen("Bridge");
    buffer.AppendStringWithLen(script.c_str());
    buffer.AppendStringWithLen("0");
    buffer.AppendStringWithoutNull("SCRIPTVARS_");
    DataLibrary::Fetch()->WriteToBuffer(&buffer);
    std::string path = fx.SavePath("Save01.alf");
    SaveFixture::WriteBytes(path, SaveFixture::Bytes(buffer));

    // A name that is neither empty nor the default, to show that the load replaces the current
    // name and does not merely leave it alone.
    VelvetchimeDialogue::Fetch()->SetPlayerName("Someone");
    ASSERT_TRUE(fx.saves->LoadVelvetchimeFile(path.c_str()));
    EXPECT_STREQ(VelvetchimeDialogue::Fetch()->GetPlayerName(), "Zir");
    EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetCheckpointName(), "Bridge");
}

TEST_F(VelvetchimeSaveTest, CheckpointScriptsOutsideTheGameAreRefused)
{
    // The file really exists, so its refusal comes from where it lies and not from a failed
    // lookup.
    fx.lua.Dir().Write("Outside.lua", "gxPwned = true\n");
    std::string outside = fx.Root() + "/Outside.lua";
    // This path begins with the game folder but climbs two levels out of it, so comparing the
    // start of the string would not be enough to refuse it.
    std::string climbing = fx.Novel() + "/../../Outside.lua";
    for(const std::string& hostile : {outside, climbing, std::string("/etc/passwd"), fx.Novel() + "/Missing.lua"})
    {
        SCOPED_TRACE(hostile);
        VelvetchimeLevel::Fetch()->SetCheckpoint("Evil", hostile.c_str(), "0");
        std::string path = fx.SavePath("Save02.alf");
        // Saving accepts any script path; the check belongs to the load.
        ASSERT_TRUE(fx.saves->SaveVelvetchimeFile(path.c_str()));
        // A different checkpoint is put in place before the load. Finding "Safe" afterwards shows
        // that a refused load leaves the current checkpoint as it was.
        VelvetchimeLevel::Fetch()->SetCheckpoint("Safe", script.c_str(), "0");
        StderrCapture capture;
        EXPECT_FALSE(fx.saves->LoadVelvetchimeFile(path.c_str()));
        EXPECT_NE(capture.Take().find("Load refused"), std::string::npos);
        EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetCheckpointName(), "Safe");
    }
}

TEST_F(VelvetchimeSaveTest, TruncatedSavesAreRefused)
{
    VelvetchimeLevel::Fetch()->SetCheckpoint("Bridge", script.c_str(), "3");
    std::string path = fx.SavePath("Save00.alf");
    ASSERT_TRUE(fx.saves->SaveVelvetchimeFile(path.c_str()));
    std::string bytes = ReadWholeFile(path);
    StderrCapture capture;
    // Tries every proper prefix, from the empty file to one byte short of the whole. A cut may
    // fall inside a tag, a length, a string or a variable, and each must be refused. The length is
    // printed on failure to show where the cut was.
    for(size_t length = 0; length < bytes.size(); length++)
    {
        SaveFixture::WriteBytes(path, bytes.substr(0, length));
        EXPECT_FALSE(fx.saves->LoadVelvetchimeFile(path.c_str())) << length;
    }
}

// ---- Backups -------------------------------------------------------------------------------------
struct BackupCase
{
    const char* mName;
    // The backup numbers that exist before the save.
    std::vector<int> mPresent;
    // The number the save should take: the lowest free one, or 0 when all ten are taken.
    int mWritten;
    // The number after the written one, wrapping from 9 to 0. Removing it leaves the gap that the
    // next save will fill, so no stored counter is needed.
    int mDeleted;
};

TEST_F(VelvetchimeSaveTest, BackupsRotateThroughTenNames)
{
    // In "gap after 02" the lowest free number is 3, so 03 is written and 04 removed, leaving 00,
    // 01, 02, 03 and 05. The 6 in "00 to 04" is there so that the removal has a file to act on. In
    // "empty folder" the number to remove does not exist, which must not fail the save.
    const std::vector<BackupCase> cases = {
        {"empty folder", {}, 0, 1},
        {"00 to 04", {0, 1, 2, 3, 4, 6}, 5, 6},
        {"00 to 08", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 9, 0},
        {"all ten", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 1},
        {"gap after 02", {0, 1, 2, 4, 5}, 3, 4},
    };
    std::string path = fx.SavePath("Save00.alf");
    for(const BackupCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Clears what the previous case left. Most names may be absent, so the result of remove is
        // not checked.
        for(int i = 0; i < 10; i++) remove(BackupPath(i).c_str());
        for(int i : c.mPresent) SaveFixture::WriteBytes(BackupPath(i), "old");
        ASSERT_TRUE(fx.saves->SaveVelvetchimeFile(path.c_str()));
        EXPECT_TRUE(SaveManager::xRunBackupSave);
        // The backup is a copy of the save just made, not of the file it replaced. The "old"
        // filler also makes a backup that was never rewritten stand out in the "all ten" case.
        EXPECT_EQ(ReadWholeFile(BackupPath(c.mWritten)), ReadWholeFile(path));
        EXPECT_FALSE(Exists(BackupPath(c.mDeleted)));
        std::set<int> expected(c.mPresent.begin(), c.mPresent.end());
        expected.insert(c.mWritten);
        expected.erase(c.mDeleted);
        // All ten names are compared, not just the two that change, so a save that removes or adds
        // any other backup is caught.
        for(int i = 0; i < 10; i++) EXPECT_EQ(Exists(BackupPath(i)), expected.count(i) == 1) << i;
    }
}

TEST_F(VelvetchimeSaveTest, RepeatedSavesKeepAtMostNineBackups)
{
    std::string path = fx.SavePath("Save00.alf");
    // The first nine saves fill 00 to 08. The tenth writes 09 and removes 00, and from then on
    // each save fills the one gap and opens the next, so the count stays at nine.
    for(int save = 0; save < 23; save++) ASSERT_TRUE(fx.saves->SaveVelvetchimeFile(path.c_str()));
    int present = 0;
    for(int i = 0; i < 10; i++) present += Exists(BackupPath(i)) ? 1 : 0;
    EXPECT_EQ(present, 9);
    // 23 saves: numbers 00..09, 00..09, 00..02; the newest is 02, the gap is 03.
    EXPECT_FALSE(Exists(BackupPath(3)));
}

TEST_F(VelvetchimeSaveTest, AFailedSaveKeepsTheOldFileAndWritesNoBackup)
{
    std::string path = fx.SavePath("Save00.alf");
    // Backups are off for the first save so that the folder stays empty. They are on again before
    // the failing save, so any backup found at the end must have come from that one.
    SaveManager::xRunBackupSave = false;
    ASSERT_TRUE(fx.saves->SaveVelvetchimeFile(path.c_str()));
    SaveManager::xRunBackupSave = true;
    std::string old = ReadWholeFile(path);
    // The writer first fills a temporary file named after the target and the process id. A folder
    // of that name makes opening it fail before the old save is touched. The name must match the
    // writer's scheme exactly, or the save would succeed.
    std::string blocker = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    mkdir(blocker.c_str(), 0755);
    // Changes what would be saved. Without this the new contents could equal the old ones, and the
    // comparison below would prove nothing.
    VelvetchimeLevel::Fetch()->SetCheckpoint("Later", "Null", "1");
    StderrCapture capture;
    EXPECT_FALSE(fx.saves->SaveVelvetchimeFile(path.c_str()));
    EXPECT_NE(capture.Take().find("The old file is kept"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path), old);
    for(int i = 0; i < 10; i++) EXPECT_FALSE(Exists(BackupPath(i)));
    rmdir(blocker.c_str());
}

// ---- Gallery -------------------------------------------------------------------------------------
TEST_F(VelvetchimeSaveTest, GalleryRoundTripsAndUnlocksNames)
{
    // One unlocked and one locked entry; both are written to the file.
    fx.SetVar("Root/Variables/Gallery/All/Sunset", 1.0f);
    fx.SetVar("Root/Variables/Gallery/All/Harbour Night", 0.0f);
    std::string path = fx.SavePath("GalleryData.alf");
    ASSERT_TRUE(fx.lua.Run("Save_WriteVelvetchimeGalleryData('" + path + "')"));
    std::string bytes = ReadWholeFile(path);
    // The 17-byte magic is followed by the number of names as four bytes, lowest first, here 2.
    // The explicit length of 21 keeps the NUL bytes in the expected string.
    EXPECT_EQ(bytes.substr(0, 21), std::string("Gallery Data v100\x02\x00\x00\x00", 21));

    // One variable is removed and the other set to 0, so the read has to create a missing entry as
    // well as raise an existing one.
    DataLibrary::Fetch()->Purge("Root/Variables/Gallery/All/Sunset");
    fx.Var("Root/Variables/Gallery/All/Harbour Night")->mValue = 0.0f;
    StderrCapture capture;
    ASSERT_TRUE(fx.lua.Run("Save_ReadVelvetchimeGalleryData('" + path + "')"));
    EXPECT_NE(capture.Take().find("Variable: Root/Variables/Gallery/All/Sunset\n"), std::string::npos);
    ASSERT_NE(fx.Var("Root/Variables/Gallery/All/Sunset"), nullptr);
    EXPECT_FLOAT_EQ(fx.Var("Root/Variables/Gallery/All/Sunset")->mValue, 1.0f);
    // The file holds names without values, so being listed means unlocked: this entry was 0 when
    // written and comes back as 1.
    EXPECT_FLOAT_EQ(fx.Var("Root/Variables/Gallery/All/Harbour Night")->mValue, 1.0f);
}

TEST_F(VelvetchimeSaveTest, GalleryReadsOneHundredNamesAndRefusesMore)
{
    std::string path = fx.SavePath("GalleryData.alf");
    // The limit itself and one past it.
    for(int total : {100, 101})
    {
        SCOPED_TRACE(total);
        // Written by hand: the engine's writer keeps to 100 names.
        std::string bytes = "Gallery Data v100";
        // Appends the count lowest byte first: 100 gives 64 00 00 00 in hex.
        for(int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((total >> shift) & 0xFF);
        for(int i = 0; i < total; i++)
        {
            const std::string name = "Picture" + std::to_string(i);
            // Each name follows a two-byte length, low byte first. The names here have 8 to 10
            // characters, so the high byte is always zero.
            bytes += static_cast<char>(name.size());
            bytes += '\0';
            bytes += name;
        }
        SaveFixture::WriteBytes(path, bytes);
        // Without this, Picture0 from the accepted file of 100 would still be there when the file
        // of 101 is checked.
        DataLibrary::Fetch()->Purge("Root/Variables/Gallery/All/");
        StderrCapture capture;
        EXPECT_EQ(fx.saves->LoadVelvetchimeGallery(path.c_str()), total == 100);
        capture.Take();
        // A file with too many names is refused as a whole and not cut to the first 100, so even
        // its first name stays locked.
        EXPECT_EQ(fx.Var("Root/Variables/Gallery/All/Picture0") != nullptr, total == 100);
        // The heading exists either way.
        EXPECT_NE(DataLibrary::Fetch()->GetHeading("Root/Variables/Gallery/All/"), nullptr);
    }
}

// More entries than the file holds: the writer keeps to the reader's limit,
// unlocked entries first, and the file it writes is read back.
TEST_F(VelvetchimeSaveTest, GalleryPastOneHundredEntriesWritesAFileItsReaderTakes)
{
    std::string path = fx.SavePath("GalleryData.alf");
    auto name = [](int i) { return "Root/Variables/Gallery/All/Picture" + std::to_string(i); };
    // 30 locked entries ahead of 120 unlocked ones in the heading's order.
    for(int i = 0; i < 150; i++) fx.SetVar(name(i).c_str(), i < 30 ? 0.0f : 1.0f);
    StderrCapture capture;
    ASSERT_TRUE(fx.saves->SaveVelvetchimeGallery(path.c_str()));
    EXPECT_NE(capture.Take().find("holds at most 100 gallery names; 50 of 150 are left out"), std::string::npos);
    // The count comes right after the 17-byte magic; 0x64 is 100.
    EXPECT_EQ(ReadWholeFile(path).substr(17, 4), std::string("\x64\x00\x00\x00", 4));

    DataLibrary::Fetch()->Purge("Root/Variables/Gallery/All/");
    StderrCapture reading;
    ASSERT_TRUE(fx.saves->LoadVelvetchimeGallery(path.c_str()));
    reading.Take();
    for(int i = 0; i < 150; i++)
    {
        SysVar* variable = fx.Var(name(i).c_str());
        // The 120 unlocked entries come before the locked ones and take all 100 places in heading
        // order, so 30 to 129 are kept. The 50 left out are the 30 locked entries and the unlocked
        // 130 to 149.
        const bool kept = i >= 30 && i < 130;
        ASSERT_EQ(variable != nullptr, kept) << i;
        if(kept) EXPECT_FLOAT_EQ(variable->mValue, 1.0f) << i;
    }
}

TEST_F(VelvetchimeSaveTest, GalleryNamesAreCheckedAgainstTheFileAndTheirBuffer)
{
    std::string path = fx.SavePath("GalleryData.alf");
    fx.SetVar("Root/Variables/Gallery/All/Sunset", 1.0f);
    // With its path this name is 267 characters long. The writer stores it, but it does not fit
    // the reader's buffer.
    fx.SetVar(("Root/Variables/Gallery/All/" + std::string(240, 'L')).c_str(), 1.0f);
    ASSERT_TRUE(fx.saves->SaveVelvetchimeGallery(path.c_str()));
    std::string bytes = ReadWholeFile(path);

    // Every truncation is refused whole, nothing unlocked.
    StderrCapture capture;
    // The purge in each round keeps Sunset from surviving an earlier one. It must stay absent at
    // every cut, so the reader may not unlock names while it is still checking the rest of the
    // file.
    for(size_t length = 0; length < bytes.size(); length++)
    {
        DataLibrary::Fetch()->Purge("Root/Variables/Gallery/All/");
        SaveFixture::WriteBytes(path, bytes.substr(0, length));
        EXPECT_FALSE(fx.saves->LoadVelvetchimeGallery(path.c_str())) << length;
        EXPECT_EQ(fx.Var("Root/Variables/Gallery/All/Sunset"), nullptr);
    }
    // The whole file: the over-long name is skipped, the other unlocked.
    DataLibrary::Fetch()->Purge("Root/Variables/Gallery/All/");
    SaveFixture::WriteBytes(path, bytes);
    EXPECT_TRUE(fx.saves->LoadVelvetchimeGallery(path.c_str()));
    std::string output = capture.Take();
    EXPECT_NE(output.find("Skipped a gallery name"), std::string::npos);
    EXPECT_NE(fx.Var("Root/Variables/Gallery/All/Sunset"), nullptr);

    // A wrong magic changes nothing but the heading.
    std::string wrong = bytes;
    // Only the first byte differs from the file that has just loaded, so the magic alone causes
    // the refusal.
    wrong[0] = 'X';
    SaveFixture::WriteBytes(path, wrong);
    EXPECT_FALSE(fx.saves->LoadVelvetchimeGallery(path.c_str()));
}
}
