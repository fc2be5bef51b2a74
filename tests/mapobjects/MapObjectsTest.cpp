// Map objects read into the adventure level's registries: every object type
// with its properties, the defaults that bad or missing values leave, the
// staircase registration, placing an actor on a position, removal at run
// time, and the image layers and script fade state.
#include "Managers.h"
#include "MapLumps.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevel/AdventureLight.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using maplumps::Object;

// The images SetUp registers, under the names Img later looks up. What is left out matters as
// much: there is no "StairW", so a staircase facing W is expected to have a null image. Adding
// that name here would break StaircasesRegisterOnceAndNeverToNone.
const char* const kImages[] = {"ChestC",         "ChestO",          "ChestFC",         "ChestFO",       "ChestBC",
                               "ChestBO",        "ChestFBC",        "ChestFBO",        "DoorNS",        "DoorEW",
                               "DoorNSDungeonC", "DoorNSDungeonO",  "DoorNSSilverC",   "DoorNSSilverO", "DoorNSSpooky",
                               "DoorEWVorazudC", "DoorNSVorazudWC", "DoorNSVorazudWO", "FireUnlit",     "FireLit0",
                               "FireLit1",       "CoilUnlit",       "CoilLit0",        "CoilLit1",      "BenchMetal",
                               "BenchWood",      "SwitchDn",        "SwitchUp",        "StairN"};

// Fixture that parses small maps, or calls the level directly, with just the three managers it
// needs and no booted engine. Tests read the level's registries back through Find and At and
// compare image pointers with those kept in mImages.
class MapObjectsTest : public ::testing::Test
{
protected:
    // The managers come first, since image registration, actors and the level handover go through
    // them. The images must be in the library before a map is parsed, because the records are
    // expected to hold these very pointers.
    void SetUp() override
    {
        mLibrary = mManagers.Make(&Global::mDataLibrary);
        mEntities = mManagers.Make(&Global::mEntityManager);
        mMaps = mManagers.Make(&Global::mMapManager);
        mLibrary->AddPath("Root/Images/Sprites/Objects/");
        for(const char* name : kImages)
        {
            const std::string path = std::string("Root/Images/Sprites/Objects/") + name;
            // Blank pictures are enough here: the tests compare image pointers and do not look at
            // pixels.
            mImages[name] = quilltest::RegisterBlankImage(path.c_str(), 16, 32);
        }
        mLevel = new AdventureLevel();
        mMaps->ReceiveLevel(mLevel);
        // The counters are static, so they outlive the level. Without this reset, a catalyst chest
        // parsed by an earlier test in the same process would still be counted in the exact
        // comparison of the catalyst counters.
        for(int& count : AdventureLevel::xCountCatalyst) count = 0;
    }
    // The order matters. The level is detached while the managers still exist, the memory manager
    // is emptied, and the managers are released before the actors they were told about are
    // deleted. The static root path is cleared last, so that a path set by one test does not reach
    // the next.
    void TearDown() override
    {
        mMaps->ReceiveLevel(nullptr);
        MemoryManager::DumpAllMemory();
        mManagers.Release();
        for(TilemapActor* actor : mActors) delete actor;
        mLumps.Close();
        ResetString(AdventureLevel::xRootPath, nullptr);
    }

    // Reads a 12 x 12 map whose one object layer holds the objects.
    void ParseObjects(const std::vector<Object>& objects)
    {
        // The map is 12 tiles each way with all 144 tiles set to 0. At 16 pixels a tile that is
        // 192 pixels, which is why the View camera zone in EveryObject is 192 wide.
        const int w = 12, h = 12;
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", maplumps::MapInfo({{"Walls", 16}})},
            {"Layer 00", maplumps::Layer(maplumps::TileBody("Floor", {}, w, h, std::vector<int>(w * h, 0)))},
            {"Layer 01", maplumps::Layer(maplumps::ObjectBody("Objects", objects))}};
        const std::string path = mDir.File("Map.alf");
        // A failed ASSERT in a helper returns from the helper alone. The calling test goes on with
        // a level that has read nothing, so its lookups come back empty and more failures follow
        // the first one.
        ASSERT_TRUE(maplumps::Write(path, lumps));
        ASSERT_TRUE(mLumps.Open(path.c_str()));
        mLevel->ParseFile(&mLumps);
    }

    // Makes an actor, registers it with the entity manager under its name and remembers it in
    // mActors. The fixture owns it: TearDown deletes it, so a test must not delete it as well.
    TilemapActor* AddActor(const char* name)
    {
        TilemapActor* actor = new TilemapActor();
        actor->SetName(name);
        mEntities->RegisterPointer(name, actor);
        mActors.push_back(actor);
        return actor;
    }

    // Takes the bare name, without the library path. A name not listed in kImages makes at()
    // throw, so a misspelt expectation fails the test and does not quietly compare with null.
    AmberBitmap* Img(const char* name) { return mImages.at(name); }

    // Returns null when the list has no such name, which tests also use to show that a record was
    // left out. The cast is unchecked, so T must be the type the list really stores: chests, doors
    // and switches are DoorPackage, chargers are ExaminePackage like examinables, and camera zones
    // are TwoDimensionReal.
    template <typename T>
    T* Find(AmberLinkedList* list, const char* name)
    {
        return static_cast<T*>(list->GetElementByName(name));
    }
    // Looks up by position in the list, where the order is the order of the objects in the map.
    // The cast is as unchecked as in Find.
    template <typename T>
    T* At(AmberLinkedList* list, int slot)
    {
        return static_cast<T*>(list->GetElementBySlot(slot));
    }

    quilltest::ScratchDir mDir;
    AmberLumpManager mLumps;
    quilltest::Managers mManagers;
    DataLibrary* mLibrary = nullptr;
    MapManager* mMaps = nullptr;
    EntityManager* mEntities = nullptr;
    AdventureLevel* mLevel = nullptr;
    // Owning pointers to the actors made by AddActor, deleted in TearDown.
    std::vector<TilemapActor*> mActors;
    // Keyed by bare image name, holding the same pointers that were registered in the library.
    std::map<std::string, AmberBitmap*> mImages;
};

