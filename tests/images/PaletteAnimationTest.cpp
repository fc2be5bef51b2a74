// Palettes (class and lump reader), animations and the script families of
// images and animations.
#include "LumpBytes.h"
#include "Managers.h"
#include "Classes/Root/RootObject.h"
#include "CoreClasses/Animation/AmberAnimation.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Palette/AmberPalette.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "Managers/External/AmberLumpManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace
{
using lumpbytes::Bytes;
using lumpbytes::I32;

// Appends one palette entry: a length byte, the name without a terminator, then three bytes per
// colour. The entry holds no colour count; the reader takes that from the head of the lump, so the
// caller must pass a matching number of bytes.
void Named(Bytes& b, const std::string& name, const Bytes& colours)
{
    b.push_back(static_cast<uint8_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), colours.begin(), colours.end());
}

// Returns null for a refused lump. Otherwise the caller owns the palette and must delete it.
AmberPalette* Parse(const Bytes& b)
{
    return AmberLumpManager::ParsePaletteLump(b.data(), static_cast<uint32_t>(b.size()), "Pal");
}
}

TEST(Palette, ReadsSourcesAndNamedPalettes)
{
    // Layout: a 32-bit colour count, three bytes per source colour, a 32-bit palette count, then
    // the named entries. Here that is 2, six bytes, 2, and two entries with six colour bytes each.
    Bytes lump;
    I32(lump, 2);
    lump.insert(lump.end(), {255, 0, 0, 0, 0, 255});
    I32(lump, 2);
    Named(lump, "Night", {10, 20, 30, 40, 50, 60});
    Named(lump, "Day", {255, 255, 255, 0, 0, 0});
    AmberPalette* palette = Parse(lump);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetTotalColors(), 2);
    EXPECT_FLOAT_EQ(palette->GetSourceColors()[0].r, 1.0f);
    EXPECT_FLOAT_EQ(palette->GetSourceColors()[1].b, 1.0f);
    // The lump stores no alpha, so the reader has to fill in full opacity itself.
    EXPECT_FLOAT_EQ(palette->GetSourceColors()[1].a, 1.0f);
    EXPECT_EQ(palette->GetTotalPalettes(), 2);
    const QuillmossColor* night = palette->GetPalette("Night");
    ASSERT_NE(night, nullptr);
    // Index 1 is the second triple of Night, 40 50 60, so its green is 50.
    EXPECT_FLOAT_EQ(night[1].g, 50 / 255.0f);
    EXPECT_EQ(palette->GetPalette("night"), nullptr); // names are case-sensitive
    delete palette;

    // No colours: an empty palette, whatever follows.
    Bytes empty;
    I32(empty, 0);
    // Read as a palette count, 99 would promise entries that are not there and the lump would be
    // refused. With zero colours the reader must stop before it matters.
    I32(empty, 99);
    palette = Parse(empty);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetTotalColors(), 0);
    EXPECT_EQ(palette->GetTotalPalettes(), 0);
    delete palette;
}

