// Map records from classic lumps and from UDMF text: the same map read both
// ways gives the same records; the UDMF grammar's details; bad text.
#include "WadFixture.h"

#include "CoreClasses/Camera/AmberCamera3D.h"

#include <cstring>
#include <string>
#include <vector>

using namespace wadtest;
using quilltest::StderrCapture;

namespace
{
// Reads UDMF text straight into a new level, without a WAD file and without the Clear that Load
// calls first. The size is passed beside the pointer, so bytes after a zero byte are handed over
// too; the binary junk in BadUDMFTextGivesAnEmptyMap depends on that.
std::unique_ptr<WADFile> ParseText(const std::string& text)
{
    std::unique_ptr<WADFile> level(new WADFile());
    level->ParseUDMF(static_cast<int>(text.size()), text.data());
    return level;
}

// The fields both readers fill, compared record by record.
void ExpectSameRecords(WADFile& a, WADFile& b)
{
    // The totals must agree before records are indexed, or the loop could read past the end of the
    // shorter array. A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_EQ(a.GetVerticesTotal(), b.GetVerticesTotal());
    for(int i = 0; i < a.GetVerticesTotal(); i++)
    {
        EXPECT_EQ(a.GetVertices()[i].x, b.GetVertices()[i].x) << i;
        EXPECT_EQ(a.GetVertices()[i].y, b.GetVertices()[i].y) << i;
    }
    ASSERT_EQ(a.GetLinedefsTotal(), b.GetLinedefsTotal());
    for(int i = 0; i < a.GetLinedefsTotal(); i++)
    {
        const UDMFLinedef& x = a.GetLinedefs()[i];
        const UDMFLinedef& y = b.GetLinedefs()[i];
        // special is not compared: the classic reader leaves it at 0 whatever the lump holds.
        EXPECT_EQ(x.id, y.id) << i;
        EXPECT_EQ(x.v1, y.v1) << i;
        EXPECT_EQ(x.v2, y.v2) << i;
        EXPECT_EQ(x.sidefront, y.sidefront) << i;
        EXPECT_EQ(x.sideback, y.sideback) << i;
    }
    ASSERT_EQ(a.GetSidedefsTotal(), b.GetSidedefsTotal());
    for(int i = 0; i < a.GetSidedefsTotal(); i++)
    {
        const UDMFSidedef& x = a.GetSidedefs()[i];
        const UDMFSidedef& y = b.GetSidedefs()[i];
        EXPECT_EQ(x.offsetx, y.offsetx);
        EXPECT_EQ(x.offsety, y.offsety);
        // Nine bytes are the eight characters of a name and its closing zero. memcmp also compares
        // what follows a shorter name, so both readers must fill the rest of the field alike.
        EXPECT_EQ(memcmp(x.texturetop, y.texturetop, 9), 0);
        EXPECT_EQ(memcmp(x.texturemiddle, y.texturemiddle, 9), 0);
        EXPECT_EQ(memcmp(x.texturebottom, y.texturebottom, 9), 0);
        EXPECT_EQ(x.sector, y.sector);
    }
    ASSERT_EQ(a.GetSectorsTotal(), b.GetSectorsTotal());
    for(int i = 0; i < a.GetSectorsTotal(); i++)
    {
        const UDMFSector& x = a.GetSectors()[i];
        const UDMFSector& y = b.GetSectors()[i];
        EXPECT_EQ(x.heightfloor, y.heightfloor);
        EXPECT_EQ(x.heightceiling, y.heightceiling);
        EXPECT_EQ(memcmp(x.texturefloor, y.texturefloor, 9), 0);
        EXPECT_EQ(memcmp(x.textureceiling, y.textureceiling, 9), 0);
        EXPECT_EQ(x.lightlevel, y.lightlevel);
        EXPECT_EQ(x.id, y.id);
    }
}
}

