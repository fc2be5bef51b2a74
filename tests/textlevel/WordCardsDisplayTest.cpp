// The word-card battle drawn in the booted engine with solid-colour cards:
// where the enemy, a card in the sentence with its nameplate and word, the
// playable and the dimmed hand cards and the draw pile land, in pixels.
#include "SampleCanvasTest.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct Rgb
{
    int r, g, b, a = 255;
};

const Rgb kAttackRed{255, 0, 0};
const Rgb kFireOrange{255, 160, 0};
const Rgb kAndBlue{0, 0, 255};
const Rgb kPlateGreen{0, 255, 0};
const Rgb kPlateCyan{0, 255, 255};
const Rgb kHighlightYellow{255, 255, 0};
const Rgb kEnemyMagenta{255, 0, 255};
const Rgb kShieldBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kClear{0, 0, 0, 0};

// A flat image of the colour at a path; a clear one is a blank bitmap, which
// draws nothing.
AmberBitmap* Flat(const std::string& path, int w, int h, Rgb c)
{
    if(c.a == 0) return quilltest::RegisterBlankImage(path.c_str(), w, h);
    return quilltest::RegisterFlatImage(path.c_str(), w, h, static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                        static_cast<uint8_t>(c.b));
}

class WordCardsDisplay : public quilltest::SampleCanvasTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BootSample());

        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/Glasshollow/Combat/X");
        for(int i = 0; i < WordCombat::cxResourceCount - 3; i++)
        {
            const std::string name = WordCombat::cxImageNames[i];
            Rgb colour = kClear;
            int w = 4, h = 4;
            if(name == "Card_Attack") colour = kAttackRed, w = 56, h = 85;
            if(name == "Card_Fire") colour = kFireOrange, w = 56, h = 85;
            if(name == "Card_And") colour = kAndBlue, w = 56, h = 85;
            if(name == "Card_Highlight") colour = kHighlightYellow, w = 70, h = 100;
            if(name == "ExpandableFrameL" || name == "ExpandableFrameR") colour = kPlateGreen, w = 8, h = 20;
            if(name == "ExpandableFrameM") colour = kPlateCyan, w = 8, h = 20;
            if(name == "Bar_Heart") colour = kWhite, w = 30, h = 30;
            if(name == "Bar_Shield") colour = kShieldBlue, w = 24, h = 24;
            if(name == "Bar_ShieldOrbit") colour = kWhite, w = 6, h = 6;
            Flat("Root/Images/Glasshollow/Combat/" + name, w, h, colour);
        }
        Flat("Root/Images/WordTest/Foes/Enemy", 100, 100, kEnemyMagenta);
        AmberBitmap* sheet = Flat("Root/Images/WordTest/Foes/Sheet", 256, 64, kWhite);
        ASSERT_NE(quilltest::RegisterFixedWidthFont(mScratch, sheet, "Word Display Font", 10,
                                                    {"Word Combat Medium", "Word Combat Header", "Word Combat Cards"}),
                  nullptr);

        mCombat = new WordCombat();
        ASSERT_TRUE(mCombat->AreResourcesReady());
        mCombat->Initialize();
        mCombat->SetTurnCombat();
        mCombat->RegisterEnemy(20, 20, "Root/Images/WordTest/Foes/Enemy");
        mCombat->RegisterAttackToLastEnemy(1, 1, 600, 0);
        mCombat->RegisterNewCard(1, 0, 2, "Fire", ELEMENT_FIRE, false);
        mCombat->RegisterNewCard(1, 0, 1, "Heat", ELEMENT_FIRE, false);
        mCombat->RegisterNewCard(0, 0, 3, "Hit", 0, false);
        for(int i = 0; i < 10; i++) mCombat->RegisterNewCard(1, 0, 1, "Burn", ELEMENT_FIRE, false);
        mCombat->RegisterNewCard(3, 0, 1, "and", 0, false);
        mCombat->SetPlayerProperties(7, 10, 0);
        mCombat->Finalize();
        mCombat->GainShield(ELEMENT_FIRE | ELEMENT_WATER);
        mCombat->GainShield(ELEMENT_EARTH);
        mCombat->GainShield(0);
        // Fade in, then place an element of the hand in slot 4.
        for(int i = 0; i < 60; i++) mCombat->Update();
        for(int i = 0; i < mCombat->GetHand()->GetListSize(); i++)
        {
            auto* card = static_cast<WordCard*>(mCombat->GetHand()->GetElementBySlot(i));
            if(card->GetCardType() == WORDCARD_ELEMENT)
            {
                mPlaced = card;
                break;
            }
        }
        ASSERT_NE(mPlaced, nullptr);
        ASSERT_TRUE(mCombat->AutoplaceCard(mPlaced));
        mCombat->RecomputeHighlights();
        for(int i = 0; i < 200; i++)
        {
            for(int k = 0; k < mCombat->GetDeck()->GetListSize(); k++)
                static_cast<WordCard*>(mCombat->GetDeck()->GetElementBySlot(k))->Update();
        }
        mFrame = quilltest::DrawOnCanvas([this] { mCombat->Render(); });
    }
    void TearDown() override
    {
        delete mCombat;
        ShutDownSample(QUILL_TEXTLEVEL_OUTPUT_DIR, "wordcards");
    }

    // The canvas box of the pixels close to a colour within a region.
    quilltest::Covered Extent(Rgb c, float left, float top, float right, float bottom, int tolerance = 40)
    {
        return quilltest::CanvasExtent(mFrame, left, top, right, bottom, [c, tolerance](int r, int g, int b) {
            return std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance && std::abs(b - c.b) <= tolerance;
        });
    }
    WordCard* HandCard(int type, int highlight)
    {
        for(int i = 0; i < mCombat->GetHand()->GetListSize(); i++)
        {
            auto* card = static_cast<WordCard*>(mCombat->GetHand()->GetElementBySlot(i));
            if(card->GetCardType() == type && card->GetHighlightFlag() == highlight) return card;
        }
        return nullptr;
    }

    quilltest::ScratchDir mScratch;
    WordCombat* mCombat = nullptr;
    WordCard* mPlaced = nullptr;
};