// One object of every type (several kinds of some), read from a map.
std::vector<Object> EveryObject()
{
    // Columns are name, type, x, y, width, height, a number that is 0 throughout, and the
    // properties. Three tests share the table and depend on its counts and order: one charger, one
    // spawn, three lights of which two register, and five save points read by slot. A new row of
    // such a type needs those checks changed too. The mixed case in "chest", "ignore2" or "TRUE"
    // is deliberate input, as names of types, properties and values are matched without regard to
    // case.
    return {
        {"Box",
         "Chest",
         32,
         48,
         16,
         16,
         0,
         {{"Contents", "CATALYST|skill"},
          {"IsFuture", "no"},
          {"Depth", "2"},
          {"ScriptLocked", ""},
          {"Examine", "Look.lua"}}},
        {"Crate", "chest", 0, 16, 16, 16, 0, {{"Contents", "catalyst|Luck"}}},
        {"Plain", "Chest", 16, 32, 16, 16, 0, {{"Contents", "Potion"}}},
        {"Gate",
         "Door",
         64,
         64,
         16,
         16,
         0,
         {{"IsDungeon", ""},
          {"IsSilver", ""},
          {"Depth", "1"},
          {"LevelTransition", "Town"},
          {"LevelTransitionExit", "North"}}},
        {"Spooky", "Door", 0, 0, 16, 16, 0, {{"IsSpooky", ""}}},
        {"Hatch", "Door", 0, 0, 16, 16, 0, {{"IsSpaceEW", ""}}},
        {"Wide", "Door", 0, 0, 32, 16, 0, {{"IsSpaceWide", ""}, {"ScriptLocked", "0"}}},
        {"Side", "Door", 0, 0, 16, 16, 0, {{"IsEW", ""}}},
        {"Start", "PlayerStart", 48, 80, 16, 16, 0, {}},
        {"Sign", "Examinable", 16, 16, 32, 16, 0, {{"NotNorth", ""}}},
        {"Portal",
         "Examinable",
         0,
         96,
         16,
         16,
         0,
         {{"TransitionRoom", "Cave"}, {"TransitionLocation", "Post.lua"}, {"TransitionSound", "Snd"}}},
        {"Charge", "Charger", 8, 8, 16, 32, 0, {}},
        {"East", "Exit", 160, 0, 16, 48, 0, {{"ExitDest", "West"}, {"MapDest", "Field"}, {"Depth", "3"}}},
        {"Nowhere", "Exit", 0, 0, 16, 16, 0, {{"MapDest", "none"}, {"ExitDest", "Later"}}},
        {"Camp", "SavePoint", 80, 96, 16, 16, 0, {}},
        {"BenchFirst", "SavePoint", 0, 0, 16, 16, 0, {{"IsBench", ""}, {"IsSpace", ""}}},
        {"SpaceFirst", "SavePoint", 0, 0, 16, 16, 0, {{"IsSpace", ""}, {"IsBench", ""}}},
        {"Coil", "SavePoint", 0, 0, 16, 16, 0, {{"IsSpace", ""}}},
        {"Wood", "SavePoint", 0, 0, 16, 16, 0, {{"IsBench", ""}}},
        {"Up", "Staircase", 96, 16, 16, 16, 0, {{"StairDest", "Down"}, {"MapDest", "Tower"}, {"Direction", "N"}}},
        {"Alarm", "Trigger", 0, 32, 48, 16, 0, {}},
        {"Wolf",
         "Enemy",
         32,
         32,
         16,
         16,
         0,
         {{"Party", "Wolves"},
          {"Appearance", "WolfSprite"},
          {"Scene", "Win"},
          {"Ignore", "Bee"},
          {"Depth", "1"},
          {"ignore2", "Wasp"},
          {"Toughness", "3"},
          {"PatrolPath", "A|B"},
          {"Fast", ""},
          {"Never Pauses", ""},
          {"Follow", "Leader"}}},
        {"Well", "Location", 8, 8, 16, 16, 0, {}},
        {"Lever", "Switch", 48, 48, 16, 16, 0, {}},
        {"Ramp", "CollisionInflection", 0, 0, 32, 32, 0, {{"LowerDepth", "1"}, {"UpperDepth", "2"}}},
        {"Ladder", "Climbable", 32, 64, 16, 48, 0, {{"IsRope", "False"}, {"AlwaysActive", ""}, {"UpperDepth", "1"}}},
        {"Rope", "Climbable", 48, 64, 16, 48, 0, {}},
        {"TrueRope", "Climbable", 48, 64, 16, 48, 0, {{"IsRope", "TRUE"}}},
        {"P1", "PatrolNode", 16, 16, 16, 16, 0, {}},
        {"View", "CameraZone", 0, 0, 192, 96, 0, {}},
        {"Hide", "InvisZone", 16, 0, 32, 16, 0, {}},
        {"Dim",
         "Light",
         0,
         0,
         16,
         16,
         0,
         {{"Mode", "ambient"}, {"ColRed", "0.2"}, {"ColGreen", "0.3"}, {"ColBlue", "0.4"}}},
        {"Lamp", "Light", 32, 48, 16, 16, 0, {{"Intensity", "40"}, {"ColRed", "0.5"}}},
        {"Panel", "Light", 64, 0, 32, 16, 0, {{"Mode", "SquareRadial"}, {"ColBlue", "0.25"}}},
        {"Npc",
         "Position",
         64,
         32,
         16,
         16,
         0,
         {{"Depth", "1"},
          {"Facing", "left"},
          {"Dialogue", "[MAPDIR]/Talk.lua"},
          {"Sprite", "Cat"},
          {"EightDir", ""},
          {"NoClip", ""},
          {"AutofireDialogue", ""},
          {"AutoWander", ""}}},
    };
}

