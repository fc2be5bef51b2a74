// Things turned into the camera start, world sprites and lights; the skybox.
#include "TestWidgets.h"
#include "WadFixture.h"

#include "Classes/Root/ObjectKind.h"
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/Skybox.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <string>
#include <vector>

using namespace wadtest;
using quilltest::StderrCapture;

namespace
{
std::string Lamp() { return Picture(2, 5, {{{0, {1, 2, 3, 4, 5}}}, {{2, {6}}}}); }
}

TEST_F(WadTest, ClassicThingsBecomeSpritesAndTheCameraStart)
{
    RoomMap map = RoomMap::Square();
    map.things.push_back({10, 20, 180, 1, 0}); // the later player start wins
    WadWriter wad;
    wad.Add("PLAYPAL", Palette()).Add("POL5A0", Lamp());
    map.AddClassic(wad, "MAP01");
    auto level = Load(wad);
    StderrCapture capture;
    level->BeginLevel(0);
    capture.Take();
    ASSERT_TRUE(level->IsLevelActive());

    // Two lamps; the player starts and the unknown type are dropped.
    ASSERT_EQ(level->GetWorldSpritesTotal(), 2);
    const WAD_WorldSprite& first = level->GetWorldSprites()[0];
    EXPECT_STREQ(first.spriteName, "POL5");
    EXPECT_EQ(first.x, 32.0f);
    EXPECT_EQ(first.y, -64.0f);
    EXPECT_EQ(first.z, 0.0f);
    EXPECT_FLOAT_EQ(first.brightness, 200.0f / 255.0f); // the room sector's light level
    EXPECT_EQ(first.type, 0);
    ASSERT_NE(first.image, nullptr);
    EXPECT_EQ(first.image->GetWidth(), 2);
    EXPECT_EQ(first.image->GetHeight(), 5);
    // Both share the one image registered in the data library.
    EXPECT_EQ(level->GetWorldSprites()[1].image, first.image);
    EXPECT_EQ(DataLibrary::Fetch()->GetEntry("Root/Images/WorldSprites/POL5/00"), first.image);

    AmberCamera3D* camera = CameraManager::FetchActiveCamera3D();
    float x, y, z;
    camera->Get3DPosition(x, y, z);
    EXPECT_EQ(x, -10.0f);
    EXPECT_EQ(y, 20.0f);
    EXPECT_EQ(z, -48.0f);
    camera->Get3DRotation(x, y, z);
    EXPECT_EQ(x, 90.0f);
    EXPECT_EQ(z, 270.0f); // -(180 - 90), wrapped into [0, 360)
}

TEST_F(WadTest, MissingSpriteLumpsAreReported)
{
    WadWriter wad;
    RoomMap::Square().AddClassic(wad, "MAP01");
    auto level = Load(wad);
    StderrCapture capture;
    level->BeginLevel(0);
    std::string out = capture.Take();
    EXPECT_NE(out.find("WADFile:LoadThingSprites - Error, could not find lump POL5A0.\n"), std::string::npos);
    ASSERT_EQ(level->GetWorldSpritesTotal(), 2);
    EXPECT_EQ(level->GetWorldSprites()[0].image, nullptr);
}

TEST_F(WadTest, UDMFThingsGiveLightsAndSprites)
{
    // A stale entry from an earlier level must not survive.
    AmberBitmap* stale = new AmberBitmap(); // no size
    DataLibrary::Fetch()->AddPath("Root/Images/WorldSprites/CAND/00");
    DataLibrary::Fetch()->RegisterPointer("Root/Images/WorldSprites/CAND/00", stale, AmberBitmap::DeleteThis);

    const std::string text = "thing\n{\nx = 1.0;\ny = 2.0;\nheight = 3.0;\ntype = 9825;\narg0 = 80;\n}\n"
                             "thing\n{\nx = 4.0;\ny = 5.0;\ntype = 34;\n}\n"
                             "thing\n{\nx = 6.0;\ny = 7.0;\nheight = 8.0;\ntype = 34;\narg0 = 5;\n}\n"
                             "thing\n{\nx = 9.0;\ny = 10.0;\ntype = 57;\narg0 = 3;\narg7 = 9;\n}\n"
                             "thing\n{\ntype = 4242;\n}\n";
    WadWriter wad;
    wad.Add("PLAYPAL", Palette())
        .Add("CANDA0", Lamp())
        .Add("SMRTA0", Lamp())
        .Add("MAP01")
        .Add("TEXTMAP", text)
        .Add("ENDMAP");
    auto level = Load(wad);
    level->BeginLevel(0);
    ASSERT_TRUE(level->IsLevelActive());

    ASSERT_EQ(level->GetLightsTotal(), 3);
    struct LightCase
    {
        float x, y, z, intensity;
    };
    const std::vector<LightCase> lights = {{1, -2, 3, 80}, {6, -7, 18, 5}, {9, -10, 10, 3}};
    for(int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(i);
        Point3DPack p = level->GetLight(i)->GetPosition();
        EXPECT_EQ(p.mX, lights[i].x);
        EXPECT_EQ(p.mY, lights[i].y);
        EXPECT_EQ(p.mZ, lights[i].z);
        EXPECT_EQ(level->GetLight(i)->GetIntensity(), lights[i].intensity);
        EXPECT_TRUE(level->GetLight(i)->IsOfType(26));
    }

    // The light-only thing is gone; the unknown type stays without a sprite.
    ASSERT_EQ(level->GetWorldSpritesTotal(), 4);
    WAD_WorldSprite* sprites = level->GetWorldSprites();
    EXPECT_EQ(sprites[0].type, 34);
    EXPECT_STREQ(sprites[0].spriteName, "CAND");
    EXPECT_EQ(sprites[2].type, 57);
    EXPECT_STREQ(sprites[2].spriteName, "SMRT");
    EXPECT_STREQ(sprites[3].spriteName, "-");
    EXPECT_EQ(sprites[3].image, nullptr);
    ASSERT_NE(sprites[0].image, nullptr);
    EXPECT_EQ(sprites[0].image->GetWidth(), 2); // decoded afresh, not the stale entry
    EXPECT_EQ(sprites[0].image, sprites[1].image);
    EXPECT_NE(sprites[2].image, sprites[0].image);
}