// Boxes are the edges of what was lit: right and bottom one past the last
// lit pixel.
void ExpectBox(const quilltest::Covered& box, float left, float top, float right, float bottom, const char* what)
{
    ASSERT_TRUE(box.any) << what;
    EXPECT_NEAR(box.left, left, 1.5f) << what;
    EXPECT_NEAR(box.top, top, 1.5f) << what;
    EXPECT_NEAR(box.right, right, 1.5f) << what;
    EXPECT_NEAR(box.bottom, bottom, 1.5f) << what;
}

TEST_F(WordCardsDisplay, TheEnemyStandsInTheMiddleOfTheUpperHalf)
{
    ExpectBox(Extent(kEnemyMagenta, 0, 100, 1366, 400), 633, 200, 733, 300, "enemy");
}

TEST_F(WordCardsDisplay, ACardInTheSentenceShowsItsFaceNameplateAndWord)
{
    const float cx = 648 + 43, cy = 458 + 42;
    // The face: 56 x 85 around the slot's centre, the nameplate's top rows
    // over its lower part.
    ExpectBox(Extent(kFireOrange, 600, 400, 780, 545), cx - 28, cy - 42.5f, cx + 28, cy + 42.5f, "card face");
    // The nameplate's stretched middle runs from cx - 28 to cx + 24, 20 high.
    ExpectBox(Extent(kPlateCyan, 600, 400, 780, 620), cx - 28, cy + 42, cx + 24, cy + 62, "nameplate middle");
    // Its ends, 8 wide: the left one from cx - 32, the right one from cx + 24.
    const quilltest::Covered ends = Extent(kPlateGreen, 600, 400, 780, 620);
    ASSERT_TRUE(ends.any);
    EXPECT_NEAR(ends.left, cx - 32, 1.5f);
    EXPECT_NEAR(ends.right, cx + 32, 1.5f);
    // The word: four glyphs of a 10-wide font centred on the card, from 39
    // below its centre.
    const quilltest::Covered word = Extent(Rgb{255, 255, 255}, 600, 400, 780, 560, 10);
    ASSERT_TRUE(word.any);
    EXPECT_NEAR(word.left, cx - 20, 1.5f);
    EXPECT_NEAR(word.top, cy + 39, 1.5f);
    EXPECT_LE(word.right, cx + 20);
}