// Parses one map with all the objects, then runs a table of checks against the registries. As the
// checks share a single parsed level, they must read and not change it.
TEST_F(MapObjectsTest, EveryObjectTypeLandsInItsRegistryWithItsFields)
{
    // Capturing has to begin before the parse, as the error line for the unknown type is printed
    // during it.
    quilltest::StderrCapture err;
    std::vector<Object> objects = EveryObject();
    // Added to this test's copy alone, so the other tests that use EveryObject do not print an
    // error line.
    objects.push_back({"Fruit", "Banana", 0, 0, 1, 1, 0, {}});
    ParseObjects(objects);
    const std::string printed = err.Take();
    EXPECT_NE(printed.find("Object Error: Unable to resolve type Banana\n"), std::string::npos) << printed;

    struct Case
    {
        const char* what;
        std::function<void()> check;
    };
    // The lambdas capture this local by reference. That holds because they are run in the loop
    // below, before the function returns.
    AdventureLevel* L = mLevel;
    const std::vector<Case> cases = {
        {"catalyst chest",
         [&] {
             DoorPackage* c = Find<DoorPackage>(L->GetChestList(), "Box");
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->mX, 32);
             // The map has y 48, but a chest is stored one 16-pixel tile higher, so 32 is
             // expected. Plain goes from 32 to 16 in the same way, while doors and save points
             // keep their y.
             EXPECT_EQ(c->mY, 32);
             EXPECT_EQ(c->mDepth, 2);
             // The property's value is empty, so its mere presence sets the flag. IsFuture works
             // alike: its value is "no", and still the image expected below is one of the ChestF
             // set.
             EXPECT_TRUE(c->mIsScriptLocked);
             EXPECT_STREQ(c->mExamineScript, "Look.lua");
             EXPECT_STREQ(c->mContents, "CATALYST|skill");
             EXPECT_EQ(c->rClosedImage, Img("ChestFBC"));
             EXPECT_EQ(c->rOpenImage, Img("ChestFBO"));
         }},
        {"lower-case catalyst prefix, unknown kind",
         [&] {
             DoorPackage* c = Find<DoorPackage>(L->GetChestList(), "Crate");
             ASSERT_NE(c, nullptr);
             // The prefix alone picks the ChestB images, whatever its case. That "Luck" matches no
             // counter does not matter for the picture.
             EXPECT_EQ(c->rClosedImage, Img("ChestBC"));
             EXPECT_EQ(c->rOpenImage, Img("ChestBO"));
         }},
        {"catalyst counters: Skill only",
         [&] {
             const std::vector<int> counts(AdventureLevel::xCountCatalyst, AdventureLevel::xCountCatalyst + 6);
             // Box holds "CATALYST|skill" and raises the last of the six counters to 1. Crate's
             // "catalyst|Luck" names no known kind and Plain has no prefix, so neither adds
             // anything.
             EXPECT_EQ(counts, std::vector<int>({0, 0, 0, 0, 0, 1}));
         }},
        {"plain chest",
         [&] {
             DoorPackage* c = Find<DoorPackage>(L->GetChestList(), "Plain");
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->mY, 16);
             EXPECT_EQ(c->rClosedImage, Img("ChestC"));
             EXPECT_EQ(c->rOpenImage, Img("ChestO"));
             EXPECT_FALSE(c->mIsScriptLocked);
         }},
        {"door: the last kind wins",
         [&] {
             DoorPackage* d = Find<DoorPackage>(L->GetDoorList(), "Gate");
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->mX, 64);
             // Unlike a chest, a door is stored at the y the map gives.
             EXPECT_EQ(d->mY, 64);
             EXPECT_EQ(d->mDepth, 1);
             // Gate carries IsDungeon and then IsSilver. The later property replaces both images,
             // so neither DoorNSDungeonC nor DoorNSDungeonO may remain.
             EXPECT_EQ(d->rClosedImage, Img("DoorNSSilverC"));
             EXPECT_EQ(d->rOpenImage, Img("DoorNSSilverO"));
             EXPECT_STREQ(d->mTransitionMap, "Town");
             EXPECT_STREQ(d->mTransitionExit, "North");
         }},
        {"spooky and space doors",
         [&] {
             DoorPackage* s = Find<DoorPackage>(L->GetDoorList(), "Spooky");
             DoorPackage* h = Find<DoorPackage>(L->GetDoorList(), "Hatch");
             DoorPackage* w = Find<DoorPackage>(L->GetDoorList(), "Wide");
             DoorPackage* e = Find<DoorPackage>(L->GetDoorList(), "Side");
             ASSERT_TRUE(s && h && w && e);
             EXPECT_EQ(s->rClosedImage, Img("DoorNSSpooky"));
             // A spooky door has a closed image and none for the open state, so code that uses
             // rOpenImage has to cope with null.
             EXPECT_EQ(s->rOpenImage, nullptr);
             EXPECT_EQ(h->rClosedImage, Img("DoorEWVorazudC"));
             // IsSpaceEW makes a raised automatic door, IsSpaceWide a wide automatic one. The lock
             // on Wide comes from ScriptLocked with the value "0", which shows again that presence
             // counts and the value does not.
             EXPECT_TRUE(h->mIsRaised && h->mIsAutoDoor && !h->mIsWide);
             EXPECT_TRUE(w->mIsWide && w->mIsAutoDoor && w->mIsScriptLocked);
             EXPECT_EQ(w->rOpenImage, Img("DoorNSVorazudWO"));
             EXPECT_EQ(e->rClosedImage, Img("DoorEW"));
         }},
        {"player start in tiles",
         [&] {
             // The start is kept in tiles while the registries keep pixels: 48 / 16 = 3 and 80 /
             // 16 = 5.
             EXPECT_FLOAT_EQ(L->GetPlayerStartX(), 3.0f);
             EXPECT_FLOAT_EQ(L->GetPlayerStartY(), 5.0f);
         }},
        {"examinables",
         [&] {
             ExaminePackage* s = Find<ExaminePackage>(L->GetExaminableList(), "Sign");
             ExaminePackage* p = Find<ExaminePackage>(L->GetExaminableList(), "Portal");
             ASSERT_TRUE(s && p);
             EXPECT_EQ(s->mW, 32);
             // NotNorth is the one property Sign has, so this 1 is the flag it sets.
             EXPECT_EQ(s->mFlags, 1);
             EXPECT_FALSE(s->mIsTransition);
             EXPECT_TRUE(p->mIsTransition);
             EXPECT_STREQ(p->mRoomDestination, "Cave");
             EXPECT_STREQ(p->mPostExec, "Post.lua");
             EXPECT_STREQ(p->mSound, "Snd");
         }},
        {"charger",
         [&] {
             ASSERT_EQ(L->GetChargerList()->GetListSize(), 1);
             EXPECT_EQ(At<ExaminePackage>(L->GetChargerList(), 0)->mH, 32);
         }},
        {"exits: MapDest none drops the record",
         [&] {
             ExitPackage* e = Find<ExitPackage>(L->GetExitList(), "East");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->mH, 48);
             EXPECT_EQ(e->mDepth, 3);
             EXPECT_STREQ(e->mExitDestination, "West");
             EXPECT_STREQ(e->mMapDestination, "Field");
             EXPECT_FALSE(e->mIsStaircase);
             // The ExitDest property comes after MapDest "none" in the map, so this also shows
             // that a later property does not bring the dropped exit back.
             EXPECT_FALSE(L->DoesExitExist("Nowhere"));
         }},
        {"staircase",
         [&] {
             ExitPackage* e = Find<ExitPackage>(L->GetExitList(), "Up");
             ASSERT_NE(e, nullptr);
             // Staircases live in the same list as plain exits, and this flag is what tells them
             // apart. East, checked above, has it false.
             EXPECT_TRUE(e->mIsStaircase);
             EXPECT_STREQ(e->mExitDestination, "Down");
             EXPECT_STREQ(e->mMapDestination, "Tower");
             EXPECT_EQ(e->rStaircaseImg, Img("StairN"));
         }},
        {"save points and their kinds",
         [&] {
             AmberLinkedList* list = L->GetSavePointList();
             ASSERT_EQ(list->GetListSize(), 5);
             SavePointPackage* camp = At<SavePointPackage>(list, 0);
             EXPECT_EQ(camp->mX, 80);
             EXPECT_EQ(camp->mY, 96);
             EXPECT_EQ(camp->rUnlitImg, Img("FireUnlit"));
             EXPECT_EQ(camp->rLitImgB, Img("FireLit1"));
             // Slots 1 and 2 are BenchFirst and SpaceFirst, which have IsBench and IsSpace in
             // opposite order. Both must end up as the metal bench, so here the combination
             // decides and not the last property, as it does for doors. A bench shows the same
             // picture lit and unlit.
             for(int slot : {1, 2})
             {
                 SavePointPackage* s = At<SavePointPackage>(list, slot);
                 EXPECT_EQ(s->rUnlitImg, Img("BenchMetal")) << slot;
                 EXPECT_EQ(s->rLitImgA, Img("BenchMetal")) << slot;
                 EXPECT_TRUE(s->mIsBench && s->mIsSpace) << slot;
             }
             EXPECT_EQ(At<SavePointPackage>(list, 3)->rLitImgA, Img("CoilLit0"));
             EXPECT_EQ(At<SavePointPackage>(list, 4)->rUnlitImg, Img("BenchWood"));
         }},
        {"trigger",
         [&] {
             TriggerPackage* t = Find<TriggerPackage>(L->GetTriggerList(), "Alarm");
             ASSERT_NE(t, nullptr);
             EXPECT_STREQ(t->mName, "Alarm");
             EXPECT_FLOAT_EQ(t->mDimensions.mTop, 32.0f);
             // The rectangle is stored by its edges, not by its size: x 0 plus width 48 gives the
             // right edge.
             EXPECT_FLOAT_EQ(t->mDimensions.mRgt, 48.0f);
         }},
        {"enemy spawn",
         [&] {
             ASSERT_EQ(L->GetSpawnList()->GetListSize(), 1);
             SpawnPackage* s = At<SpawnPackage>(L->GetSpawnList(), 0);
             EXPECT_STREQ(s->mRawName, "Wolf");
             EXPECT_STREQ(s->mUniqueSpawnName, "Wolf");
             EXPECT_STREQ(s->mPartyEnemy, "Wolves");
             EXPECT_STREQ(s->mAppearancePath, "WolfSprite");
             EXPECT_STREQ(s->mDefeatScene, "Win");
             // Properties whose names begin with "Ignore" in any case are gathered into one list,
             // even with Depth standing between them. A bar follows each value including the last,
             // while PatrolPath below is kept just as written.
             EXPECT_STREQ(s->mIgnoreList, "Bee|Wasp|");
             EXPECT_EQ(s->mDepth, 1);
             EXPECT_EQ(s->mToughness, 3);
             EXPECT_STREQ(s->mPatrolPath, "A|B");
             // Fast and "Never Pauses" have empty values and count by being there; mIsRelentless
             // stays false because the map names no property for it.
             EXPECT_TRUE(s->mIsFast && s->mNeverPauses && !s->mIsRelentless);
             EXPECT_STREQ(s->mFollowTarget, "Leader");
             EXPECT_FLOAT_EQ(s->mDimensions.mLft, 32.0f);
         }},
        {"location and patrol node",
         [&] {
             float x = 0, y = 0;
             L->GetLocationByName("Well", x, y);
             ASSERT_NE(Find<TwoDimensionReal>(L->GetLocationList(), "Well"), nullptr);
             EXPECT_FLOAT_EQ(Find<TwoDimensionReal>(L->GetLocationList(), "Well")->mLft, 8.0f);
             ASSERT_NE(Find<TwoDimensionReal>(L->GetPatrolNodeList(), "P1"), nullptr);
         }},
        {"switch",
         [&] {
             DoorPackage* s = Find<DoorPackage>(L->GetSwitchList(), "Lever");
             ASSERT_NE(s, nullptr);
             // A switch reuses the door record: the closed image is the lever down, the open image
             // the lever up.
             EXPECT_EQ(s->rClosedImage, Img("SwitchDn"));
             EXPECT_EQ(s->rOpenImage, Img("SwitchUp"));
         }},
        {"inflection",
         [&] {
             InflectionPackage* i = Find<InflectionPackage>(L->GetInflectionList(), "Ramp");
             ASSERT_NE(i, nullptr);
             EXPECT_EQ(i->mLowerDepth, 1);
             EXPECT_EQ(i->mUpperDepth, 2);
         }},
        {"climbables: IsRope reads its value, the default is a rope",
         [&] {
             ClimbablePackage* l = Find<ClimbablePackage>(L->GetClimbableList(), "Ladder");
             ClimbablePackage* r = Find<ClimbablePackage>(L->GetClimbableList(), "Rope");
             ClimbablePackage* t = Find<ClimbablePackage>(L->GetClimbableList(), "TrueRope");
             ASSERT_TRUE(l && r && t);
             // The field is the opposite of the property: IsRope "False" gives 1, while "TRUE" or
             // no property at all gives 0. Unlike the flags that count by presence, this one is
             // read by value, so an IsRope "False" must not be taken as a rope.
             EXPECT_EQ(l->mIsLadder, 1);
             EXPECT_TRUE(l->mIsAlwaysActive);
             EXPECT_EQ(l->mUpperDepth, 1);
             EXPECT_EQ(r->mIsLadder, 0);
             EXPECT_FALSE(r->mIsAlwaysActive);
             EXPECT_EQ(t->mIsLadder, 0);
         }},
        {"camera and invisibility zones",
         [&] {
             ASSERT_EQ(L->GetCameraZoneList()->GetListSize(), 1);
             EXPECT_FLOAT_EQ(At<TwoDimensionReal>(L->GetCameraZoneList(), 0)->mRgt, 192.0f);
             ASSERT_EQ(L->GetInvisZoneList()->GetListSize(), 1);
             EXPECT_TRUE(At<InvisZonePack>(L->GetInvisZoneList(), 0)->mIsActive);
         }},
        {"lights: ambient registers nothing, radial at the centre, square over the rectangle",
         [&] {
             // The table has three lights, but Dim is ambient and has no record of its own, which
             // leaves Lamp and Panel.
             ASSERT_EQ(L->GetLightList()->GetListSize(), 2);
             auto* lamp = static_cast<AdventureLight*>(L->GetLightList()->GetElementByName("Lamp"));
             ASSERT_NE(lamp, nullptr);
             EXPECT_EQ(lamp->GetMode(), AdventureLight::cxModeRadial);
             // Lamp names no mode and is radial by default, so its place is the centre of the
             // rectangle: 32 + 16 / 2 = 40 and 48 + 16 / 2 = 56. Panel is square and keeps its top
             // left corner together with its width and height.
             EXPECT_FLOAT_EQ(lamp->GetX(), 40.0f);
             EXPECT_FLOAT_EQ(lamp->GetY(), 56.0f);
             EXPECT_FLOAT_EQ(lamp->GetIntensity(), 40.0f);
             EXPECT_FLOAT_EQ(lamp->GetColor().r, 0.5f);
             EXPECT_FLOAT_EQ(lamp->GetColor().a, 1.0f);
             auto* panel = static_cast<AdventureLight*>(L->GetLightList()->GetElementByName("Panel"));
             ASSERT_NE(panel, nullptr);
             EXPECT_EQ(panel->GetMode(), AdventureLight::cxModeSquare);
             EXPECT_FLOAT_EQ(panel->GetX(), 64.0f);
             EXPECT_FLOAT_EQ(panel->GetY(), 0.0f);
             EXPECT_FLOAT_EQ(panel->GetSquareW(), 32.0f);
             EXPECT_FLOAT_EQ(panel->GetSquareH(), 16.0f);
             EXPECT_FLOAT_EQ(panel->GetIntensity(), 16.0f);
             EXPECT_FLOAT_EQ(panel->GetColor().b, 0.25f);
         }},
        {"position",
         [&] {
             PositionPackage* p = Find<PositionPackage>(L->GetPositionList(), "Npc");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->mX, 64);
             EXPECT_EQ(p->mY, 32);
             EXPECT_EQ(p->mDepth, 1);
             // "left" reads as 6 although the map writes it in lower case. It differs from 4, the
             // facing a position has when none is given, so the check cannot pass by default.
             EXPECT_EQ(p->mFacing, 6);
             // The marker is stored unresolved. It is replaced when an actor is placed on the
             // position, which is when the base path is needed.
             EXPECT_STREQ(p->mDialoguePath, "[MAPDIR]/Talk.lua");
             EXPECT_STREQ(p->mSpriteName, "Cat");
             EXPECT_TRUE(p->mIsEightDirectional && !p->mIsTwoDirectional);
             // NoClip is stored the other way round: without the property mClips is true.
             EXPECT_FALSE(p->mClips);
             EXPECT_TRUE(p->mAutofires && p->mWanders);
             // Parsing leaves the name empty; SetActorToPositionPack fills it in.
             EXPECT_EQ(p->mBoundActorName[0], '\0');
         }},
    };
    for(const Case& c : cases)
    {
        // Names the failing case in the output. A failed ASSERT inside a check leaves that lambda
        // alone, so the remaining cases still run.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

// Each object carries one kind of bad, empty, overlong or missing value, and is expected to be
// registered all the same with the default in that field.
TEST_F(MapObjectsTest, BadAndMissingPropertyValuesLeaveTheDefaults)
{
    // Longer than both text fields it is written to below, so both must cut it.
    const std::string longName(200, 'n');
    ParseObjects({
        {"Box", "Chest", 16, 16, 16, 16, 0, {{"Depth", "deep"}}},
        {"Gate", "Door", 0, 0, 16, 16, 0, {{"Depth", ""}, {"Unknown", "5"}}},
        {"East", "Exit", 0, 0, 16, 16, 0, {{"Depth", "3x"}}},
        {"Npc", "Position", 0, 0, 16, 16, 0, {{"Facing", "Sideways"}, {"Depth", "?"}}},
        {"Bare", "Position", 0, 0, 16, 16, 0, {}},
        {"Long", "Position", 0, 0, 16, 16, 0, {{"Sprite", longName}}},
        {"Ramp", "CollisionInflection", 0, 0, 16, 16, 0, {{"LowerDepth", "low"}}},
        {"Wolf", "Enemy", 0, 0, 16, 16, 0, {{"Toughness", "many"}, {"Follow", longName}}},
        {"Dim", "Light", 0, 0, 16, 16, 0, {{"Mode", "Weird"}, {"ColRed", "red"}}},
        {"Loose", "Trigger", 0, 0, 16, 16, 0, {}},
    });
    DoorPackage* chest = Find<DoorPackage>(mLevel->GetChestList(), "Box");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->mDepth, 0);
    // Contents that were not given stay a null pointer, whereas the missing map destination of the
    // exit below reads as an empty string. Code that uses these records has to test them
    // differently. An exit without MapDest is also kept, unlike one whose MapDest is "none".
    EXPECT_EQ(chest->mContents, nullptr);
    EXPECT_EQ(Find<DoorPackage>(mLevel->GetDoorList(), "Gate")->mDepth, 0);
    EXPECT_EQ(Find<ExitPackage>(mLevel->GetExitList(), "East")->mDepth, 3); // atoi reads the leading digits
    EXPECT_STREQ(Find<ExitPackage>(mLevel->GetExitList(), "East")->mMapDestination, "");
    PositionPackage* npc = Find<PositionPackage>(mLevel->GetPositionList(), "Npc");
    // An unknown word gives the same facing as no Facing property, as Bare shows below.
    EXPECT_EQ(npc->mFacing, 4);
    EXPECT_EQ(npc->mDepth, 0);
    PositionPackage* bare = Find<PositionPackage>(mLevel->GetPositionList(), "Bare");
    EXPECT_EQ(bare->mFacing, 4);
    EXPECT_TRUE(bare->mClips);
    EXPECT_FALSE(bare->mWanders || bare->mAutofires || bare->mIsEightDirectional);
    // The 200 characters are cut to 63, which with the closing zero makes 64. The follow target of
    // the enemy below is cut to 79 in the same manner.
    EXPECT_EQ(strlen(Find<PositionPackage>(mLevel->GetPositionList(), "Long")->mSpriteName), 63u);
    EXPECT_EQ(Find<InflectionPackage>(mLevel->GetInflectionList(), "Ramp")->mLowerDepth, 0);
    SpawnPackage* wolf = At<SpawnPackage>(mLevel->GetSpawnList(), 0);
    EXPECT_EQ(wolf->mToughness, 0);
    EXPECT_EQ(strlen(wolf->mFollowTarget), 79u);
    EXPECT_EQ(wolf->mIgnoreList[0], '\0');
    // Loose is last in the map, after all the objects with bad values, so finding it shows that
    // none of them ended the parse early.
    EXPECT_NE(Find<TriggerPackage>(mLevel->GetTriggerList(), "Loose"), nullptr);

    // Objects made in code: none does nothing, a missing name reads as "".
    mLevel->HandleObject(nullptr);
    char type[] = "Trigger";
    ObjectInfoPack unnamed{nullptr, type, 1, 2, 3, 4, 0, nullptr};
    mLevel->HandleObject(&unnamed);
    TriggerPackage* trigger = Find<TriggerPackage>(mLevel->GetTriggerList(), "");
    ASSERT_NE(trigger, nullptr);
    // The right edge is x 1 plus width 3. The null name is found under the empty string, so the
    // record can still be looked up.
    EXPECT_FLOAT_EQ(trigger->mDimensions.mRgt, 4.0f);
}