TEST(Palette, HostileLumpsAreRefused)
{
    // Builds a lump whose counts are written as given, whatever data really follows. The source
    // bytes are sized separately, so a header can claim more than the lump holds.
    auto with = [](int colours, int palettes, std::initializer_list<Bytes> rest, int sourceBytes) {
        Bytes b;
        I32(b, colours);
        b.insert(b.end(), static_cast<size_t>(sourceBytes), 1);
        I32(b, palettes);
        for(const Bytes& r : rest) b.insert(b.end(), r.begin(), r.end());
        return b;
    };
    Bytes longName;
    Named(longName, std::string(64, 'x'), {1, 2, 3});
    // The longest name accepted. It is used again below to show that the limit lies between 63 and
    // 64.
    Bytes maxName;
    Named(maxName, std::string(63, 'x'), {1, 2, 3});
    // A complete three-letter name followed by one colour byte, where one source colour calls for
    // three.
    Bytes cut{3, 'a', 'b', 'c', 1};
    struct Case
    {
        const char* mName;
        Bytes mLump;
    };
    // Each row breaks one rule. A million colours would need 3,000,000 bytes where three are
    // given, and 50,000 palettes are claimed where one is present. The last row ends right after
    // its only colour, before the palette count.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"negative colour count", with(-1, 0, {}, 0)},
        {"colours beyond the lump", with(1000000, 0, {}, 3)},
        {"palette count beyond the lump", with(1, 50000, {maxName}, 3)},
        {"negative palette count", with(1, -3, {}, 3)},
        {"name longer than 63 bytes", with(1, 1, {longName}, 3)},
        {"palette cut short", with(1, 1, {cut}, 3)},
        {"no palette count", Bytes{1, 0, 0, 0, 1, 2, 3}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A new capture in each pass makes every case print its own error; a line left from an
        // earlier case cannot satisfy the check.
        quilltest::StderrCapture capture;
        EXPECT_EQ(Parse(c.mLump), nullptr);
        EXPECT_NE(capture.Take().find("Error, palette lump Pal"), std::string::npos);
    }
    // A name of exactly 63 bytes is fine.
    AmberPalette* palette = Parse(with(1, 1, {maxName}, 3));
    ASSERT_NE(palette, nullptr);
    EXPECT_NE(palette->GetPalette(std::string(63, 'x').c_str()), nullptr);
    delete palette;
}

TEST(Palette, AddressingByName)
{
    AmberPalette palette;
    palette.AddPalette("A"); // no colours yet: nothing
    EXPECT_EQ(palette.GetTotalPalettes(), 0);
    // The colour count has to be set first, since it fixes how many colours an added palette
    // holds. The same AddPalette call did nothing before this.
    palette.SetTotalColors(2);
    palette.AddPalette("A");
    palette.AddPalette("B");
    palette.SetPaletteColor("A", 0, QuillmossColor(0.5f, 0, 0, 1));
    EXPECT_STREQ(palette.GetLastName(), "A");
    palette.SetPaletteColor("B", 1, QuillmossColor(0, 0.25f, 0, 1));
    // An unknown name is passed over: it neither creates a palette nor becomes the last name.
    palette.SetPaletteColor("Missing", 0, QuillmossColor(1, 1, 1, 1));
    palette.SetPaletteColor("A", 2, QuillmossColor(1, 1, 1, 1)); // out of range
    // Still B, from the last call that succeeded. Had one of the two rejected calls counted, this
    // would be Missing or A.
    EXPECT_STREQ(palette.GetLastName(), "B");
    EXPECT_FLOAT_EQ(palette.GetPalette("A")[0].r, 0.5f);
    EXPECT_FLOAT_EQ(palette.GetPalette("B")[1].g, 0.25f);
    // A colour that was not set reads as zero, and setting entry 0 of A has not leaked into B.
    EXPECT_FLOAT_EQ(palette.GetPalette("B")[0].r, 0.0f);
    palette.Clear();
    EXPECT_EQ(palette.GetTotalColors(), 0);
    EXPECT_EQ(palette.GetTotalPalettes(), 0);
    EXPECT_EQ(palette.GetLastName(), nullptr);
}

