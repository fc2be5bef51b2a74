// Emptying a level that read a map, built and lit its world, loaded a cache
// and took a skybox leaves it answering like a fresh one; only the palette
// and the shader code are kept.
#include "GetterTable.h"
#include "WadFixture.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <functional>
#include <string>
#include <vector>

using namespace wadtest;

namespace
{
using Getter = quilltest::GetterRow<WADFile>;

// The getters return numbers, pointers and lists. Turning each answer into a string lets one table
// hold them and compare two levels row by row.
std::string Text(long long v) { return std::to_string(v); }
// Two levels never share addresses for their own data, so a pointer is reduced to whether it is
// set.
std::string Null(const void* p) { return p ? "set" : "null"; }
// Keeps a list that exists but is empty, "list of 0", apart from no list at all.
std::string ListSize(AmberLinkedList* list) { return list ? "list of " + Text(list->GetListSize()) : "null"; }

std::vector<Getter> Getters()
{
    // Where a getter has a total, the row joins it with the state of the pointer, as in "0null" or
    // "5set". A total reset without its array, or an array dropped without its total, then shows
    // as a difference.
    std::vector<Getter> rows = {
        {"IsReady", [](WADFile& w) { return Text(w.IsReady()); }},
        {"IsLevelActive", [](WADFile& w) { return Text(w.IsLevelActive()); }},
        {"GetLumpsTotal", [](WADFile& w) { return Text(w.GetLumpsTotal()); }},
        {"GetLump(0)", [](WADFile& w) { return Null(w.GetLump(0)); }},
        {"FindLump", [](WADFile& w) { return Null(w.FindLump("PLAYPAL")); }},
        {"GetVertices", [](WADFile& w) { return Text(w.GetVerticesTotal()) + Null(w.GetVertices()); }},
        {"GetLinedefs", [](WADFile& w) { return Text(w.GetLinedefsTotal()) + Null(w.GetLinedefs()); }},
        {"GetSidedefs", [](WADFile& w) { return Text(w.GetSidedefsTotal()) + Null(w.GetSidedefs()); }},
        {"GetSectors", [](WADFile& w) { return Text(w.GetSectorsTotal()) + Null(w.GetSectors()); }},
        {"GetWorldSprites", [](WADFile& w) { return Text(w.GetWorldSpritesTotal()) + Null(w.GetWorldSprites()); }},
        {"GetLights", [](WADFile& w) { return Text(w.GetLightsTotal()) + Null(w.GetLight(0)); }},
        {"GetThingLookups", [](WADFile& w) { return Text(w.GetThingLookupsTotal()) + Null(w.GetThingLookups()); }},
        {"GetPatchNames", [](WADFile& w) { return Text(w.GetPatchNamesTotal()) + Null(w.GetPatchName(0)); }},
        {"GetFlatsTotal", [](WADFile& w) { return Text(w.GetFlatsTotal()); }},
        {"GetWallTexturesTotal", [](WADFile& w) { return Text(w.GetWallTexturesTotal()); }},
        {"GetTextureEntry", [](WADFile& w) { return Text(w.GetTexturesTotal()) + Null(w.GetTextureEntry(0)); }},
        {"GetFlatTexture", [](WADFile& w) { return Null(w.GetFlatTexture("FLOOR1")); }},
        {"GetSkyTexture", [](WADFile& w) { return Null(w.GetSkyTexture()); }},
        {"GetSkybox", [](WADFile& w) { return Null(w.GetSkybox()); }},
        {"GetWorldPolygonList", [](WADFile& w) { return ListSize(w.GetWorldPolygonList()); }},
        {"GetReferenceFloorList", [](WADFile& w) { return ListSize(w.GetReferenceFloorList()); }},
        {"GetCompressedTextureList", [](WADFile& w) { return ListSize(w.GetCompressedTextureList()); }},
        {"GetFloorPolys", [](WADFile& w) { return Text(w.GetFloorPolysTotal()) + Null(w.GetFloorPolys()); }},
        {"GetWallPolys", [](WADFile& w) { return Text(w.GetWallPolysTotal()) + Null(w.GetWallPolys()); }},
        {"GetHeightLookups", [](WADFile& w) { return Text(w.GetHeightLookupsTotal()) + Null(w.GetHeightLookup(0)); }},
        {"GetTextureAtlas", [](WADFile& w) { return Null(w.GetTextureAtlas()); }},
        {"GetLightmapAtlas", [](WADFile& w) { return Null(w.GetLightmapAtlas()); }},
        {"GetAtlasPositions", [](WADFile& w) { return Null(w.GetAtlasPositions()); }},
        {"FindContainingFloorPoly", [](WADFile& w) { return Null(w.FindContainingFloorPoly(64.0f, -64.0f)); }},
    };
    // Adds one row per level slot. i is captured by value because the rows are called after this
    // loop has ended.
    for(int i = 0; i < WADFile::cxLevelSlotsTotal; i++)
        rows.push_back({"GetLevelSlot(" + Text(i) + ")", [i](WADFile& w) {
                            // The slot is used without a null check, so GetLevelSlot must return
                            // one for each index below cxLevelSlotsTotal, on a fresh level too.
                            const WAD_LevelSlot* slot = w.GetLevelSlot(i);
                            return Text(slot->levelNumber) + Text(slot->isUDMF) + Null(slot->textMap) +
                                   Null(slot->things) + Null(slot->linedefs) + Null(slot->vertexes) +
                                   Null(slot->sectors);
                        }});
    return rows;
}

// A square room with a light, a lamp sprite and a sky ceiling, as UDMF.
WadWriter LitRoom()
{
    // The thing is appended after the room's own blocks, with its brace and statements on lines of
    // their own, since the parser drops what follows an opening brace on the same line.
    std::string text =
        RoomMap::Square().Textmap() + "thing\n{\nx = 64.0;\ny = 64.0;\nheight = 64.0;\ntype = 9825;\narg0 = 200;\n}\n";
    WadWriter wad;
    // Lumps are added in the order they are to be found: TEXTMAP and ENDMAP follow the MAP01
    // marker, and the flats stand between F_START and F_END.
    wad.Add("PLAYPAL", Palette())
        .Add("PNAMES", PatchNames({"PATCHA"}))
        .Add("TEXTURE1", TextureLump({{"WALL1", 8, 4, {{0, 0, 0}}}}))
        .Add("PATCHA", Picture(3, 3, {{{0, {10, 11}}}, {}, {{1, {20, 21, 22}}}}))
        .Add("POL5A0", Picture(2, 2, {{{0, {40, 41}}}, {{0, {42, 43}}}}))
        .Add("MAP01")
        .Add("TEXTMAP", text)
        .Add("ENDMAP")
        .Add("F_START")
        .Add("FLOOR1", Flat(5))
        .Add("F_SKY1", Flat(9))
        .Add("F_END");
    return wad;
}
}