// An object whose place or size is not a number or lies past 2^24 pixels is
// left out with a line naming it (its registry keeps whole pixels in ints);
// one at the farthest place is kept.
TEST_F(MapObjectsTest, ObjectsAtPlacesNoMapHoldsAreLeftOutWithALine)
{
    // Up to 2^24 a float holds whole numbers exactly. Converting NaN, infinity or 1e30 to int is
    // undefined in C++, so such values have to be turned away before the conversion and not after
    // it.
    const float far = 16777216.0f, huge = 1e30f, nan = std::nanf(""), inf = INFINITY;
    quilltest::StderrCapture capture;
    // The bad value sits in a different field or has a different form from row to row: x, y, width
    // and height, NaN, infinite, too large and too far negative. Edge uses +2^24 and -2^24
    // together to show that both ends of the range are still accepted.
    ParseObjects({{"FarChest", "Chest", huge, 0, 16, 16, 0, {}},
                  {"NanDoor", "Door", 0, nan, 16, 16, 0, {}},
                  {"WideExit", "Exit", 0, 0, inf, 16, 0, {{"Destination", "Town"}}},
                  {"TallLook", "Examinable", 0, 0, 16, -huge, 0, {}},
                  {"FarCharger", "Charger", -huge, 0, 16, 16, 0, {}},
                  {"FarSave", "SavePoint", huge, huge, 16, 16, 0, {}},
                  {"Edge", "Chest", far, -far, 16, 16, 0, {}}});
    const std::string printed = capture.Take();
    for(const char* name : {"FarChest", "NanDoor", "WideExit", "TallLook", "FarCharger", "FarSave"})
        EXPECT_NE(printed.find(std::string("\"") + name + "\" lies at a place or has a size no map holds"),
                  std::string::npos)
            << name << "\n"
            << printed;
    // The quotes are part of the search, so the word can match nothing but an object's name.
    EXPECT_EQ(printed.find("\"Edge\""), std::string::npos) << printed;
    EXPECT_EQ(Find<DoorPackage>(mLevel->GetChestList(), "FarChest"), nullptr);
    EXPECT_EQ(Find<DoorPackage>(mLevel->GetDoorList(), "NanDoor"), nullptr);
    EXPECT_EQ(Find<ExitPackage>(mLevel->GetExitList(), "WideExit"), nullptr);
    EXPECT_EQ(mLevel->GetChargerList()->GetListSize(), 0);
    DoorPackage* edge = Find<DoorPackage>(mLevel->GetChestList(), "Edge");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->mX, 16777216);
}

