// The Allegro program's key table against the shared control manager: key
// codes, typed characters, default bindings, mouse buttons, joystick axes
// and the display modes it lists. No Allegro and no display needed.
#include "AllegroKeys.h"
#include "Managers.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

using namespace allegrokeys;

namespace
{
// Checks the tables that turn Allegro key, mouse and joystick input into the engine's codes, and
// the filter for display modes. The plain tests call the table functions directly with known pairs
// and out-of-range values. The fixture tests go one step further: SetUp installs the
// typed-character hook, makes a control manager and applies the default bindings, and the tests
// then read the results back from that manager. The hook has to be set before the manager is made.
class AllegroKeyTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManagers.emplace(quilltest::Managers::Record::Fresh);
        // The program's character table, as the program installs it.
        Platform().GetTypedCharacter = &TypedCharacterOfEngineKey;
        // The hook is global state, so it is cleared when the managers end and does not reach the
        // next test.
        mManagers->AtEnd(&ResetPlatformHooks);
        // Made after the hook is set, so a character table the manager builds from the hook
        // already has this program's characters.
        mControls = quilltest::InstallControls(*mManagers);
        ApplyDefaultBindings(*mControls);
    }
    void TearDown() override { mManagers.reset(); }

    // Looks a control up by name; callers compare the result with nullptr before reading it.
    ControlState* Control(const char* name)
    {
        return static_cast<ControlState*>(mControls->GetControlList()->GetElementByName(name));
    }

    // Borrowed from InstallControls and not deleted here; not to be used after TearDown has reset
    // mManagers.
    ControlManager* mControls = nullptr;
    std::optional<quilltest::Managers> mManagers;
};
}

// Letters move by a fixed 3 (1 to 4, 26 to 29), but digits do not: key 27, which types '0', goes
// to 39, while 28 to 36 go to 30 to 38. Keys without an engine code, and key -1, give -1.
TEST(AllegroKeys, KeyCodesReachTheEngineCodes)
{
    struct Case
    {
        int mAllegro, mEngine;
    };
    // Engine codes are the shared control manager's (the SDL programs').
    const Case cases[] = {
        {1, 4},     {26, 29},  {27, 39}, {28, 30},   {36, 38},   {37, 98},   {38, 89},   {46, 97},
        {47, 58},   {58, 69},  {59, 41}, {60, 53},   {63, 42},   {64, 43},   {67, 40},   {71, 100},
        {75, 44},   {77, 76},  {80, 75}, {81, 78},   {82, 80},   {83, 79},   {84, 82},   {85, 81},
        {86, 84},   {90, 99},  {91, 88}, {215, 225}, {216, 229}, {217, 224}, {218, 228}, {219, 226},
        {220, 230}, {226, 57}, {0, -1},  {128, -1},  {200, -1},  {227, -1},  {-1, -1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mAllegro);
        EXPECT_EQ(EngineKey(c.mAllegro), c.mEngine);
    }
}

// Walks the whole key range to show that the mapping is one to one: no two keys share an engine
// code, and AllegroKeyOf undoes EngineKey for each mapped key.
TEST(AllegroKeys, EveryMappedKeyHasItsOwnEngineCode)
{
    std::set<int> seen;
    for(int key = 0; key < cxAllegroKeyCount; key++)
    {
        const int engine = EngineKey(key);
        if(engine < 0) continue;
        SCOPED_TRACE(key);
        EXPECT_LT(engine, cxKeyCodeCount);
        // insert reports false in second when the code is already in the set, which means two keys
        // claim it.
        EXPECT_TRUE(seen.insert(engine).second) << "engine code " << engine << " taken twice";
        EXPECT_EQ(AllegroKeyOf(engine), key);
    }
    // Unmapped keys such as 0 give -1, so a plain reverse search for -1 would find one of them.
    // The answer has to be -1 instead.
    EXPECT_EQ(AllegroKeyOf(-1), -1);
    EXPECT_EQ(AllegroKeyOf(511), -1);
}

