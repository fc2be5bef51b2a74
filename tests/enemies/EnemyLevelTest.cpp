// The level side of field enemies: spawning from spawn records, the destroyed
// and mugged lists and their trip through the save section, invisibility
// zones, and the developer commands.
#include "EnemyFixture.h"

#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Classes/World/AdventureLevel/AdventureLevelRecords.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"

#include <cstdio>
#include <cstring>

using enemytest::EnemyWorld;

namespace
{
// Each test registers spawn records with the level, lets SpawnEnemies turn them into actors, and
// then checks the actors against the static destroyed and mugged lists. On a named level an
// enemy's unique name is built as "STD|level|record", so the record "Slime" in "Forest" becomes
// "STD|Forest|Slime". Set the level name before spawning or killing, because the lists are matched
// by that full name.
class EnemyLevelTest : public EnemyWorld
{
protected:
    // A spawn record made the way the map-object reader makes one.
    SpawnPackage* Record(const char* name, float x, float y, const char* appearance = "Slime", const char* ignore = "")
    {
        SetMemoryData(__FILE__, __LINE__);
        auto* record = reinterpret_cast<SpawnPackage*>(quilmemoryalloc(sizeof(SpawnPackage)));
        // The memory is raw and no constructor has run, so Initialize has to come before any field
        // is filled.
        record->Initialize();
        snprintf(record->mRawName, sizeof(record->mRawName), "%s", name);
        snprintf(record->mUniqueSpawnName, sizeof(record->mUniqueSpawnName), "%s", name);
        snprintf(record->mPartyEnemy, sizeof(record->mPartyEnemy), "%s", "SlimeParty");
        snprintf(record->mAppearancePath, sizeof(record->mAppearancePath), "%s", appearance);
        snprintf(record->mDefeatScene, sizeof(record->mDefeatScene), "%s", "Defeat");
        snprintf(record->mIgnoreList, sizeof(record->mIgnoreList), "%s", ignore);
        record->mToughness = 2;
        // The position is the record's top left corner, not its centre: a record at (64, 80)
        // covers 16 by 16 pixels and has its centre at (72, 88).
        record->mDimensions.SetWH(x, y, 16.0f, 16.0f);
        // The level keeps the record from here on and spawns from it again on later calls, so the
        // caller must not free the returned pointer.
        mLevel->RegisterEnemyPack(record);
        return record;
    }
    // Flagged actors stay in the entity list until this call. Pointers to them must not be used
    // afterwards.
    void Purge() { mEntities->PurgeDestructingEntities(); }

    // Writes the level's save section to a scratch file and returns its path.
    std::string WriteSection(const char* file)
    {
        AmberAutoBuffer buffer;
        // The string length format must match the reader's: the tests turn one-byte lengths off on
        // the VirtualFile as well.
        buffer.Set8BitsForStringLengths(false);
        mLevel->WriteToBuffer(&buffer);
        const std::string path = mDir.File(file);
        FILE* out = fopen(path.c_str(), "wb");
        // An ASSERT cannot be used in a function that returns a value, so the failure is noted
        // here and the next line leaves before fwrite gets a null file.
        EXPECT_NE(out, nullptr);
        if(!out) return path;
        // The cursor stands behind the last byte written, so it doubles as the length of the
        // section.
        fwrite(buffer.GetRawData(), 1, buffer.GetCursor(), out);
        fclose(out);
        return path;
    }
};
}