TEST_F(MapObjectsTest, TheIgnoreListStopsAtItsWidth)
{
    maplumps::Pairs props;
    // Each value adds "Beetle|", 7 characters, so 40 of them would need 280. The list stops at
    // 255: 36 whole entries take 252 and the remaining 3 characters fall inside the next one.
    for(int i = 0; i < 40; i++) props.push_back({"Ignore" + std::to_string(i), "Beetle"});
    ParseObjects({{"Swarm", "Enemy", 0, 0, 16, 16, 0, props}});
    SpawnPackage* spawn = At<SpawnPackage>(mLevel->GetSpawnList(), 0);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(strlen(spawn->mIgnoreList), 255u);
    EXPECT_EQ(std::string(spawn->mIgnoreList).substr(0, 14), "Beetle|Beetle|");
}

// Registers directly, without a map. Of the five calls two leave a record: the second repeats a
// name, the third leads to "NONE" in capitals, and the fourth has no direction.
TEST_F(MapObjectsTest, StaircasesRegisterOnceAndNeverToNone)
{
    mLevel->RegisterStaircase("Up", 16.5f, 32.9f, 16, 16, "N", "Down", "Tower");
    mLevel->RegisterStaircase("Up", 0, 0, 16, 16, "S", "Other", "Elsewhere");
    mLevel->RegisterStaircase("Closed", 0, 0, 16, 16, "N", "Down", "NONE");
    mLevel->RegisterStaircase("Broken", 0, 0, 16, 16, nullptr, "Down", "Tower");
    mLevel->RegisterStaircase("Dark", 0, 0, 16, 16, "W", "Down", "Tower");
    ASSERT_EQ(mLevel->GetExitList()->GetListSize(), 2);
    ExitPackage* up = Find<ExitPackage>(mLevel->GetExitList(), "Up");
    // Fractions are cut off and not rounded: 16.5 becomes 16 and 32.9 becomes 32. These and the
    // destination below also show that the first registration of "Up" stays as it was.
    EXPECT_EQ(up->mX, 16);
    EXPECT_EQ(up->mY, 32);
    EXPECT_TRUE(up->mIsStaircase);
    EXPECT_STREQ(up->mMapDestination, "Tower");
    EXPECT_EQ(up->rStaircaseImg, Img("StairN"));
    // A direction without a registered picture still makes a working record, only with no image to
    // draw.
    EXPECT_EQ(Find<ExitPackage>(mLevel->GetExitList(), "Dark")->rStaircaseImg, nullptr);
}