TEST_F(WadTest, ClassicLumpsBecomeMapRecords)
{
    RoomMap map = RoomMap::Square();
    // Loading negates y. 40000 - 65536 is -25536, which fits a signed 16-bit field, and it is
    // expected back as 25536.
    map.vertices.push_back({-5, 40000 - 65536});
    // Numbers above 32767 tell unsigned reading from signed: 40000 taken as a signed 16-bit value
    // would be -25536. The loader keeps the vertex number as it stands, although the map has just
    // five vertices.
    map.linedefs.push_back({40000, 3, 0, 11, 65535, 2, 0xFFFF});
    WadWriter wad;
    map.AddClassic(wad, "MAP01");
    auto level = Load(wad);
    // The slot's lump pointers are used after this call. The four loaders then get their lumps by
    // hand instead of through BeginLevel, so the records are checked without the rest of the level
    // being built.
    level->SetLevelPointers(0);
    WAD_LevelSlot* slot = level->GetLevelSlot(0);
    level->LoadVertexData(slot->vertexes);
    level->LoadLinedefData(slot->linedefs);
    level->LoadSidedefData(slot->sidedefs);
    level->LoadSectorData(slot->sectors);

    ASSERT_EQ(level->GetVerticesTotal(), 5);
    EXPECT_EQ(level->GetVertices()[2].x, 128.0f);
    EXPECT_EQ(level->GetVertices()[2].y, -256.0f);
    EXPECT_EQ(level->GetVertices()[4].y, 25536.0f);
    ASSERT_EQ(level->GetLinedefsTotal(), 5);
    const UDMFLinedef& first = level->GetLinedefs()[0];
    EXPECT_EQ(first.id, 7);
    EXPECT_EQ(first.sideback, -1);
    EXPECT_EQ(first.dontpegbottom, 0);
    const UDMFLinedef& odd = level->GetLinedefs()[4];
    EXPECT_EQ(odd.v1, 40000); // vertex numbers are unsigned
    EXPECT_EQ(odd.id, 65535);
    // 0xFFFF stands for no back side and becomes -1, while the same 16 bits in the id above stay
    // 65535.
    EXPECT_EQ(odd.sideback, -1);
    EXPECT_EQ(odd.special, 0); // classic specials are not carried over
    ASSERT_EQ(level->GetSidedefsTotal(), 4);
    EXPECT_EQ(level->GetSidedefs()[1].offsetx, 4);
    EXPECT_EQ(level->GetSidedefs()[1].offsety, -8);
    EXPECT_STREQ(level->GetSidedefs()[2].texturemiddle, "WALL2");
    EXPECT_STREQ(level->GetSidedefs()[2].texturetop, "-");
    ASSERT_EQ(level->GetSectorsTotal(), 1);
    EXPECT_EQ(level->GetSectors()[0].heightceiling, 128);
    EXPECT_EQ(level->GetSectors()[0].lightlevel, 200);
    EXPECT_EQ(level->GetSectors()[0].id, 3);
    EXPECT_TRUE(level->GetSectors()[0].IsCeilingSky());

    // Short and missing lumps give empty arrays.
    WAD_Directory_Entry shortLump;
    shortLump.Initialize();
    uint8_t three[3] = {1, 2, 3};
    shortLump.data = three;
    shortLump.size = 3;
    // Loading again replaces the earlier records: the five vertices and the one sector from above
    // must be gone afterwards. Three bytes are less than one classic vertex, which takes four.
    level->LoadVertexData(&shortLump);
    level->LoadSectorData(nullptr);
    EXPECT_EQ(level->GetVerticesTotal(), 0);
    EXPECT_EQ(level->GetSectorsTotal(), 0);
}