TEST_F(WordCardsDisplay, PlayableHandCardsAreLitAndTheOthersDimmed)
{
    WordCard* attack = HandCard(WORDCARD_ACTION, WORDCARD_HIGHLIGHT_FREE_SLOT);
    WordCard* blocked = HandCard(WORDCARD_ELEMENT, WORDCARD_HIGHLIGHT_NO_PLACE);
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(blocked, nullptr) << "a second element has no place while slot 4 is taken";

    const TwoDimensionReal a = attack->GetDimensions();
    // The highlight frames the playable card: 70 x 100 around its centre.
    const quilltest::Covered glow =
        Extent(kHighlightYellow, a.mXCenter - 45, a.mYCenter - 70, a.mXCenter + 45, a.mYCenter + 70);
    ExpectBox(glow, a.mXCenter - 35, a.mYCenter - 50, a.mXCenter + 35, a.mYCenter + 50, "highlight");
    ExpectBox(Extent(kAttackRed, a.mXCenter - 45, a.mYCenter - 70, a.mXCenter + 45, a.mYCenter + 41), a.mXCenter - 28,
              a.mYCenter - 42.5f, a.mXCenter + 28, a.mYCenter + 41, "playable card");

    // The blocked card at three quarters' shade and half its alpha.
    const TwoDimensionReal b = blocked->GetDimensions();
    const uint8_t* px = mFrame.AtCanvas(b.mXCenter, b.mYCenter - 20);
    EXPECT_NEAR(px[0], 255 * 0.75 * 0.5, 12);
    EXPECT_NEAR(px[1], 160 * 0.75 * 0.5, 12);
    EXPECT_LE(px[2], 12);
}

TEST_F(WordCardsDisplay, TheDrawPileStacksFaceDownAtTheRight)
{
    AmberLinkedList* pile = mCombat->GetDrawPile();
    ASSERT_GT(pile->GetListSize(), 1);
    // The first pile card's face at x 1161, at shade 0.75, under the others.
    const float right = 1161 + 28;
    const float left = 1161 - 10 * (pile->GetListSize() - 1) - 28;
    const quilltest::Covered faces =
        quilltest::CanvasExtent(mFrame, 900, 680, 1366, 790, [](int r, int g, int b) { return r > 150 && b < 40; });
    ASSERT_TRUE(faces.any);
    EXPECT_NEAR(faces.right, right, 1.5f);
    EXPECT_NEAR(faces.left, left, 1.5f);
    EXPECT_NEAR(faces.top, 735 - 42.5f, 1.5f);
}

TEST_F(WordCardsDisplay, SevenHitPointsShowThreeHeartsAndAHalf)
{
    // Four hearts 40 apart centred on the canvas at y 725; the last one cut
    // to its left half.
    const quilltest::Covered hearts = Extent(kWhite, 500, 700, 900, 760, 10);
    ExpectBox(hearts, 603, 710, 738, 740, "hearts");
    EXPECT_GT(mFrame.AtCanvas(730, 725)[0], 240);
    EXPECT_LT(mFrame.AtCanvas(745, 725)[0], 20) << "the right half of the last heart is not drawn";
}

TEST_F(WordCardsDisplay, ShieldsCarryOneOrbitingDotPerElement)
{
    // Three shields 30 apart centred on the canvas (centres 650, 680, 710) at y 677.
    const quilltest::Covered shields = Extent(kShieldBlue, 560, 640, 800, 700, 10);
    ExpectBox(shields, 638, 665, 722, 689, "shields");
    struct Dot
    {
        const char* element;
        Rgb colour;
    } dots[] = {{"Fire", {231, 140, 0}}, {"Water", {0, 238, 55}}, {"Earth", {211, 70, 0}}, {"Life", {255, 124, 255}}};
    for(const Dot& d : dots)
    {
        int lit = 0;
        for(float y = 630; y < 720; y += 1)
            for(float x = 600; x < 770; x += 1)
            {
                const uint8_t* p = mFrame.AtCanvas(x, y);
                if(std::abs(p[0] - d.colour.r) <= 12 && std::abs(p[1] - d.colour.g) <= 12 &&
                   std::abs(p[2] - d.colour.b) <= 12)
                    lit++;
            }
        if(std::string(d.element) == "Life") EXPECT_EQ(lit, 0) << "no shield carries Life";
        else EXPECT_NEAR(lit, 36, 8) << d.element << ": one 6 x 6 dot";
    }
}