TEST_F(MapObjectsTest, AnActorOnAPositionTakesItsPlaceScriptAndFlags)
{
    ParseObjects(EveryObject());
    // The root path is static and shared by all levels, and TearDown clears it. Together with the
    // base path it decides how the script path of Npc is resolved below.
    ResetString(AdventureLevel::xRootPath, "Adv");
    mLevel->SetBasePath("Adv/Maps/Town/");
    TilemapActor* cat = AddActor("Cat");
    // An unknown position and a null actor are tried before the valid call, so the empty name
    // checked next can only mean that neither of them bound anything.
    mLevel->SetActorToPositionPack(cat, "Missing");
    mLevel->SetActorToPositionPack(nullptr, "Npc");
    EXPECT_EQ(Find<PositionPackage>(mLevel->GetPositionList(), "Npc")->mBoundActorName[0], '\0');

    mLevel->SetActorToPositionPack(cat, "Npc");
    EXPECT_STREQ(Find<PositionPackage>(mLevel->GetPositionList(), "Npc")->mBoundActorName, "Cat");
    const float t = TileLayer::cxSizePerTile;
    TilemapActor reference;
    // The expected place is worked out by a second actor, so the test does not depend on how tiles
    // turn into world coordinates. Npc lies at 64, 32, and with 16-pixel tiles that is 4 across
    // and 2 - 1 = 1 down: actors stand one tile above the position's own y.
    reference.SetPosition(64.0f / t, 32.0f / t - 1.0f);
    EXPECT_FLOAT_EQ(cat->GetWorldX(), reference.GetWorldX());
    EXPECT_FLOAT_EQ(cat->GetWorldY(), reference.GetWorldY());
    EXPECT_EQ(cat->GetCollisionDepth(), 1);
    EXPECT_FALSE(cat->GetCollisionFlag());
    EXPECT_EQ(cat->GetFacing(), 6);
    EXPECT_STREQ(cat->GetActivationScript(), "Adv/Maps/Town/Talk.lua");
    EXPECT_FLOAT_EQ(cat->GetAutofireRange(), 32.0f);
    EXPECT_TRUE(cat->IsWanderMode());

    // A script turns the actor; resetting the graphics puts the position's settings back.
    cat->SetFacing(2);
    // Both values are moved away from those of the position, facing from 6 to 2 and depth from 1
    // to 0, so that the reset has something to put back.
    cat->SetCollisionDepth(0);
    mLevel->ResetActorGraphics();
    EXPECT_EQ(cat->GetFacing(), 6);
    EXPECT_EQ(cat->GetCollisionDepth(), 1);
}