// ---- Spawning ---------------------------------------------------------------------------------------
TEST_F(EnemyLevelTest, ARecordSpawnsAConfiguredEnemyOnceOnANormalLevel)
{
    Record("Slime", 64.0f, 80.0f);
    mLevel->SetName("Forest");
    mLevel->SpawnEnemies();
    // The second call finds the slime still alive and must not add another.
    mLevel->SpawnEnemies();
    EXPECT_EQ(CountEnemies("STD|Forest|Slime"), 1);
    TilemapActor* enemy = FindEnemy("STD|Forest|Slime");
    ASSERT_NE(enemy, nullptr);
    EXPECT_STREQ(enemy->GetName(), "Slime");
    EXPECT_EQ(mEntities->GetEntity("Slime"), enemy);
    // The leash is the centre of the record: 64 + 16 / 2 = 72 across, and 80 + 16 / 2 = 88 down.
    EXPECT_FLOAT_EQ(TA::LeashX(enemy), 72.0f);
    EXPECT_FLOAT_EQ(TA::LeashY(enemy), 88.0f);
    EXPECT_EQ(enemy->GetX(), 4);
    EXPECT_EQ(enemy->GetY(), 4);
    EXPECT_EQ(TA::CombatEnemies(enemy), 1);
    EXPECT_TRUE(TA::Muggable(enemy));
    EXPECT_TRUE(TA::MugLootable(enemy));
    EXPECT_FALSE(AdventureLevel::IsEnemyDead("STD|Forest|Slime"));
}

// "RandomLevel" is a special level name. Its enemies carry the bare record name without the "STD|"
// prefix, and a living enemy does not stop its record from spawning again, so two calls give two
// of each.
TEST_F(EnemyLevelTest, TheRandomLevelSpawnsEveryRecordEveryTimeAndIgnoresTheDestroyedList)
{
    Record("Slime", 64.0f, 80.0f);
    Record("Bat", 96.0f, 80.0f);
    mLevel->SetName("RandomLevel");
    AdventureLevel::KillEnemy("Slime");
    mLevel->SpawnEnemies();
    mLevel->SpawnEnemies();
    EXPECT_EQ(CountEnemies("Slime"), 2);
    EXPECT_EQ(CountEnemies("Bat"), 2);
    EXPECT_FALSE(AdventureLevel::IsEnemyDead("Slime"));
    // On this level a mugging leaves no record either, whereas on "Forest" the same call is
    // remembered.
    AdventureLevel::MarkEnemyMugged("Bat");
    EXPECT_FALSE(AdventureLevel::IsEnemyMugged("Bat"));
}

TEST_F(EnemyLevelTest, ADestroyedNameIsNotSpawnedEvenWithoutALivingActor)
{
    Record("Slime", 64.0f, 80.0f);
    mLevel->SetName("Forest");
    // Only the list knows this name, as no actor was ever made. This separates the list check from
    // the check for a living actor.
    AdventureLevel::KillEnemy("STD|Forest|Slime");
    mLevel->SpawnEnemies();
    // "any" matches every enemy, so this also rules out a slime spawned under some other name.
    EXPECT_EQ(CountEnemies("any"), 0);
}

TEST_F(EnemyLevelTest, IgnoreNamesEndAtBarsAndTheLastUnbarredPieceIsDropped)
{
    Record("Slime", 64.0f, 80.0f, "Slime", "Bee|Wasp");
    // The level has no name in this test, so the enemy is found under the bare name "Slime".
    mLevel->SpawnEnemies();
    TilemapActor* enemy = FindEnemy("Slime");
    ASSERT_NE(enemy, nullptr);
    enemy->PulseIgnore("Bee");
    EXPECT_TRUE(TA::Ignoring(enemy));
    // Each pulse decides afresh. "Bee" was closed by a bar and matched; "Wasp" had no bar behind
    // it, was never stored, and so the pulse switches the ignoring off again.
    enemy->PulseIgnore("Wasp");
    EXPECT_FALSE(TA::Ignoring(enemy));
}

TEST_F(EnemyLevelTest, ADoctorBagRecordMakesABagRefillWithNoEnemySettings)
{
    // The appearance "doctorbag" alone picks this branch. The record still carries a party and a
    // toughness, but neither reaches the actor.
    Record("Bag", 64.0f, 80.0f, "doctorbag");
    mLevel->SpawnEnemies();
    TilemapActor* bag = FindEnemy("Bag");
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(TA::BagRefill(bag));
    EXPECT_FALSE(TA::Muggable(bag));
    EXPECT_EQ(TA::CombatEnemies(bag), 0);
}