TEST_F(WadTest, ClassicAndUDMFMapsGiveTheSameRecords)
{
    RoomMap map = RoomMap::Square();
    // Sidedef 1 now serves as a back side, so sideback is compared for a real index as well as for
    // -1.
    map.linedefs[2].back = 1; // one two-sided line
    WadWriter classic;
    map.AddClassic(classic, "MAP01");
    WadWriter text;
    text.Add("MAP01").Add("TEXTMAP", map.Textmap()).Add("ENDMAP");

    StderrCapture capture;
    // The two file names differ because both WADs go into the same scratch folder, where a shared
    // name would let the second replace the first.
    auto a = Load(classic, "classic.wad");
    auto b = Load(text, "udmf.wad");
    a->BeginLevel(0);
    b->BeginLevel(0);
    capture.Take();
    ASSERT_TRUE(a->IsLevelActive());
    ASSERT_TRUE(b->IsLevelActive());
    // Shows that b came through the text reader; without this, two classic maps could be compared
    // and still agree.
    EXPECT_EQ(b->GetLevelSlot(0)->isUDMF, 1);
    ExpectSameRecords(*a, *b);
    // Only UDMF linedefs are verified.
    EXPECT_FALSE(a->GetLinedefs()[0].IsVerified());
    EXPECT_TRUE(b->GetLinedefs()[0].IsVerified());
}

TEST_F(WadTest, UDMFStatementsFollowTheSmallGrammar)
{
    // The first line opens a vertex block and the rest of that line is dropped, its closing brace
    // included. The block therefore stays open, and the statements below it fill the same vertex
    // until a brace on its own line. If the first brace closed it, x = 1.5 would belong to no
    // block.
    const std::string text = "vertex { x = 3.0; y = 4.5; }\n"
                             "  x = 1.5;\n"
                             "  y = \"2 0\";\n"
                             "\tzfloor = 9.0;\n"
                             "zceiling = 12;\n"
                             "}\n"
                             "linedef\r\n{\r\n v1 = 0; v2 = 0;\r\n dontpegtop = false;\r\n arg0 = 44; arg1 = 9;\r\n "
                             "arg5 = 3;\r\n arg1 = 2;\r\n"
                             " special = 160;\r\n /* a comment\r\n sidefront = 99;\r\n ends here */ sidefront = 0;\r\n"
                             " sideback = 1; // back\r\n mystery = 1;\r\n}\r\n"
                             "sidedef { }\n"
                             "sector {\n}\n"
                             "sector\n{\n}\n"
                             "sidedef\n{\ntexturemiddle = \"LONGNAMEXX\";\nsector = 0;\noffsetx_top = 5;\n}\n";
    StderrCapture capture;
    auto level = ParseText(text);
    std::string out = capture.Take();

    ASSERT_EQ(level->GetVerticesTotal(), 1);
    const UDMFVertex& v = level->GetVertices()[0];
    EXPECT_EQ(v.x, 1.5f);      // the statement after the brace is ignored
    EXPECT_EQ(v.y, -20.0f);    // quotes and spaces dropped, y negated
    EXPECT_EQ(v.hasZFloor, 0); // a tab makes the statement ineffective
    EXPECT_EQ(v.hasZCeiling, 1);
    EXPECT_EQ(v.zceiling, 12.0f);

    ASSERT_EQ(level->GetLinedefsTotal(), 1);
    const UDMFLinedef& line = level->GetLinedefs()[0];
    // Naming the flag is what sets it here: the word false after it still gives 1.
    EXPECT_EQ(line.dontpegtop, 1);
    EXPECT_EQ(line.args[0], 44);
    // arg1 is given twice, 9 and then 2, and the later statement wins.
    EXPECT_EQ(line.args[1], 2);
    EXPECT_EQ(line.sidefront, 0); // 99 was inside the comment; the text after its end counts
    EXPECT_EQ(line.sideback, 1);
    // Special 160 is resolved from the arguments: arg0 = 44 becomes the floor's sector tag and
    // arg1 = 2 its type.
    EXPECT_EQ(line.is3DFloor, 1);
    EXPECT_EQ(line.floorSectorTag, 44);
    EXPECT_EQ(line.floorType, 2);
    EXPECT_NE(out.find("UDMFLinedef:HandleProperty - Warning, unknown property mystery.\n"), std::string::npos);
    // A number past the arguments held is passed over without a message, unlike the unknown name
    // mystery.
    EXPECT_EQ(out.find("arg5"), std::string::npos);

    // "sidedef { }" leaves its block open, so the next "sector {" is only a statement.
    ASSERT_EQ(level->GetSidedefsTotal(), 2);
    // The ten characters of LONGNAMEXX are cut to the eight a texture name can hold.
    EXPECT_STREQ(level->GetSidedefs()[1].texturemiddle, "LONGNAME");
    EXPECT_EQ(level->GetSidedefs()[1].offsetx_top, 5);
    EXPECT_EQ(level->GetSectorsTotal(), 1);
    // The block sets nothing, so 160 is the light level a sector starts with.
    EXPECT_EQ(level->GetSectors()[0].lightlevel, 160);
}