TEST_F(WadTest, ThingLookupTableHasTwentyRows)
{
    WADFile level;
    level.BuildThingLookups();
    ASSERT_EQ(level.GetThingLookupsTotal(), 20);
    EXPECT_EQ(level.GetThingLookups()[0].type, 24);
    EXPECT_STREQ(level.GetThingLookups()[0].spriteName, "POL5");
    EXPECT_EQ(level.GetThingLookups()[19].type, 2014);
    EXPECT_STREQ(level.GetThingLookups()[19].spriteName, "BON1");

    WAD_ThingLookup row;
    row.Set(5, "ABCDEFG", 3);
    EXPECT_STREQ(row.spriteName, "ABCD");
    EXPECT_EQ(row.flag, 1);
    row.Set(9, nullptr, 0);
    EXPECT_EQ(row.type, 5);
}

TEST_F(WadTest, SkyboxTakesItsFacesFromAPattern)
{
    DataLibrary* library = DataLibrary::Fetch();
    const std::vector<std::string> suffixes = {"N", "E", "S", "W", "D"};
    std::vector<AmberBitmap*> images;
    for(const std::string& suffix : suffixes)
    {
        std::string path = "Root/Images/Sky/Faces/Day" + suffix;
        AmberBitmap* image = new AmberBitmap();
        library->AddPath(path.c_str());
        library->RegisterPointer(path.c_str(), image, AmberBitmap::DeleteThis);
        images.push_back(image);
    }
    WADFile level;
    level.BuildSkyboxPattern("Root/Images/Sky/Faces/Day");
    Skybox* sky = level.GetSkybox();
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->IsOfType(24));
    EXPECT_EQ(sky->GetImage(0), images[0]);
    EXPECT_EQ(sky->GetImage(1), images[1]);
    EXPECT_EQ(sky->GetImage(2), images[2]);
    EXPECT_EQ(sky->GetImage(3), images[3]);
    EXPECT_EQ(sky->GetImage(4), nullptr); // no "U" face
    EXPECT_EQ(sky->GetImage(5), images[4]);
    EXPECT_FALSE(sky->OwnsImage(0));

    // Out-of-range faces change nothing.
    sky->SetImage(6, false, images[1]);
    sky->SetImage(-1, "Root/Images/Sky/Faces/DayN");
    EXPECT_EQ(sky->GetImage(0), images[0]);

    // Replacing an owned face deletes its image; replacing a borrowed one does not.
    AmberBitmap* owned = new AmberBitmap();
    sky->SetImage(0, true, owned);
    EXPECT_TRUE(sky->OwnsImage(0));
    EXPECT_EQ(KindOfObject(images[0]), ObjectKind::Bitmap);
    AmberBitmap* other = new AmberBitmap();
    sky->SetImage(0, true, other);
    EXPECT_NE(KindOfObject(owned), ObjectKind::Bitmap);

    // The level hands its skybox over and takes one back.
    Skybox* taken = level.LiberateSkybox();
    EXPECT_EQ(taken, sky);
    EXPECT_EQ(level.GetSkybox(), nullptr);
    level.ReceiveSkybox(taken);
    EXPECT_EQ(level.GetSkybox(), taken);

    StderrCapture capture;
    Skybox plain;
    plain.SetImagesFromPattern(std::string(300, 'a').c_str());
    plain.SetImagesFromPattern(nullptr);
    EXPECT_NE(capture.Take().find("pattern is longer"), std::string::npos);
    EXPECT_EQ(plain.GetImage(0), nullptr);
}