TEST_F(MapObjectsTest, MapDirectoryMarkersResolveAgainstTheBasePath)
{
    struct Case
    {
        const char* root;
        const char* base;
        const char* dialogue;
        const char* expected;
    };
    // A marker stands for the part of the base path that follows the root, and the character after
    // the marker is dropped. With root "Adv" and base "Adv/Maps/Town/" that part is "/Maps/Town/",
    // so "[mapdir]xA[MAPDIR]/B" loses the x and the slash and gives "Adv/Maps/Town/A/Maps/Town/B".
    // A null base, or one shorter than the root, puts in nothing, hence "AdvTalk.lua" without a
    // slash. Text without a marker just gets the root in front.
    const std::vector<Case> cases = {
        {"Adv", "Adv/Maps/Town/", "[MAPDIR]/Talk.lua", "Adv/Maps/Town/Talk.lua"},
        {"Adv", "Adv/Maps/Town/", "/Plain.lua", "Adv/Plain.lua"},
        {"Adv", "Adv/Maps/Town/", "[mapdir]xA[MAPDIR]/B", "Adv/Maps/Town/A/Maps/Town/B"},
        {"Adv", nullptr, "[MAPDIR]/Talk.lua", "AdvTalk.lua"},
        {"LongerRoot", "Short", "[MAPDIR]", "LongerRoot"},
        {"", "Base/", "[MAPDIR]", "Base/"},
    };
    for(const Case& c : cases)
    {
        // Root and base are set anew for each row, since the level and the static root carry over
        // from the row before.
        ResetString(AdventureLevel::xRootPath, c.root);
        mLevel->SetBasePath(c.base);
        EXPECT_EQ(mLevel->ResolveMapDirPath(c.dialogue), c.expected) << c.dialogue;
    }
}

TEST_F(MapObjectsTest, RemovingObjectsTakesThemOutOfTheirRegistries)
{
    ParseObjects(EveryObject());
    TilemapActor* wolf = AddActor("WolfActor");
    const int chests = mLevel->GetChestList()->GetListSize();
    // Both counts are taken after parsing and used as baselines, so the checks do not depend on
    // what was already waiting there.
    const int garbage = MemoryManager::GetGarbageObjectsTotal();

    mLevel->RemoveObject("chest", "Plain");
    EXPECT_EQ(mLevel->GetChestList()->GetListSize(), chests - 1);
    // A removed record is handed to the memory manager as garbage. The door and the exit below go
    // the same way, which makes three. The kind is matched in any case, hence "chest" and "EXIT".
    EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), garbage + 1);
    mLevel->RemoveObject("Door", "Gate");
    mLevel->RemoveObject("EXIT", "East");
    EXPECT_EQ(mLevel->GetDoorList()->GetElementByName("Gate"), nullptr);
    EXPECT_FALSE(mLevel->DoesExitExist("East"));
    EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), garbage + 3);

    DoorPackage* box = Find<DoorPackage>(mLevel->GetChestList(), "Box");
    mLevel->RemoveObject("To Fake Chest", "Box");
    EXPECT_EQ(mLevel->GetChestList()->GetElementByName("Box"), nullptr);
    // The very same record moves from one list to the other. It is neither copied nor thrown away,
    // and the garbage count further down stays at three.
    EXPECT_EQ(mLevel->GetFakeChestList()->GetElementByName("Box"), box);

    // Missing names, unknown kinds and null arguments change nothing.
    mLevel->RemoveObject("To Fake Chest", "Nothing");
    mLevel->RemoveObject("Chest", "Nothing");
    // Switch is not a kind that can be removed, so Lever must still be in its list afterwards.
    mLevel->RemoveObject("Switch", "Lever");
    mLevel->RemoveObject(nullptr, "Crate");
    mLevel->RemoveObject("Chest", nullptr);
    // Two fewer than at the start: Plain was removed and Box became a fake chest.
    EXPECT_EQ(mLevel->GetChestList()->GetListSize(), chests - 2);
    EXPECT_EQ(mLevel->GetFakeChestList()->GetListSize(), 1);
    EXPECT_NE(mLevel->GetSwitchList()->GetElementByName("Lever"), nullptr);
    EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), garbage + 3);

    EXPECT_FALSE(wolf->GetSelfDestruct());
    // For enemies the name is that of a registered actor and not of a spawn record, hence
    // "WolfActor" where the spawn is called "Wolf". The actor is marked to destroy itself and
    // stays valid, so it can still be asked here.
    mLevel->RemoveObject("Enemy", "WolfActor");
    EXPECT_TRUE(wolf->GetSelfDestruct());
    // The marked actor is taken off the entity list by hand, because the fixture owns it and
    // deletes it in TearDown.
    mEntities->GetEntityList()->RemoveElementP(wolf);
}