TEST_F(WadTest, UDMFBlockCommentKeepsTextAfterItsEnd)
{
    auto level = ParseText("vertex\n{\n/* x = 5;\ny = 6; */ x = 7;\ny = 8;\n}\n");
    // Both statements inside the comment are dropped although they lie on different lines. Reading
    // resumes in the middle of the line that ends it, so x = 7 counts, and y = 8 is negated as
    // usual.
    ASSERT_EQ(level->GetVerticesTotal(), 1);
    EXPECT_EQ(level->GetVertices()[0].x, 7.0f);
    EXPECT_EQ(level->GetVertices()[0].y, -8.0f);
}

TEST_F(WadTest, UDMFSpecialsAndVerification)
{
    // The text gives two vertices, one sector and two sidedefs, so valid indices are 0 and 1, 0,
    // and 0 and 1. The bad linedefs use a back side of 2 and a vertex of 2, both equal to the
    // count, which catches a check that is off by one. Sidedef 1 itself is in range but names
    // sector 3.
    const std::string text = "vertex{\n}\nvertex{\n}\n"
                             "sector{\n}\n"
                             "sidedef{\nsector = 0;\n}\nsidedef{\nsector = 3;\n}\n"
                             "linedef{\nv1 = 0;\nv2 = 1;\nsidefront = 0;\nspecial = 181;\narg0 = 2;\narg1 = 3;\n}\n"
                             "linedef{\nv1 = 0;\nv2 = 1;\nsidefront = 0;\nsideback = 2;\nspecial = 77;\n}\n"
                             "linedef{\nv1 = 0;\nv2 = 1;\nsidefront = 0;\nsideback = 1;\n}\n"
                             "linedef{\nv1 = 0;\nv2 = 2;\nsidefront = 0;\n}\n";
    StderrCapture capture;
    auto level = ParseText(text);
    std::string out = capture.Take();
    ASSERT_EQ(level->GetLinedefsTotal(), 4);
    UDMFLinedef* lines = level->GetLinedefs();
    // special = 181 stands before its arguments in the text, so it has to be resolved after they
    // are read. arg0 = 2 is taken as the floor's alignment, while arg1 = 3 leaves the ceiling's at
    // 0.
    EXPECT_EQ(lines[0].alignFloor, 2);
    EXPECT_EQ(lines[0].alignCeiling, 0);
    EXPECT_TRUE(lines[0].IsVerified());
    EXPECT_NE(out.find("UDMFLinedef:ResolveSpecials - Warning, unknown special 77.\n"), std::string::npos);
    EXPECT_FALSE(lines[1].IsVerified()); // back side equals the sidedef count
    EXPECT_FALSE(lines[2].IsVerified()); // back sidedef's sector is out of range
    EXPECT_FALSE(lines[3].IsVerified()); // vertex out of range
}

