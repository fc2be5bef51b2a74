/*
 * Checks a colour class from two sides. One test gathers the results of setters, makers and
 * constants in a table and compares them per component. The other looks at what the class sends
 * out: the fixture hooks RecordMixer into the static sink, so mixer calls land in gCalls and can
 * be compared by value and order.
 */
#include "Managers.h"
#include "CoreClasses/Colors/QuillmossColor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct MixerCall
{
    float r, g, b, a;
    bool threeComponent;
};
std::vector<MixerCall> gCalls;

void RecordMixer(float r, float g, float b, float a, bool three) { gCalls.push_back({r, g, b, a, three}); }

class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global and outlives each test object, so it must be emptied before new calls
        // are counted.
        gCalls.clear();
        mManagers.Keep(QuillmossColor::xMixerSink, &RecordMixer);
    }
    quilltest::Managers mManagers;
};

void ExpectColour(const QuillmossColor& c, float r, float g, float b, float a)
{
    EXPECT_NEAR(c.r, r, 1e-5f);
    EXPECT_NEAR(c.g, g, 1e-5f);
    EXPECT_NEAR(c.b, b, 1e-5f);
    EXPECT_NEAR(c.a, a, 1e-5f);
}
} // namespace

TEST(Color, SettersAndMakers)
{
    struct Case
    {
        const char* what;
        QuillmossColor colour;
        float r, g, b, a;
    };
    QuillmossColor c;
    // Each row keeps its own copy of the colour, so c can be reused by the next setter without
    // changing earlier rows.
    std::vector<Case> cases;
    c.SetRGBI(255, 128, 0);
    // 128 / 255 = 0.50196; alpha is not passed and comes out as 1.
    cases.push_back({"SetRGBI", c, 1.0f, 0.50196f, 0.0f, 1.0f});
    c.SetRGBAI(51, 102, 204, 0);
    cases.push_back({"SetRGBAI", c, 0.2f, 0.4f, 0.8f, 0.0f});
    c.SetRGBF(2.0f, -1.0f, 0.25f);
    // The previous setter left alpha at 0, so the expected 1 proves that the three-component form
    // writes alpha too.
    cases.push_back({"SetRGBF unclamped", c, 2.0f, -1.0f, 0.25f, 1.0f});
    c.SetRGBAF(0.1f, 0.2f, 0.3f, 0.4f);
    cases.push_back({"SetRGBAF", c, 0.1f, 0.2f, 0.3f, 0.4f});
    c.SetDefault();
    cases.push_back({"SetDefault", c, 1, 1, 1, 1});
    cases.push_back({"MapRGBAI transparent black", QuillmossColor::MapRGBAI(0, 0, 0, 0), 0, 0, 0, 0});
    cases.push_back({"MapRGBI opaque black", QuillmossColor::MapRGBI(0, 0, 0), 0, 0, 0, 1});
    cases.push_back({"MapRGBF", QuillmossColor::MapRGBF(0.5f, 0.6f, 0.7f), 0.5f, 0.6f, 0.7f, 1.0f});
    cases.push_back({"MapRGBAF", QuillmossColor::MapRGBAF(0.5f, 0.6f, 0.7f, 0.8f), 0.5f, 0.6f, 0.7f, 0.8f});
    cases.push_back({"cxWhite", QuillmossColor::cxWhite, 1, 1, 1, 1});
    cases.push_back({"cxGrey", QuillmossColor::cxGrey, 0.5f, 0.5f, 0.5f, 1});
    cases.push_back({"cxBlack", QuillmossColor::cxBlack, 0, 0, 0, 1});
    for(const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        ExpectColour(k.colour, k.r, k.g, k.b, k.a);
    }

    QuillmossColor copy;
    copy.CloneFrom(QuillmossColor::cxGrey);
    ExpectColour(copy.Clone(), 0.5f, 0.5f, 0.5f, 1.0f);
}

TEST_F(MixerTest, MixerCallsSendTheColourTheyShould)
{
    QuillmossColor tint = QuillmossColor::MapRGBAF(0.2f, 0.4f, 0.6f, 0.8f);
    QuillmossColor other = QuillmossColor::MapRGBAF(0.9f, 0.8f, 0.7f, 0.6f);

    tint.SetAsMixer();
    tint.SetAsMixerAlpha(0.25f);
    // Values outside 0..1 must reach the sink unchanged.
    QuillmossColor::SetMixer(3.0f, -1.0f, 0.5f, 2.0f);
    // True sends the first colour and false the second, which gives the fourth and fifth expected
    // rows.
    QuillmossColor::ConditionalMixer(true, tint, other);
    QuillmossColor::ConditionalMixer(false, tint, other);
    QuillmossColor::ClearMixer();

    std::vector<MixerCall> expected = {
        {0.2f, 0.4f, 0.6f, 0.8f, false}, {0.2f, 0.4f, 0.6f, 0.25f, false}, {3.0f, -1.0f, 0.5f, 2.0f, false},
        {0.2f, 0.4f, 0.6f, 0.8f, false}, {0.9f, 0.8f, 0.7f, 0.6f, false},  {1.0f, 1.0f, 1.0f, 1.0f, true},
    };
    // A fatal check, because the loop below indexes gCalls up to the expected size.
    ASSERT_EQ(gCalls.size(), expected.size());
    for(size_t i = 0; i < expected.size(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(gCalls[i].r, expected[i].r);
        EXPECT_FLOAT_EQ(gCalls[i].g, expected[i].g);
        EXPECT_FLOAT_EQ(gCalls[i].b, expected[i].b);
        EXPECT_FLOAT_EQ(gCalls[i].a, expected[i].a);
        EXPECT_EQ(gCalls[i].threeComponent, expected[i].threeComponent);
    }
}