TEST_F(WadTest, EmptiedLevelAnswersLikeAFreshOne)
{
    // The flag is static and shared by all levels, so its value is saved here and put back below.
    // That happens before the first ASSERT, whose early return would otherwise leave the flag
    // changed for later tests.
    uint8_t lightmaps = WADFile::xRenderLightmaps;
    WADFile::xRenderLightmaps = 1;
    // This level stays untouched, without even a Clear, and is the measure for the emptied one.
    WADFile fresh;
    std::unique_ptr<WADFile> used = Load(LitRoom());
    std::string path = mScratch.File("test.wad");
    std::string cache = mScratch.File("room.cache");
    {
        quilltest::StderrCapture quiet;
        used->BeginLevel(0);
        used->BuildLighting();
        // Saving and loading back fills the same level from its own cache, so Clear also has to
        // deal with what LoadFromFile sets up.
        used->SaveToFile(cache.c_str());
        used->LoadFromFile(cache.c_str());
        // The map again on top of the cache's textures and atlases.
        used->ParseFile(path.c_str());
        used->BeginLevel(0);
        used->BuildLighting();
        used->BuildHeightLookups();
        used->BuildSkyboxPattern("Root/Images/Sky/Missing");
        // 2 differs from the 0 of a fresh level, so the check after Clear can tell a kept code
        // from a reset one.
        used->SetShaderCode(2);
    }
    WADFile::xRenderLightmaps = lightmaps;

    // The used level is really used: every getter but a few answers otherwise.
    const std::vector<Getter> getters = Getters();
    // Guards the comparison below against proving nothing: at least 26 rows must differ while the
    // level is full. A getter that answers alike on both levels would pass after Clear whatever
    // Clear did.
    ASSERT_GT(quilltest::CountDifferingAnswers(getters, *used, fresh), 25);
    // A copy taken before Clear, so the kept palette is compared with its earlier value and not
    // with itself.
    QuillmossColor before = used->GetPaletteEntry(7);

    used->Clear(false);
    quilltest::ExpectSameAnswers(getters, *used, fresh);
    EXPECT_EQ(used->GetShaderCode(), 2);
    EXPECT_EQ(used->GetPaletteEntry(7).g, before.g);
    // The fresh level's entry differs, which shows that the palette was kept and that the line
    // above does not just compare two defaults.
    EXPECT_NE(fresh.GetPaletteEntry(7).g, before.g);
    EXPECT_EQ(fresh.GetShaderCode(), 0);
}