TEST_F(EnemyLevelTest, AMuggedEnemyRespawnsButCannotBeRobbedTwice)
{
    Record("Slime", 64.0f, 80.0f);
    mLevel->SetName("Forest");
    // The mark is set before the spawn, because the new actor takes its loot state from the mugged
    // list. That list blocks only the loot, not the spawn.
    AdventureLevel::MarkEnemyMugged("STD|Forest|Slime");
    EXPECT_TRUE(AdventureLevel::IsEnemyMugged("STD|Forest|Slime"));
    EXPECT_FALSE(AdventureLevel::IsEnemyMugged("STD|Forest|Other"));
    mLevel->SpawnEnemies();
    TilemapActor* enemy = FindEnemy("STD|Forest|Slime");
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(TA::Muggable(enemy));
    EXPECT_FALSE(TA::MugLootable(enemy));
}

TEST_F(EnemyLevelTest, EnemyDeathAnswersFromTheListThenFromTheLivingActors)
{
    Enemy("Alive", 10.0f, 10.0f);
    AdventureLevel::KillEnemy("Listed");
    struct Case
    {
        const char* name;
        bool dead;
    };
    // "alive" shows that letter case is ignored. A name that is neither listed nor alive counts as
    // dead, and so does null.
    const std::vector<Case> cases = {
        {"Alive", false}, {"alive", false}, {"Listed", true}, {"Never", true}, {nullptr, true}};
    for(const Case& c : cases) EXPECT_EQ(AdventureLevel::IsEnemyDead(c.name), c.dead) << (c.name ? c.name : "null");
    // Without a level the list still answers.
    mMaps->ReceiveLevel(nullptr);
    // The map manager has let go of the level, so the old pointer must not be used any more.
    mLevel = nullptr;
    EXPECT_TRUE(AdventureLevel::IsEnemyDead("Listed"));
    AdventureLevel::MarkEnemyMugged("Robbed");
    EXPECT_TRUE(AdventureLevel::IsEnemyMugged("Robbed"));
    // Puts a level back in place, so the test ends in the state SetUp left.
    mLevel = new AdventureLevel();
    mMaps->ReceiveLevel(mLevel);
}

// ---- The save section round trip --------------------------------------------------------------------
TEST_F(EnemyLevelTest, KilledEnemiesStayGoneAfterTheSaveIsLoadedAgain)
{
    Record("Slime", 64.0f, 80.0f);
    Record("Bat", 96.0f, 80.0f);
    mLevel->SetName("Forest");
    mLevel->SpawnEnemies();
    ASSERT_EQ(CountEnemies("any"), 2);

    // The slime is beaten and the game saved.
    AdventureLevel::KillSpawnedEnemy("STD|Forest|Slime");
    // The kill only flags the actor; the purge removes it. The save is written after the kill so
    // that it carries the slime's name.
    Purge();
    EXPECT_EQ(CountEnemies("STD|Forest|Slime"), 0);
    const std::string path = WriteSection("Map.sav");

    // A new run rests at a campfire: everything respawns.
    AdventureLevel::WipeDestroyedEnemies();
    // The bat is still alive and is skipped, so this call only makes the slime anew and both
    // counts come to 1.
    mLevel->SpawnEnemies();
    ASSERT_EQ(CountEnemies("STD|Forest|Slime"), 1);
    ASSERT_EQ(CountEnemies("STD|Forest|Bat"), 1);

    // Loading the save removes the slime again and keeps it gone.
    VirtualFile file(path.c_str(), true);
    file.SetUseOneByteForStringLengths(false);
    // The section begins with the level's name, which has to be read off before ReadFromFile can
    // go on from the right place. The returned string belongs to the caller and is freed below.
    char* name = file.ReadLenString();
    EXPECT_STREQ(name, "Forest");
    free(name);
    ASSERT_TRUE(mLevel->ReadFromFile(&file));
    // Loading flags the living slime but leaves it in the list, so FindEnemy still returns it
    // until the purge.
    EXPECT_TRUE(FindEnemy("STD|Forest|Slime")->GetSelfDestruct());
    Purge();
    // With the actor purged, only the restored list can keep the slime from coming back.
    mLevel->SpawnEnemies();
    EXPECT_EQ(CountEnemies("STD|Forest|Slime"), 0);
    EXPECT_EQ(CountEnemies("STD|Forest|Bat"), 1);
    EXPECT_TRUE(AdventureLevel::IsEnemyDead("STD|Forest|Slime"));
}