TEST(AllegroKeys, TypedCharacters)
{
    struct Case
    {
        int mKey;
        int mPlain, mShifted;
    };
    // Keys 59, 63 and 67 type codes above ASCII that shift does not change. Key 0, a negative key
    // and 300 check that values outside the typing keys give 0.
    const Case cases[] = {
        {1, 'a', 'A'},
        {26, 'z', 'Z'},
        {27, '0', ')'},
        {28, '1', '!'},
        {29, '2', '@'},
        {36, '9', '('},
        {59, 253, 253},
        {60, '`', '~'},
        {61, '-', '_'},
        {62, '=', '+'},
        {63, 255, 255},
        {65, '[', '{'},
        {66, ']', '}'},
        {67, 254, 254},
        {68, ';', ':'},
        {69, '\'', '"'},
        {70, '\\', '|'},
        {72, ',', '<'},
        {73, '.', '>'},
        {74, '/', '?'},
        {75, ' ', ' '},
        // The keypad, the function keys, Tab and the modifiers type nothing.
        {37, 0, 0},
        {38, 0, 0},
        {86, 0, 0},
        {91, 0, 0},
        {47, 0, 0},
        {64, 0, 0},
        {71, 0, 0},
        {215, 0, 0},
        {0, 0, 0},
        {-3, 0, 0},
        {300, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mKey);
        EXPECT_EQ(TypedCharacter(c.mKey, false), c.mPlain);
        EXPECT_EQ(TypedCharacter(c.mKey, true), c.mShifted);
    }
}

// What the program types goes through the shared control manager's table by
// engine code, built from the program's own table: every Allegro key types
// there what the Allegro table says, and an engine code no Allegro key
// gives types nothing.
TEST_F(AllegroKeyTable, TheControlManagerTypesWhatEachAllegroKeyTypes)
{
    // Starts at 1 because key 0 has no engine code.
    for(int key = 1; key < cxAllegroKeyCount; key++)
    {
        const int engine = EngineKey(key);
        if(engine < 0) continue;
        SCOPED_TRACE(key);
        // The cast to unsigned char is needed where char is signed: a typed 255 would otherwise
        // read as -1 and not equal the table's 255.
        for(bool shifted : {false, true})
            EXPECT_EQ(static_cast<unsigned char>(mControls->GetTypedCharacter(engine, shifted)),
                      TypedCharacter(key, shifted))
                << (shifted ? "shifted" : "plain");
    }
    // Confirms first that no Allegro key gives 104, since the next check depends on it.
    EXPECT_EQ(AllegroKeyOf(104), -1);
    EXPECT_EQ(TypedCharacterOfEngineKey(104, false), 0);
    EXPECT_EQ(TypedCharacterOfEngineKey(-5, true), 0);
}

TEST_F(AllegroKeyTable, DefaultBindingsInEngineCodes)
{
    // The numbers are engine codes after conversion, with -1 for no binding. "Left", for example,
    // expects 80 and 4, which EngineKey gives for Allegro keys 82 and 1.
    struct Case
    {
        const char* mName;
        int mKeyPri, mKeySec, mMousePri;
    };
    const Case cases[] = {
        {"Up", 82, 26, -1},
        {"Left", 80, 4, -1},
        {"UpLevel", 20, 75, -1},
        {"Enter", 40, 88, -1},
        {"Shift", 225, 229, -1},
        {"Ctrl", 224, 228, -1},
        // This program's own: Backspace also deletes, F4 saves level data.
        {"Delete", 76, 42, -1},
        {"Save Level Data", 61, -1, -1},
        // Controls only this program has.
        {"WalkSpeedDn", 18, -1, -1},
        {"WalkSpeedUp", 19, -1, -1},
        {"FrameSpeedUp", 14, -1, -1},
        {"FrameSpeedDn", 15, -1, -1},
        {"RecompileShaders", 66, -1, -1},
        {"ToggleFullscreen", 68, 69, -1},
        {"Key_0", 39, -1, -1},
        {"OpenDebug", 12, -1, -1},
        // Allegro's right button is the engine's button 3.
        {"MouseLft", -1, -1, 1},
        {"MouseRgt", -1, -1, 3},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ControlState* state = Control(c.mName);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->mWatchKeyPri, c.mKeyPri);
        EXPECT_EQ(state->mWatchKeySec, c.mKeySec);
        EXPECT_EQ(state->mWatchMousePri, c.mMousePri);
    }
}

TEST_F(AllegroKeyTable, EveryDefaultBindingIsInPlaceOnce)
{
    size_t count = 0;
    const DefaultBinding* bindings = DefaultBindings(count);
    // An empty table would let the loop below pass without checking anything.
    ASSERT_GT(count, 0u);
    for(size_t i = 0; i < count; i++)
    {
        const DefaultBinding& entry = bindings[i];
        SCOPED_TRACE(entry.mName);
        ControlState* state = Control(entry.mName);
        ASSERT_NE(state, nullptr);
        // A mouse entry is read from the control's mouse slots and converted by EngineMouseButton,
        // a key entry from its key slots and by EngineKey.
        const int primary = entry.mMouse ? state->mWatchMousePri : state->mWatchKeyPri;
        const int secondary = entry.mMouse ? state->mWatchMouseSec : state->mWatchKeySec;
        EXPECT_EQ(primary, entry.mMouse ? EngineMouseButton(entry.mPrimary) : EngineKey(entry.mPrimary));
        EXPECT_EQ(secondary, entry.mSecondary < 0 ? -1 : EngineKey(entry.mSecondary));
    }
    // Applying them twice registers nothing twice.
    const int before = mControls->GetControlList()->GetListSize();
    ApplyDefaultBindings(*mControls);
    EXPECT_EQ(mControls->GetControlList()->GetListSize(), before);
}