namespace
{
// A square reference floor polygon from (x0, y0) to (x1, y1) in world units.
WAD_FloorPoly* Square(float x0, float y0, float x1, float y1, int sector, int floor)
{
    WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(malloc(sizeof(WAD_FloorPoly)));
    polygon->Initialize();
    polygon->AllocVertices(4);
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    for(int i = 0; i < 4; i++) polygon->vertices[i].x = xs[i], polygon->vertices[i].y = ys[i];
    polygon->sector = sector;
    polygon->heightFloor = static_cast<int16_t>(floor);
    return polygon;
}
}

TEST_F(WadTest, ThingsStandOnTheFloorUnderThemAndTakeItsLight)
{
    WadWriter wad;
    wad.Add("POL5A0", Lamp());
    RoomMap::Square().AddClassic(wad, "MAP01");
    auto level = Load(wad);
    EXPECT_EQ(level->GetHeightAtPoint(32.0f, -64.0f), 0.0f); // no geometry yet
    EXPECT_EQ(level->GetHeightAtPoint(32.0f, -64.0f, 50.0f), 0.0f);

    // The floor under the first lamp (world y is the map's y negated) rises to 24.
    level->GetReferenceFloorList()->AddElementAsTail("X", Square(0, -100, 128, 0, 0, 24), WAD_FloorPoly::DeleteThis);
    level->SetLevelPointers(0);
    level->LoadSectorData(level->GetLevelSlot(0)->sectors);
    level->ProcessThingsLump(level->GetLevelSlot(0)->things);
    ASSERT_EQ(level->GetWorldSpritesTotal(), 2);
    const WAD_WorldSprite& onFloor = level->GetWorldSprites()[0];
    EXPECT_EQ(onFloor.z, 24.0f);
    EXPECT_FLOAT_EQ(onFloor.brightness, 200.0f / 255.0f);
    const WAD_WorldSprite& elsewhere = level->GetWorldSprites()[1];
    EXPECT_EQ(elsewhere.z, 0.0f);
    EXPECT_EQ(elsewhere.brightness, 1.0f);

    // A 3D floor whose top lies below the asked height raises the answer to it.
    WAD_FloorPoly* floor = static_cast<WAD_FloorPoly*>(level->GetReferenceFloorList()->GetHead());
    floor->floors3DTotal = 2;
    floor->floors3DSectors = static_cast<int32_t*>(malloc(sizeof(int32_t) * 2));
    floor->floors3DSectors[0] = 0;  // the room's sector: ceiling 128
    floor->floors3DSectors[1] = 99; // not a sector: ignored
    EXPECT_EQ(level->GetHeightAtPoint(10.0f, -10.0f, 200.0f), 128.0f);
    EXPECT_EQ(level->GetHeightAtPoint(10.0f, -10.0f, 100.0f), 24.0f);
    EXPECT_EQ(level->GetHeightAtPoint(10.0f, -10.0f), 24.0f);
    EXPECT_EQ(level->GetHeightAtPoint(500.0f, 500.0f, 100.0f), 0.0f);
}

TEST_F(WadTest, EnvironmentPiecesNeedImagesWhereTheirPathsPoint)
{
    RoomMap map = RoomMap::Square();
    map.things.push_back({16, -16, 0, 43, 0});   // a tree
    map.things.push_back({48, -16, 0, 47, 0});   // a bush
    map.things.push_back({16, -48, 0, 2014, 0}); // a bottle
    WadWriter wad;
    wad.Add("PLAYPAL", Palette());
    map.AddClassic(wad, "MAP01");
    auto level = Load(wad);
    StderrCapture capture;
    level->BeginLevel(0);
    capture.Take();
    // Classic things keep type 0; give the three theirs as text maps would.
    for(int i = 0; i < level->GetWorldSpritesTotal(); i++)
    {
        WAD_WorldSprite& sprite = level->GetWorldSprites()[i];
        const std::string name = sprite.spriteName;
        sprite.type = name == "TRE1" ? 43 : name == "SMIT" ? 47 : name == "BON1" ? 2014 : 0;
    }
    // The world's polygons, which the light builder would have made.
    auto* polygons = new AmberLinkedList(true);
    level->ReceiveWorldPolygons(polygons);

    // A script variable where the bottle's image was expected.
    DataLibrary* library = DataLibrary::Fetch();
    for(const char* folder :
        {"Root/Images/3DSprites/Trees/X", "Root/Images/3DSprites/Bushes/X", "Root/Images/3DSprites/Brewery/X"})
        library->AddPath(folder);
    quilltest::RegisterBlankImage("Root/Images/3DSprites/Trees/Tree00", 16, 32);
    quilltest::RegisterBlankImage("Root/Images/3DSprites/Bushes/Bush00", 16, 8);
    library->FindOrMakeSysVar("Root/Images/3DSprites/Brewery/WineBottle");
    level->BuildEnvironmentGeometry();
    // Four faces each for the tree and the bush; none for the bottle.
    EXPECT_EQ(polygons->GetListSize(), 8);
}