// The victory path: a beaten enemy begins dying, which records it as destroyed,
// so it is not spawned again, the save carries it, a load replaces whatever
// an earlier game recorded, and only a rest brings it back.
TEST_F(EnemyLevelTest, ABeatenEnemyStaysGoneThroughASaveUntilARest)
{
    Record("Slime", 64.0f, 80.0f);
    Record("Bat", 96.0f, 80.0f);
    mLevel->SetName("Forest");
    mLevel->SpawnEnemies();
    TilemapActor* slime = FindEnemy("STD|Forest|Slime");
    ASSERT_NE(slime, nullptr);

    // Won twice over (a second battle against the same actor): listed once.
    slime->BeginDying();
    // Dying twice must not add the name twice.
    slime->BeginDying();
    ASSERT_EQ(AdventureLevel::GetDestroyedEnemiesList()->GetListSize(), 1);
    EXPECT_STREQ(AdventureLevel::GetDestroyedEnemiesList()->GetNameOfElementBySlot(0), "STD|Forest|Slime");
    // The victory script takes the actor away; a respawn leaves it gone.
    slime->SetSelfDestruct(true);
    // After this the slime pointer is gone, and no living actor blocks the respawn; what holds it
    // back is the destroyed list.
    Purge();
    mLevel->SpawnEnemies();
    EXPECT_EQ(CountEnemies("STD|Forest|Slime"), 0);
    EXPECT_EQ(CountEnemies("STD|Forest|Bat"), 1);

    const std::string path = WriteSection("Beaten.sav");

    // Another game beat the bat and rested nowhere; then the save is loaded
    // twice. Only the slime is gone, listed once.
    AdventureLevel::WipeDestroyedEnemies();
    // The wipe lets the slime return, while the bat has been alive all along.
    mLevel->SpawnEnemies();
    // Puts the bat on the list, so that the load has a foreign entry to throw out.
    FindEnemy("STD|Forest|Bat")->BeginDying();
    // Loading twice tells replacing from appending: an appending load would leave the bat in the
    // list or hold the slime twice.
    for(int load = 0; load < 2; load++)
    {
        SCOPED_TRACE(load);
        VirtualFile file(path.c_str(), true);
        file.SetUseOneByteForStringLengths(false);
        free(file.ReadLenString());
        ASSERT_TRUE(mLevel->ReadFromFile(&file));
        AmberLinkedList* list = AdventureLevel::GetDestroyedEnemiesList();
        ASSERT_EQ(list->GetListSize(), 1);
        EXPECT_STREQ(list->GetNameOfElementBySlot(0), "STD|Forest|Slime");
    }
    EXPECT_TRUE(AdventureLevel::IsEnemyDead("STD|Forest|Slime"));
    // The load dropped the bat from the list, and its dying actor has not been purged, so it still
    // counts as living.
    EXPECT_FALSE(AdventureLevel::IsEnemyDead("STD|Forest|Bat"));

    // A rest wipes the list: the slime comes back.
    Purge();
    // Emptying the list has to come before the spawn, or the slime's record would be skipped
    // again.
    AdventureLevel::WipeDestroyedEnemies();
    mLevel->SpawnEnemies();
    EXPECT_EQ(CountEnemies("STD|Forest|Slime"), 1);
    EXPECT_EQ(CountEnemies("STD|Forest|Bat"), 1);
}