TEST(AllegroKeys, MouseButtons)
{
    // Buttons 2 and 3 change places; the others keep their number.
    const int cases[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 5}};
    for(const auto& c : cases) EXPECT_EQ(EngineMouseButton(c[0]), c[1]) << c[0];
}

TEST(AllegroKeys, JoystickAxesNumberFlatAcrossSticks)
{
    const int axes[] = {2, 2, 1};
    struct Case
    {
        int mStick, mAxis, mFlat;
    };
    // The flat index is the number of axes on the earlier sticks plus the axis: stick 2, axis 0
    // gives 2 + 2 + 0 = 4. Stick 2 has one axis, so its axis 1 gives -1, as do negative and too
    // large sticks.
    const Case cases[] = {{0, 0, 0},  {0, 1, 1},  {1, 0, 2},   {1, 1, 3},  {2, 0, 4},
                          {2, 1, -1}, {3, 0, -1}, {-1, 0, -1}, {0, -1, -1}};
    for(const Case& c : cases)
        EXPECT_EQ(FlatAxisIndex(axes, 3, c.mStick, c.mAxis), c.mFlat) << c.mStick << "," << c.mAxis;
    EXPECT_EQ(FlatAxisIndex(nullptr, 0, 0, 0), -1);

    struct Value
    {
        float mIn;
        int mOut;
    };
    // Values are clamped to -1 to 1, scaled by 32767 and rounded: 0.5 gives 16383.5 and so 16384.
    // The low end is -32767, not -32768.
    const Value values[] = {{0.0f, 0}, {1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16384}, {3.0f, 32767}, {-7.0f, -32767}};
    for(const Value& v : values) EXPECT_EQ(EngineAxisValue(v.mIn), v.mOut) << v.mIn;
    // A NaN fails ordinary comparisons and can slip through a clamp, and converting it to int is
    // undefined, so it needs its own answer of 0.
    EXPECT_EQ(EngineAxisValue(std::nanf("")), 0);
}

TEST(AllegroKeys, JoystickAxesDriveTheSharedAxisCodes)
{
    // Stick 1's first axis pushed past the dead zone is the engine's axis 2:
    // code 104 for the positive way, -104 for the negative.
    quilltest::Managers managers(quilltest::Managers::Record::Fresh);
    ControlManager* controls = quilltest::InstallControls(managers);
    controls->OverbindControl("Right", false, -1, -1, 104);
    controls->OverbindControl("Left", false, -1, -1, -104);
    const int axes[] = {2, 2};
    const int axis = FlatAxisIndex(axes, 2, 1, 0);
    controls->InformOfJoyAxis(axis, EngineAxisValue(0.9f));
    // The reported axis value is read back with IsDown after Update has run.
    controls->Update(1, 0);
    EXPECT_TRUE(controls->IsDown("Right"));
    EXPECT_FALSE(controls->IsDown("Left"));
    controls->PostUpdate();
    // The stick swings straight from one side to the other with no centre value between, so this
    // one report must both release "Right" and press "Left".
    controls->InformOfJoyAxis(axis, EngineAxisValue(-0.9f));
    controls->Update(1, 0);
    EXPECT_FALSE(controls->IsDown("Right"));
    EXPECT_TRUE(controls->IsDown("Left"));
}

TEST(AllegroKeys, ListedDisplayModes)
{
    struct Case
    {
        int mFormat, mRate;
        bool mListed;
    };
    // Format and rate must both match: format 23 is listed at exactly 60, not at 59 or 0, and the
    // other two formats are refused even at 60.
    const Case cases[] = {{23, 60, true}, {23, 59, false}, {23, 0, false}, {25, 60, false}, {17, 60, false}};
    for(const Case& c : cases)
        EXPECT_EQ(IsListedDisplayMode(c.mFormat, c.mRate), c.mListed) << c.mFormat << "@" << c.mRate;
}