// ---- Image layers and script fade -------------------------------------------------------------------
TEST_F(MapObjectsTest, ImageLayersFadeClampAndIgnoreSlotsOutOfRange)
{
    mLevel->AllocateForegroundPacks(2);
    ASSERT_EQ(mLevel->GetForegroundPacksTotal(), 2);
    OverlayPackage* pack = mLevel->GetForegroundPack(0);
    EXPECT_FLOAT_EQ(pack->mScaler, 1.0f);
    EXPECT_FLOAT_EQ(pack->mAlphaCurrent, 0.0f);
    mLevel->SetForegroundImage(0, "Root/Images/Sprites/Objects/ChestC");
    EXPECT_EQ(pack->rImage, Img("ChestC"));
    mLevel->SetForegroundImage(0, "Root/Nothing");
    // A path the library does not know clears the picture that was set before, and does not leave
    // the old one showing.
    EXPECT_EQ(pack->rImage, nullptr);

    mLevel->SetForegroundAlpha(0, 0.5f, 60);
    EXPECT_EQ(pack->mAlphaTimerMax, 60);
    mLevel->SetForegroundAlpha(0, 0.0f, 10); // the alpha it shows: the fade goes on
    EXPECT_EQ(pack->mAlphaTimerMax, 60);
    EXPECT_FLOAT_EQ(pack->mAlphaEnd, 0.5f);
    mLevel->SetForegroundAlpha(1, 1.7f, 0);
    // 1.7 is held to 1, and a fade of 0 ticks takes effect at once. The call with -3 over 1 tick
    // likewise lands on 0 without any update in between.
    EXPECT_FLOAT_EQ(mLevel->GetForegroundPack(1)->mAlphaCurrent, 1.0f);
    EXPECT_EQ(mLevel->GetForegroundPack(1)->mAlphaTimer, 100);
    mLevel->SetForegroundAlpha(1, -3.0f, 1);
    EXPECT_FLOAT_EQ(mLevel->GetForegroundPack(1)->mAlphaCurrent, 0.0f);

    mLevel->SetForegroundOffsets(1, 1, 2, 3, 4);
    mLevel->SetForegroundAutoscroll(1, 5, 6);
    mLevel->SetForegroundScaler(1, 2.5f);
    OverlayPackage* second = mLevel->GetForegroundPack(1);
    EXPECT_EQ(std::vector<float>({second->mOffsetX, second->mOffsetY, second->mScrollFactorX, second->mScrollFactorY,
                                  second->mAutoscrollX, second->mAutoscrollY, second->mScaler}),
              std::vector<float>({1, 2, 3, 4, 5, 6, 2.5f}));
    // With two packs, 2 is the first slot past the end. The scaler of the last valid pack is
    // checked afterwards to show that nothing was written to it by mistake.
    for(int slot : {-1, 2, 100})
    {
        mLevel->SetForegroundScaler(slot, 9.0f);
        mLevel->SetForegroundAlpha(slot, 1.0f, 0);
        mLevel->SetForegroundImage(slot, "Root/Images/Sprites/Objects/ChestC");
    }
    EXPECT_FLOAT_EQ(second->mScaler, 2.5f);

    mLevel->AllocateBackgroundPacks(1);
    mLevel->SetBackgroundAlpha(0, 0.25f, 0);
    EXPECT_FLOAT_EQ(mLevel->GetBackgroundPack(0)->mAlphaCurrent, 0.25f);
    // Allocating zero packs takes the existing one away, so slot 0 is now out of range as well.
    // The last call on it has nothing to compare and just has to return.
    mLevel->AllocateBackgroundPacks(0);
    EXPECT_EQ(mLevel->GetBackgroundPacksTotal(), 0);
    EXPECT_EQ(mLevel->GetBackgroundPack(0), nullptr);
    mLevel->SetBackgroundImage(0, "Root/Images/Sprites/Objects/ChestC");
}

TEST_F(MapObjectsTest, ScriptFadesRunHoldAndContinueFromWhatIsShown)
{
    // The alpha of -1 in fromScreen is a marker and not a colour: it asks the fade to begin with
    // what is on the screen.
    const QuillmossColor red(1, 0, 0, 1), blue(0, 0, 1, 1), fromScreen(0, 0, 0, -1);
    // Nothing shown: a negative start fades in the end colour from alpha 0.
    mLevel->SetAlternateBlending(true);
    mLevel->ActivateScriptFade(30, fromScreen, red, 0, false);
    EXPECT_EQ(mLevel->GetScriptFadeStart().a, 0.0f);
    EXPECT_EQ(mLevel->GetScriptFadeStart().r, 1.0f);
    EXPECT_TRUE(mLevel->IsScriptFadeActive());
    // Starting a fade switches the alternate blending set above off again.
    EXPECT_FALSE(mLevel->IsAlternateBlending());
    int activeTicks = 0;
    for(int i = 0; i < 40; i++)
    {
        mLevel->UpdateScriptFade();
        if(mLevel->IsScriptFadeActive()) activeTicks++;
    }
    // A fade of 30 ticks is still active after the 30th update and ends with the 31st, so 30 of
    // the 40 passes count it. A loop meant to finish a fade therefore needs one update more than
    // its length.
    EXPECT_EQ(activeTicks, 30);

    // Halfway through a fade a new one starts from the colour on screen.
    mLevel->ActivateScriptFade(10, red, blue, 1, false);
    for(int i = 0; i < 5; i++) mLevel->UpdateScriptFade();
    mLevel->ActivateScriptFade(20, fromScreen, red, 2, true);
    const QuillmossColor s = mLevel->GetScriptFadeStart();
    // Five of ten ticks from red to blue show half of each, and that mix becomes the start of the
    // new fade.
    EXPECT_FLOAT_EQ(s.r, 0.5f);
    EXPECT_FLOAT_EQ(s.b, 0.5f);
    EXPECT_FLOAT_EQ(s.a, 1.0f);
    for(int i = 0; i < 25; i++) mLevel->UpdateScriptFade();
    EXPECT_FALSE(mLevel->IsScriptFadeActive());
    // The 25 updates are more than the 21 that end a 20-tick fade. The hold asked for above
    // outlasts the activity, so the two flags have to be read separately.
    EXPECT_TRUE(mLevel->IsScriptFadeHeld());
    // Held and no longer active: the next continues from the given end colour.
    mLevel->ActivateScriptFade(20, fromScreen, blue, 2, false);
    // The held colour was red, yet the start is blue with alpha 1. With nothing held, as at the
    // top of this test, the same marker gives the end colour with alpha 0.
    EXPECT_FLOAT_EQ(mLevel->GetScriptFadeStart().b, 1.0f);
    EXPECT_FLOAT_EQ(mLevel->GetScriptFadeStart().a, 1.0f);

    // Under one tick: held whatever the argument, the active flag untouched.
    mLevel->ActivateScriptFade(0, red, blue, 3, false);
    EXPECT_TRUE(mLevel->IsScriptFadeHeld());
    // Still true from the 20-tick fade started just before, which has had no update. The instant
    // fade does not set the flag itself.
    EXPECT_TRUE(mLevel->IsScriptFadeActive());
    EXPECT_EQ(mLevel->GetScriptFadeLayer(), 3);
}
}