// ---- Invisibility zones ----------------------------------------------------------------------------
TEST_F(EnemyLevelTest, AnActorTouchingAnActiveZoneIsHidden)
{
    auto zone = [&](float l, float t, float r, float b, bool active) {
        auto* pack = static_cast<InvisZonePack*>(malloc(sizeof(InvisZonePack)));
        pack->mDimensions.Set(l, t, r, b);
        pack->mIsActive = active;
        mLevel->GetInvisZoneList()->AddElementAsTail("Zone", pack);
    };
    // An inactive zone over most of the map. The actor at (300, 300) lies inside it and must stay
    // visible.
    zone(0.0f, 0.0f, 400.0f, 400.0f, false);
    zone(100.0f, 100.0f, 150.0f, 150.0f, true);
    struct Case
    {
        float x, y;
        bool hidden;
    };
    // The active zone spans 100 to 150 both ways. The actor reaches 8 pixels to its right, so at
    // 92 it just touches (92 + 8 = 100) and at 91 it misses by one. Touching the edge at 150
    // counts; 151 is past it.
    const std::vector<Case> cases = {
        {120.0f, 120.0f, true}, {92.0f, 120.0f, true},   {150.0f, 150.0f, true},
        {91.0f, 120.0f, false}, {120.0f, 151.0f, false}, {300.0f, 300.0f, false},
    };
    for(const Case& c : cases)
    {
        // Cleared for each case, so that a hit cannot carry over into the next.
        AdventureLevel::xIsPlayerInInvisZone = 0;
        mPlayer->SetPositionByPixel(c.x, c.y);
        mLevel->CheckActorAgainstInvisZones(mPlayer);
        EXPECT_EQ(AdventureLevel::xIsPlayerInInvisZone != 0, c.hidden) << c.x << "," << c.y;
    }
    AdventureLevel::xIsPlayerInInvisZone = 0;
    // A null actor is accepted and leaves the flag as it was.
    mLevel->CheckActorAgainstInvisZones(nullptr);
    EXPECT_EQ(AdventureLevel::xIsPlayerInInvisZone, 0);
}

// ---- Developer commands ----------------------------------------------------------------------------
TEST_F(EnemyLevelTest, WipingFieldEnemiesKillsEachOnceAndRespawningBringsThemBack)
{
    Record("Slime", 64.0f, 80.0f);
    Record("Bat", 96.0f, 80.0f);
    mLevel->SetName("Forest");
    mLevel->SpawnEnemies();
    mLevel->Debug_WipeFieldEnemies();
    // The command flags the actors and lists their names at once, but they stay findable until the
    // purge.
    EXPECT_TRUE(FindEnemy("STD|Forest|Slime")->GetSelfDestruct());
    EXPECT_TRUE(FindEnemy("STD|Forest|Bat")->GetSelfDestruct());
    EXPECT_EQ(AdventureLevel::GetDestroyedEnemiesList()->GetListSize(), 2);
    Purge();
    mLevel->Debug_WipeFieldEnemies(); // already dead: not listed twice
    EXPECT_EQ(AdventureLevel::GetDestroyedEnemiesList()->GetListSize(), 2);

    // Respawning has to empty the destroyed list first, since listed names are not spawned on a
    // normal level.
    mLevel->Debug_RespawnFieldEnemies();
    EXPECT_EQ(AdventureLevel::GetDestroyedEnemiesList()->GetListSize(), 0);
    EXPECT_EQ(CountEnemies("STD|Forest|Slime"), 1);
    EXPECT_EQ(CountEnemies("STD|Forest|Bat"), 1);
}

TEST_F(EnemyLevelTest, DebugTransitionAndCutsceneCommands)
{
    mLevel->Debug_TransitionTo("Cave");
    EXPECT_STREQ(mLevel->GetTransitionDestinationMap(), "Cave");
    // The command takes only a map name; the exit is filled in as "PlayerStart".
    EXPECT_STREQ(mLevel->GetTransitionDestinationExit(), "PlayerStart");

    // The script counts its own runs in a Lua global, which stays nil until the first one.
    mDir.Write("Intro/Debug_Startup.lua", "gFired = (gFired or 0) + 1\n");
    SysVar* folder = DataLibrary::Fetch()->FindOrMakeSysVar("Root/Paths/System/Startup/sAdventurePath");
    ASSERT_NE(folder, nullptr);
    // Points the adventure path at the scratch folder, so the name "Intro" leads to
    // Intro/Debug_Startup.lua written above.
    ResetString(folder->mText, mDir.Path().c_str());
    // A null name must run nothing, so the counter is still nil on the next line.
    mLevel->Debug_FireCutscene(nullptr);
    EXPECT_TRUE(mLua.Run("assert(gFired == nil)")) << mLua.LastError();
    mLevel->Debug_FireCutscene("Intro");
    EXPECT_EQ(mLua.Number("gFired"), 1.0);
}