TEST_F(WordCardsDisplay, ADyingEnemyFlashesWhiteThenGoesDark)
{
    // As a killing blow leaves it: hit timer 30 and the death timer at 40.
    CombatEnemyPack* enemy = mCombat->GetField()->GetEnemy(0);
    ASSERT_NE(enemy, nullptr);
    enemy->mHP = 0;
    enemy->mHitTimer = 30;
    mCombat->GetField()->MarkTargetDying();
    struct Case
    {
        int ticks;  // battle ticks after the blow
        Rgb colour; // at the enemy's centre
    } cases[] = {
        {1, {255, 3, 255}},   // death timer 39: the image, the white just starting
        {5, {255, 64, 255}},  // 35: under white at a quarter
        {9, {255, 207, 255}}, // 31: nearly white
        {15, {0, 0, 0}},      // 25: only its outline is kept, in black
    };
    int ticked = 0;
    for(const Case& c : cases)
    {
        for(; ticked < c.ticks; ticked++) mCombat->Update();
        ASSERT_EQ(mCombat->GetField()->GetDeathTimer(), 40 - c.ticks);
        glClear(GL_STENCIL_BUFFER_BIT);
        mFrame = quilltest::DrawOnCanvas([this] { mCombat->Render(); });
        const uint8_t* px = mFrame.AtCanvas(683, 250);
        EXPECT_NEAR(px[0], c.colour.r, 12) << c.ticks;
        EXPECT_NEAR(px[1], c.colour.g, 12) << c.ticks;
        EXPECT_NEAR(px[2], c.colour.b, 12) << c.ticks;
    }
}

TEST_F(WordCardsDisplay, DefeatIsSpelledOutLetterByLetter)
{
    mCombat->GetField()->SetHP(0, 10);
    mCombat->Update(); // the battle is lost
    mCombat->Update(); // the outro starts, state timer 0
    struct Case
    {
        int stateTimer;
        int letters; // shown once the timer / 35 passes 0.30, 0.38, 0.46, ...
    } cases[] = {{10, 0}, {11, 1}, {14, 2}, {17, 3}, {40, 7}};
    int timer = 0;
    for(const Case& c : cases)
    {
        for(; timer < c.stateTimer; timer++) mCombat->Update();
        ASSERT_EQ(mCombat->GetStateTimer(), c.stateTimer);
        mFrame = quilltest::DrawOnCanvas([this] { mCombat->Render(); });
        // Glyphs of the 10-wide font at size 4: 32 x 48 each, 40 apart, from (361, 250).
        const quilltest::Covered text = Extent(kWhite, 300, 240, 700, 320, 10);
        if(c.letters == 0)
        {
            EXPECT_FALSE(text.any) << c.stateTimer;
            continue;
        }
        ASSERT_TRUE(text.any) << c.stateTimer;
        EXPECT_NEAR(text.left, 361, 1.5f) << c.stateTimer;
        EXPECT_NEAR(text.top, 250, 1.5f) << c.stateTimer;
        EXPECT_NEAR(text.right, 361 + 40 * (c.letters - 1) + 32, 1.5f) << c.stateTimer;
        EXPECT_NEAR(text.bottom, 298, 1.5f) << c.stateTimer;
    }
}

TEST_F(WordCardsDisplay, TheBreakdownSlidesInLineByLine)
{
    WordCard* attack = HandCard(WORDCARD_ACTION, WORDCARD_HIGHLIGHT_FREE_SLOT);
    ASSERT_NE(attack, nullptr);
    ASSERT_TRUE(mCombat->AutoplaceCard(attack));
    mCombat->ClickActButton(); // "+n <element>", "+3 Hit", "Total Damage: n"
    ASSERT_EQ(mCombat->GetBreakdownList()->GetListSize(), 3);
    struct Case
    {
        int ticks;
        bool in[3]; // line k arrives over the ticks 15k to 15k + 10
    } cases[] = {
        {0, {false, false, false}}, {12, {true, false, false}}, {28, {true, true, false}}, {42, {true, true, true}}};
    int ticked = 0;
    for(const Case& c : cases)
    {
        for(; ticked < c.ticks; ticked++) mCombat->Update();
        mFrame = quilltest::DrawOnCanvas([this] { mCombat->Render(); });
        for(int k = 0; k < 3; k++)
        {
            const float top = 10.0f + 20.0f * k;
            const quilltest::Covered line = Extent(kWhite, 0, top - 2, 400, top + 15, 10);
            if(!c.in[k])
            {
                EXPECT_TRUE(!line.any || line.left > 41) << "tick " << c.ticks << " line " << k;
                continue;
            }
            ASSERT_TRUE(line.any) << "tick " << c.ticks << " line " << k;
            EXPECT_NEAR(line.left, 40, 1.5f) << "tick " << c.ticks << " line " << k;
            EXPECT_NEAR(line.top, top, 1.5f) << "tick " << c.ticks << " line " << k;
        }
    }
}
}