TEST(Animation, TimingBySharedAndPerFrameTicks)
{
    AmberAnimation animation;
    EXPECT_TRUE(animation.IsOfType(11));
    animation.Setup(5);
    animation.SetTicksPerFrame(4.0f);
    EXPECT_EQ(animation.GetOneAnimationTicks(), 20);
    struct Case
    {
        int mTimer, mSlot;
    };
    // Five frames of 4 ticks make a cycle of 20. Timer 23 wraps to 3, which is frame 0; timer 39
    // wraps to 19, and 19 / 4 gives frame 4. A negative timer stays on the first frame and does
    // not wrap backwards.
    for(Case c : std::vector<Case>{{-3, 0}, {0, 0}, {3, 0}, {4, 1}, {23, 0}, {39, 4}})
        EXPECT_EQ(animation.GetFrameSlotByTimer(c.mTimer), c.mSlot) << c.mTimer;
    // Zero ticks per frame is replaced by one. Small positive values are kept, as the 0.25 case
    // further down shows.
    animation.SetTicksPerFrame(0.0f);
    EXPECT_FLOAT_EQ(animation.GetTicksPerFrame(), 1.0f);
    // A cycle longer than an int holds the most ticks; one that is not a
    // number has no length and stays on its first frame.
    animation.SetTicksPerFrame(1e30f);
    EXPECT_EQ(animation.GetOneAnimationTicks(), 2147483647);
    // One frame lasts 1e30 ticks, so timer 1000 is still inside the first.
    EXPECT_EQ(animation.GetFrameSlotByTimer(1000), 0);
    // NaN compares false with every number, so a plain lower or upper limit does not catch it and
    // it needs handling of its own.
    animation.SetTicksPerFrame(std::nanf(""));
    EXPECT_EQ(animation.GetOneAnimationTicks(), 0);
    EXPECT_EQ(animation.GetFrameSlotByTimer(1000), 0);
    animation.SetTicksPerFrame(4.0f);
    // A second Setup changes the frame count but keeps the ticks per frame: 2 * 4 = 8.
    animation.Setup(2);
    EXPECT_EQ(animation.GetOneAnimationTicks(), 8);

    AmberAnimation manual;
    manual.Setup(3);
    // A made-up address that must not be dereferenced. The test needs only pointers it can tell
    // apart, and frames + 1 and frames + 2 give two more.
    auto* frames = reinterpret_cast<AmberBitmap*>(0x10);
    manual.SetFrame(0, frames, 2); // before manual timing: nothing
    EXPECT_EQ(manual.GetFrameBySlot(0), nullptr);
    manual.SetManualTiming(true);
    manual.SetFrame(0, frames, 2);
    manual.SetFrame(1, frames + 1, 3);
    manual.SetFrame(2, frames + 2, 5);
    manual.SetFrame(3, frames, 9); // out of range
    // 2 + 3 + 5 = 10. The refused fourth frame would have made it 19.
    EXPECT_EQ(manual.GetOneAnimationTicks(), 10);
    // The frames cover timers 0 to 1, 2 to 4 and 5 to 9. Timer 2 is the first tick of frame 1, and
    // timer 11 wraps to 1, back in frame 0.
    for(Case c : std::vector<Case>{{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {9, 2}, {11, 0}})
        EXPECT_EQ(manual.GetFrameSlotByTimer(c.mTimer), c.mSlot) << c.mTimer;
    // GetFrame takes a timer, so 5 means slot 2 here; GetFrameBySlot takes the slot itself and
    // answers null when it is out of range.
    EXPECT_EQ(manual.GetFrame(5), frames + 2);
    EXPECT_EQ(manual.GetFrameBySlot(-1), nullptr);

    // A cycle of no length never divides by zero.
    AmberAnimation empty;
    empty.Setup(2);
    // Two frames of 0.25 ticks make 0.5, which is cut to a length of 0 in whole ticks.
    empty.SetTicksPerFrame(0.25f);
    EXPECT_EQ(empty.GetOneAnimationTicks(), 0);
    EXPECT_EQ(empty.GetFrameSlotByTimer(7), 0);
    // Growing after manual timing keeps the per-frame ticks in step.
    manual.Setup(6);
    manual.SetFrame(5, frames, 4);
    // The ticks set before do not survive Setup: with 2, 3 and 5 kept, the total would be 14. Five
    // frames at one tick each and the new 4 make 9.
    EXPECT_EQ(manual.GetOneAnimationTicks(), 9);
}

TEST(AnimationLua, BuildsThroughTheFamily)
{
    quilltest::LuaTestState lua;
    quilltest::StderrCapture capture;
    // Anim_Create makes the new animation active and Anim_SetProperty works on the active object.
    // The last call comes after the pop, so it has nothing to work on and must leave the animation
    // alone.
    ASSERT_TRUE(lua.Run(R"(
        DL_AddPath("Root/Anims/Walk/Cycle/")
        Anim_Create("Root/Anims/Walk/Cycle/Main")
        Anim_SetProperty("TotalFrames", 3)
        Anim_SetProperty("Frame", 1, "Root/Images/None/Missing/X", 5) -- before ManualTiming: nothing
        Anim_SetProperty("ManualTiming", true)
        Anim_SetProperty("Frame", 0, "Root/Images/None/Missing/X", 2)
        Anim_SetProperty("Frame", 1, "Root/Images/None/Missing/X", 3)
        Anim_SetProperty("Frame", 2, "Root/Images/None/Missing/X", 5)
        Anim_SetProperty("Bogus", 1)
        Anim_SetProperty("TotalFrames")
        DL_PopActiveEntity()
        Anim_SetProperty("TicksPerFrame", 2)
    )")) << lua.LastError();
    auto* animation = static_cast<AmberAnimation*>(DataLibrary::Fetch()->GetEntry("Root/Anims/Walk/Cycle/Main"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetTotalFrames(), 3);
    // The bitmap path leads to nothing, yet the ticks of each frame are still counted: 2 + 3 + 5.
    // The 5 ticks given to frame 1 before ManualTiming left no trace.
    EXPECT_EQ(animation->GetOneAnimationTicks(), 10);
    // The text is taken once and kept, since several lines are looked for in it.
    std::string printed = capture.Take();
    // The two spaces after the colon belong to this message; the invalid object and argument list
    // lines have one.
    EXPECT_NE(printed.find("Anim_SetProperty:  Failed to resolve Bogus\n"), std::string::npos);
    // The name is right here but its value is missing. A wrong argument count is reported in the
    // same words as an unknown name.
    EXPECT_NE(printed.find("Anim_SetProperty:  Failed to resolve TotalFrames\n"), std::string::npos);
    EXPECT_NE(printed.find("Anim_SetProperty: Failed, invalid object\n"), std::string::npos);
    quilltest::StderrCapture second;
    ASSERT_TRUE(lua.Run("Anim_SetProperty()")) << lua.LastError();
    EXPECT_NE(second.Take().find("Anim_SetProperty: Failed, invalid argument list\n"), std::string::npos);
    // The script pops after each refused create, just as it would after a successful one, so
    // scripts need no special path for failure.
    quilltest::StderrCapture third;
    // A taken name or a missing heading makes nothing active, and nothing dangles.
    ASSERT_TRUE(lua.Run(R"(
        Anim_Create("Root/Anims/Walk/Cycle/Main")
        assert(not DL_ActiveIsValid())
        DL_PopActiveEntity()
        Anim_Create("Root/Nowhere/At/All/X")
        assert(not DL_ActiveIsValid())
        DL_PopActiveEntity()
        Anim_Create()
        DL_PopActiveEntity()
        Anim_Create("Root/Test/Anim")
        assert(not DL_ActiveIsValid())
        DL_PopActiveEntity()
    )")) << lua.LastError();
    // The same pointer as before: creating under a taken name neither replaces nor frees the
    // animation already there.
    EXPECT_EQ(DataLibrary::Fetch()->GetEntry("Root/Anims/Walk/Cycle/Main"), animation);
    // Each refusal says what is wrong and what to do.
    const std::string refused = third.Take();
    // The advice is built from the path that was asked for: the folder to make is that path
    // without its last part. Root/Test/Anim has three parts where five are needed, so it gets the
    // general form instead.
    for(const char* line :
        {"Anim_Create: Failed, Root/Anims/Walk/Cycle/Main is taken; nothing is made active: give the animation a name "
         "of its own.\n",
         "Anim_Create: Failed, no library folder holds Root/Nowhere/At/All/X; nothing is made active: make it first "
         "with DL_AddPath(\"Root/Nowhere/At/All/\").\n",
         "Anim_Create: Failed, Root/Test/Anim is not a library path; nothing is made active: an animation is made at "
         "Root/Section/Catalogue/Heading/Name, in a folder made first with "
         "DL_AddPath(\"Root/Section/Catalogue/Heading/\").\n"})
        EXPECT_NE(refused.find(line), std::string::npos) << refused;
}

// Anim_SetProperty words its errors its own way, checks the object before
// the name, and matches a name with its case and its argument count.
TEST(AnimationLua, PropertyMisuseTable)
{
    quilltest::LuaTestState lua;
    const std::string invalid = "Anim_SetProperty: Failed, invalid object\n";
    // Nothing is active, so the name is not looked at: a valid name and nil get the same invalid
    // object line. An empty call is refused earlier still.
    const std::vector<quilltest::LuaCall> withoutAnimation = {
        {"Anim_SetProperty()", "Anim_SetProperty: Failed, invalid argument list\n", 0},
        {"Anim_SetProperty('TotalFrames', 2)", invalid, 0},
        {"Anim_SetProperty(nil, 2)", invalid, 0},
        {"Anim_SetProperty('Static Dummy')", "", 0}, // answered before the object
    };
    quilltest::ExpectLuaCalls(lua.L(), withoutAnimation);
    // An active object of another type must be refused like no object at all, and not be treated
    // as an animation.
    RootObject other;
    DataLibrary::Fetch()->PushActiveEntity(&other);
    quilltest::ExpectLuaCalls(lua.L(), {{"Anim_SetProperty('TotalFrames', 2)", invalid, 0}});
    // The library holds a pointer to a local object, so it must be popped before the test ends.
    DataLibrary::Fetch()->PopActiveEntity();

    // The new animation is left active on purpose, since the calls in the next table work on it.
    ASSERT_TRUE(lua.Run("DL_AddPath('Root/Anims/Misuse/Cycle/') Anim_Create('Root/Anims/Misuse/Cycle/Main')"));
    // With an animation active the name is now checked, and nil and 4 appear in the message as
    // text. Frame with an index alone fails on its argument count.
    const std::vector<quilltest::LuaCall> withAnimation = {
        {"Anim_SetProperty()", "Anim_SetProperty: Failed, invalid argument list\n", 0},
        {"Anim_SetProperty(nil, 2)", "Anim_SetProperty:  Failed to resolve nil\n", 0},
        {"Anim_SetProperty('totalframes', 2)", "Anim_SetProperty:  Failed to resolve totalframes\n", 0},
        {"Anim_SetProperty('Frame', 1)", "Anim_SetProperty:  Failed to resolve Frame\n", 0},
        {"Anim_SetProperty('Static Dummy')", "", 0},
        {"Anim_SetProperty(4)", "Anim_SetProperty:  Failed to resolve 4\n", 0},
        {"Anim_SetProperty('TotalFrames', 4)", "", 0},
    };
    quilltest::ExpectLuaCalls(lua.L(), withAnimation);
    auto* animation = static_cast<AmberAnimation*>(DataLibrary::Fetch()->GetEntry("Root/Anims/Misuse/Cycle/Main"));
    ASSERT_NE(animation, nullptr);
    // The refused calls left the count alone; only the last row of the table set it.
    EXPECT_EQ(animation->GetTotalFrames(), 4);
}

// ALB_SetTextureProperty reports only a call without arguments: a missing,
// unknown or miscounted name (matched with its case) is passed over quietly.
TEST(BitmapLua, TexturePropertyMisuseTable)
{
    quilltest::LuaTestState lua;
    int savedFlags[ALB_FLAGS_TOTAL];
    // The flags are static and outlive this test, so they are copied before a script changes them.
    memcpy(savedFlags, AmberBitmap::xStaticFlags, sizeof(savedFlags));
    // Only the last row may change anything. The ignored rows pass 9728, so a value that slipped
    // through would differ from the 33071 expected below.
    const std::vector<quilltest::LuaCall> calls = {
        {"ALB_SetTextureProperty()", "ALB_SetTextureProperty: Failed, invalid argument list. No Script.\n", 0},
        {"ALB_SetTextureProperty(nil, 9728)", "", 0},
        {"ALB_SetTextureProperty('Bogus', 9728)", "", 0},
        {"ALB_SetTextureProperty('wrap s', 9728)", "", 0},
        {"ALB_SetTextureProperty('Wrap S')", "", 0},
        {"ALB_SetTextureProperty('Static Dummy')", "", 0},
        {"ALB_SetTextureProperty('Wrap S', 33071)", "", 0},
    };
    quilltest::ExpectLuaCalls(lua.L(), calls);
    EXPECT_EQ(AmberBitmap::xStaticFlags[ALB_WRAP_S], 33071);
    // Only this one flag is put back. The comparison after it then proves that the ignored calls
    // touched no other flag; restoring the whole array would hide that.
    AmberBitmap::xStaticFlags[ALB_WRAP_S] = savedFlags[ALB_WRAP_S];
    EXPECT_EQ(0, memcmp(savedFlags, AmberBitmap::xStaticFlags, sizeof(savedFlags)));
}

TEST(BitmapLua, TextureProperties)
{
    quilltest::LuaTestState lua;
    int savedFlags[ALB_FLAGS_TOTAL];
    memcpy(savedFlags, AmberBitmap::xStaticFlags, sizeof(savedFlags));
    bool savedPad = AmberBitmap::xPadSpriteForEdging;
    ASSERT_TRUE(lua.Run(R"(
        ALB_SetTextureProperty("MinFilter", 9729)
        ALB_SetTextureProperty("Wrap T", 10497)
        ALB_SetTextureProperty("minfilter", 1)      -- case-sensitive: nothing
        ALB_SetTextureProperty("MagFilter", 1, 2)   -- wrong count: nothing
        ALB_SetTextureProperty("Special Sprite Padding", true)
        ALB_SetTextureProperty()
        Bitmap_ActivateAtlasing()
    )")) << lua.LastError();
    // Still 9729: the lower-case name with value 1 was ignored. MagFilter likewise keeps its
    // earlier value, because its call had one argument too many.
    EXPECT_EQ(AmberBitmap::xStaticFlags[ALB_MIN_FILTER], 9729);
    EXPECT_EQ(AmberBitmap::xStaticFlags[ALB_MAG_FILTER], savedFlags[ALB_MAG_FILTER]);
    EXPECT_EQ(AmberBitmap::xStaticFlags[ALB_WRAP_T], 10497);
    EXPECT_TRUE(AmberBitmap::xPadSpriteForEdging);
    EXPECT_TRUE(AmberBitmap::xIsAtlasModeActive);
    // Atlas mode is not saved like the flags and the padding; this call leaves it off for whatever
    // runs next.
    ASSERT_TRUE(lua.Run("Bitmap_DeactivateAtlasing()")) << lua.LastError();
    EXPECT_FALSE(AmberBitmap::xIsAtlasModeActive);

    // A precache record carries the flags of its creation.
    AmberBitmapPrecache* precache = AmberBitmapPrecache::Create();
    // The record is made while the script's filter is still set, so the flags may only be restored
    // after this check.
    EXPECT_EQ(precache->mTextureFlags[ALB_MIN_FILTER], 9729);
    AmberBitmapPrecache::FreePrecache(precache);
    memcpy(AmberBitmap::xStaticFlags, savedFlags, sizeof(savedFlags));
    AmberBitmap::xPadSpriteForEdging = savedPad;
}

TEST(PaletteLua, ExtractPaletteFromTheOpenArchive)
{
    quilltest::LuaTestState lua;
    // A one-lump archive written by hand.
    Bytes payload;
    // The smallest useful palette lump: one source colour and one named palette with one colour.
    I32(payload, 1);
    payload.insert(payload.end(), {1, 2, 3});
    I32(payload, 1);
    Named(payload, "Alt", {4, 5, 6});
    // Sixteen signature bytes come first, then the lump count, and for the lump a length byte, its
    // name and a 64-bit offset.
    Bytes file{'A', 'm', 'b', 'e', 'r', 'L', 'u', 'm', 'p', 'F', 'i', 'l', 'e', '1', '0', '0'};
    I32(file, 1);
    file.push_back(3);
    file.insert(file.end(), {'P', 'a', 'l'});
    // The 8 added are the offset field itself, which is not written yet: 16 + 4 + 1 + 3 + 8 = 32.
    // That is where the type field starts, so the offset points at the type and not at the
    // payload, which begins at 42.
    uint64_t offset = file.size() + 8;
    for(int i = 0; i < 8; i++) file.push_back(static_cast<uint8_t>(offset >> (8 * i)));
    // The array is longer than the word, so the language fills the rest with zeros and all ten
    // bytes of the field are defined.
    const char type[10] = "PALETTE";
    file.insert(file.end(), type, type + 10);
    file.insert(file.end(), payload.begin(), payload.end());
    // Built from iterators, the string keeps the zero bytes inside the file; a C string would end
    // at the first one.
    lua.Dir().Write("pal.alf", std::string(file.begin(), file.end()));

    AmberLumpManager manager;
    ASSERT_TRUE(manager.Open(lua.Dir().File("pal.alf").c_str()));
    quilltest::Managers swapped;
    // The script function finds the archive through the global manager, so the local one is lent
    // to it for the run. The lender is declared after the manager and is therefore destroyed first
    // if an assertion leaves early.
    swapped.Lend(&Global::mLumpManager, &manager);
    quilltest::StderrCapture capture;
    // Only the first extraction can succeed. The others fail on an unknown lump, a missing path
    // argument and a folder that was not made.
    ASSERT_TRUE(lua.Run(R"(
        DL_AddPath("Root/Palettes/Test/Set/")
        DL_ExtractPalette("Pal", "Root/Palettes/Test/Set/A")
        DL_ExtractPalette("Nope", "Root/Palettes/Test/Set/B")
        DL_ExtractPalette("Pal")
        DL_ExtractPalette("Pal", "Root/Palettes/Nowhere/Set/C")
    )")) << lua.LastError();
    swapped.Release();
    auto* palette = static_cast<AmberPalette*>(DataLibrary::Fetch()->GetEntry("Root/Palettes/Test/Set/A"));
    // Checked after the manager was taken back, so the palette has to live in the library
    // independently of the global archive pointer.
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetTotalColors(), 1);
    EXPECT_NE(palette->GetPalette("Alt"), nullptr);
    // A failed extraction must not leave an empty entry behind, even though the folder for it
    // exists.
    EXPECT_EQ(DataLibrary::Fetch()->GetEntry("Root/Palettes/Test/Set/B"), nullptr);
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("DL_ExtractPalette:  Failed, no Palette named Nope found.\n"), std::string::npos);
    EXPECT_NE(printed.find("DL_ExtractPalette: Failed, invalid argument list"), std::string::npos);
    // A path whose folder was never made holds nothing, and the line says so.
    EXPECT_EQ(DataLibrary::Fetch()->GetEntry("Root/Palettes/Nowhere/Set/C"), nullptr);
    EXPECT_NE(printed.find("DL_ExtractPalette:  Failed, no library folder can hold Root/Palettes/Nowhere/Set/C.\n"),
              std::string::npos)
        << printed;
}