TEST_F(WadTest, UDMFPlayerStartPlacesTheCamera)
{
    // The active camera comes from the camera manager that the fixture's SetUp makes. It outlives
    // the temporary levels below, so its position can be read after they are gone.
    AmberCamera3D* camera = CameraManager::FetchActiveCamera3D();
    ASSERT_NE(camera, nullptr);
    float x = 0, y = 0, z = 0;
    ParseText("thing\n{\nx = 30.0;\ny = 40.0;\ntype = 1;\n}\n");
    camera->Get3DPosition(x, y, z);
    // The camera takes y as written, 40, whereas a vertex's y would be negated.
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 40.0f);
    EXPECT_EQ(z, -48.0f);
    // The order of statements matters: the camera is placed when type is read, with the x and y
    // known by then. With type first both are still 0, and the 30 and 40 that follow do not move
    // it.
    ParseText("thing\n{\ntype = 1;\nx = 30.0;\ny = 40.0;\n}\n");
    camera->Get3DPosition(x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(WadTest, BadUDMFTextGivesAnEmptyMap)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unterminated block", "vertex\n{\nx = 1;\nlinedef\n{\nv1 = 0;\n", "Error, a vertex block was not closed"},
        {"unterminated last sector", "vertex{\n}\nsector\n{\nheightfloor = 8;", "Error, a sector block was not closed"},
        {"long line", "vertex\n{\nx = " + std::string(600, '1') + ";\n}\n",
         "lines longer than 255 characters were cut"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StderrCapture capture;
        auto level = ParseText(c.text);
        std::string out = capture.Take();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // An unclosed block empties the whole map, not just that block: the second case holds a
        // complete vertex before its open sector, yet the vertex total is 0. A cut line costs only
        // its own statement, so that map keeps its vertex.
        if(std::string(c.name) != "long line")
        {
            EXPECT_EQ(level->GetVerticesTotal(), 0);
            EXPECT_EQ(level->GetLinedefsTotal(), 0);
            EXPECT_EQ(level->GetSectorsTotal(), 0);
        }
        else
        {
            // The line is 605 characters long: "x = ", 600 digits and the semicolon. Cutting it at
            // 255 loses the semicolon, so x keeps its starting value.
            ASSERT_EQ(level->GetVerticesTotal(), 1);
            EXPECT_EQ(level->GetVertices()[0].x, 0.0f); // the cut statement has no ";" and is dropped
        }
    }
    // Text without any line break and binary junk are harmless.
    auto none = ParseText(std::string("\0\0\xff}}{{", 7));
    // The explicit length 7 is needed to build the string, since a plain literal would end at its
    // first zero byte and the parser would get no bytes at all.
    EXPECT_EQ(none->GetVerticesTotal(), 0);
    auto empty = ParseText("");
    EXPECT_EQ(empty->GetVerticesTotal(), 0);
}

TEST_F(WadTest, SplitToThreeReadsKeyEqualsAndValue)
{
    struct Case
    {
        const char* line;
        bool ok;
        const char* key;
        const char* equals;
        const char* value;
    };
    // Quotes and spaces are dropped, and a run of equals signs stays together. A tab sends the
    // whole statement into the value with an empty key, which is why the tabbed zfloor line in the
    // grammar test sets nothing.
    const std::vector<Case> cases = {
        {"x = 5;", true, "x", "=", "5"},
        {"texturetop = \"A B\";", true, "texturetop", "=", "AB"},
        {"key==value;", true, "key", "==", "value"},
        {"x = 5", false, "x", "=", "5"},
        {"\tx = 5;", true, "", "", "\tx=5"},
        {"= 5;", true, "", "=", "5"},
    };
    // 256 bytes hold a line of 255 characters, the parser's limit, and its closing zero. The
    // buffers are shared by the cases, so a part left unwritten would show the previous case's
    // text: the tab case must really empty key and equals.
    char key[256], equals[256], value[256];
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A missing semicolon gives false, but the three parts are filled all the same, so a
        // caller has to look at the result before using them.
        EXPECT_EQ(WADFile::SplitToThree(c.line, key, equals, value), c.ok);
        EXPECT_STREQ(key, c.key);
        EXPECT_STREQ(equals, c.equals);
        EXPECT_STREQ(value, c.value);
    }
}
