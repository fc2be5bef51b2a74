/*
 * Lets the player set how many cards of each of ten kinds the deck holds, with plus and minus
 * buttons, a size check and help pages. Construct must come first: it looks up fonts and images
 * and lays out the hands and buttons, and without it Activate refuses to open. Update then runs
 * the fades and turns a mouse click into a button index for HandleButtonClick, which changes a
 * count, opens help or closes the editor and runs a script with the player's choice. Render draws
 * from the same hands and button boxes that the clicks are tested against.
 */
#include "Classes/World/TextLevel/DeckEditor.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/TextMenuResources.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"

#include <cstdio>
#include <cstring>

namespace
{
using textmenu::CopyText;
using textmenu::Font;
using textmenu::Image;

// The row number is the hand's slot, used by SetHandCounters and GetHandCount, so reordering rows
// changes what callers set and read. The name also picks the card image.
struct HandPlace
{
    const char* mName;
    float mLeft, mTop;
};
const HandPlace kHands[DeckEditor::cxHands] = {
    {"Water", 144, 386}, {"Fire", 455, 386},   {"Wind", 180, 518},   {"Earth", 491, 518}, {"Life", 268, 649},
    {"Death", 579, 649}, {"Attack", 268, 121}, {"Defend", 579, 121}, {"And", 180, 255},   {"Of", 491, 255},
};
// Rows 1 to 10 follow the order of kHands, each 79 or 80 to the right of its hand's corner and 26
// to 28 above it. Moving a hand means moving its row here as well.
const float kHelpButtons[DeckEditor::cxHelpLines][2] = {
    {1165, 594}, {224, 359}, {534, 359}, {260, 491}, {570, 491},  {347, 623},  {658, 623},
    {347, 95},   {658, 95},  {260, 227}, {570, 227}, {1133, 107}, {1133, 292},
};
}

DeckEditor::DeckEditor() { mType = kTypeDeckEditor; }

DeckEditor::~DeckEditor() = default;

void DeckEditor::Construct()
{
    mRes.rHeaderFont = Font("Deck Editor Header");
    mRes.rMainFont = Font("Deck Editor Main");
    mRes.rSmallFont = Font("Deck Editor Small");
    mRes.rButtonFont = Font("Deck Editor Button");
    mRes.rBacking = Image("Root/Images/AdventureUI/DeckEd/Backing");
    mRes.rHelpInlay = Image("Root/Images/AdventureUI/DeckEd/HelpInlay");
    mRes.rButtonCancel = Image("Root/Images/AdventureUI/DeckEd/ButtonCancel");
    mRes.rButtonReset = Image("Root/Images/AdventureUI/DeckEd/ButtonReset");
    mRes.rButtonSave = Image("Root/Images/AdventureUI/DeckEd/ButtonSave");
    mRes.rButtonSmallAdd = Image("Root/Images/AdventureUI/DeckEd/ButtonSmallAdd");
    mRes.rButtonSmallSub = Image("Root/Images/AdventureUI/DeckEd/ButtonSmallSub");
    mRes.rButtonQuestion = Image("Root/Images/AdventureUI/DeckEd/ButtonQuestion");
    // Render draws these by button index and greys out the one at cxButtonAccept, so the order has
    // to match the button constants.
    mRes.rButtonImages[0] = mRes.rButtonSave;
    mRes.rButtonImages[1] = mRes.rButtonCancel;
    mRes.rButtonImages[2] = mRes.rButtonReset;
    // The button array is part of mRes and has to be filled before this check. Render draws most
    // of these resources without null checks and relies on mIsReady instead.
    mIsReady = VerifyStructure(&mRes, sizeof(mRes), sizeof(void*));
    if(!mIsReady) return;

    for(int h = 0; h < cxHands; h++)
    {
        char path[128];
        snprintf(path, sizeof(path), "Root/Images/Glasshollow/Combat/Card_%s", kHands[h].mName);
        // This also sets the hand's count, minimum and maximum to 0, so SetHandCounters has to be
        // called after Construct.
        SetHandBasicProperties(h, kHands[h].mLeft, kHands[h].mTop, 311.0f, 110.0f, kHands[h].mName, Image(path));
        // Each hand owns two neighbouring buttons, plus first. Slot 2 gets offsets 4 and 5 from
        // cxButtonFirstCounter, which HandleButtonClick divides back into slot and direction.
        SetButtonProperties(cxButtonFirstCounter + 2 * h, kHands[h].mLeft + 260.0f, kHands[h].mTop + 26.0f, 24.0f,
                            24.0f, "+");
        SetButtonProperties(cxButtonFirstCounter + 2 * h + 1, kHands[h].mLeft - 15.0f, kHands[h].mTop + 26.0f, 24.0f,
                            24.0f, "-");
    }
    SetButtonProperties(cxButtonAccept, 1104, 653, 205, 74, "Accept");
    SetButtonProperties(cxButtonCancel, 923, 675, 168, 56, "Cancel");
    SetButtonProperties(cxButtonDefaults, 52, 672, 168, 56, "Defaults");
    // The label is a blank rather than null because SetButtonProperties ignores a call without a
    // label, which would leave the button without its box.
    for(int i = 0; i < cxHelpLines; i++)
        SetButtonProperties(cxButtonFirstHelp + i, kHelpButtons[i][0], kHelpButtons[i][1], 24.0f, 24.0f, " ");
}

void DeckEditor::Activate()
{
    // Without its resources the editor has nothing to click, so it could
    // never be closed: it stays shut and says so.
    if(!mIsReady)
    {
        DebugManager::ForcePrint("DeckEditor: Error, cannot open: the deck editor was not constructed with its "
                                 "fonts and images.\n");
        return;
    }
    // The fade timer is left alone, so opening again during a fade-out continues from the current
    // brightness.
    mIsActive = true;
    mIsShowing = true;
}

// Clicks stop at once, but the picture stays until Update has counted the fade down to 0.
void DeckEditor::Deactivate()
{
    mIsActive = false;
    mIsShowing = false;
}

// A null path is kept as an empty string, which HandleButtonClick takes as no script to run.
void DeckEditor::SetPostExec(const char* path) { mPostExec = path ? path : ""; }
void DeckEditor::SetHelpExec(const char* path) { mHelpExec = path ? path : ""; }
void DeckEditor::SetHelpHeader(const char* text) { mHelpHeader = text ? text : ""; }

void DeckEditor::SetHelpString(int index, const char* text)
{
    if(index < 0 || index >= cxHelpLines) return;
    mHelpLines[index] = text ? text : "";
    // Remembers null apart from an empty text: GetHelpLine returns null for the first and an empty
    // string for the second.
    mHelpLineSet[index] = text != nullptr;
}

// The pointer belongs to the stored line and holds only until that line is set again.
const char* DeckEditor::GetHelpLine(int index) const
{
    if(index < 0 || index >= cxHelpLines || !mHelpLineSet[index]) return nullptr;
    return mHelpLines[index].c_str();
}

void DeckEditor::SetHandCounters(int slot, int count, int minimum, int maximum)
{
    if(slot < 0 || slot >= cxHands) return;
    mHands[slot].mCount = count;
    mHands[slot].mMinimum = minimum;
    mHands[slot].mMaximum = maximum;
}

void DeckEditor::SetDeckMinMaxSize(int minimum, int maximum)
{
    mDeckMinimum = minimum;
    mDeckMaximum = maximum;
}

void DeckEditor::SetBonus(int index, int value)
{
    if(index >= 0 && index < cxBonuses) mBonuses[index] = value;
}

void DeckEditor::SetSentenceLenBonus(const char* text) { CopyText(mSentenceBonus, sizeof(mSentenceBonus), text); }

void DeckEditor::SetHandBasicProperties(int slot, float left, float top, float width, float height, const char* name,
                                        AmberBitmap* image)
{
    // A bad slot or a null name leaves the hand as it was. A null image is accepted; Render then
    // skips that hand.
    if(slot < 0 || slot >= cxHands || !name) return;
    DeckEditorHand& hand = mHands[slot];
    CopyText(hand.mName, sizeof(hand.mName), name);
    hand.mCount = hand.mMaximum = hand.mMinimum = 0;
    hand.mBox.SetWH(left, top, width, height);
    hand.rImage = image;
}

void DeckEditor::SetButtonProperties(int index, float left, float top, float width, float height, const char* label)
{
    if(index < 0 || index >= cxButtons || !label) return;
    mButtons[index].mBox.SetWH(left, top, width, height);
    CopyText(mButtons[index].mLabel, sizeof(mButtons[index].mLabel), label);
}

int DeckEditor::GetHandCount(int slot) const { return slot >= 0 && slot < cxHands ? mHands[slot].mCount : 0; }

int DeckEditor::GetDeckSize() const
{
    int total = 0;
    for(const DeckEditorHand& hand : mHands) total += hand.mCount;
    return total;
}

// Both limits are allowed sizes: with 10 and 20, a deck of 9 is too small, 10 and 20 are fine and
// 21 is too many.
int DeckEditor::GetDeckState() const
{
    const int size = GetDeckSize();
    if(size < mDeckMinimum) return cxDeckNotEnough;
    if(size > mDeckMaximum) return cxDeckTooMany;
    return cxDeckFine;
}

void DeckEditor::Update()
{
    if(mIsShowing)
    {
        if(mFadeTimer < cxFadeTicks) mFadeTimer++;
    }
    else if(mFadeTimer > 0)
    {
        mFadeTimer--;
    }
    // The fade above has to run before this return, or a closed editor would stay on screen.
    if(!mIsActive) return;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    controls->GetMouseCoordsF(x, y, z);

    if(mIsHelpMode)
    {
        if(mHelpTimer < cxFadeTicks) mHelpTimer++;
        // A click anywhere only leaves help; the return keeps it from also pressing a button
        // underneath.
        if(controls->IsFirstPress("MouseLft")) mIsHelpMode = false;
        return;
    }
    // Buttons work again while the help page is still fading out.
    if(mHelpTimer > 0) mHelpTimer--;
    if(!controls->IsFirstPress("MouseLft")) return;
    for(int i = 0; i < cxButtons; i++)
    {
        if(!mButtons[i].mBox.IsPointWithin(x, y)) continue;
        HandleButtonClick(i);
        // The first matching box takes the click. Returning at once also matters because the
        // handler's script may have ended the level that owns this editor.
        return;
    }
}

void DeckEditor::HandleButtonClick(int button)
{
    if(button < 0 || button >= cxButtons) return;
    if(button == cxButtonCancel)
    {
        CombatAudio::PlaySound("Menu|Select");
        Deactivate();
        return;
    }
    if(button == cxButtonAccept || button == cxButtonDefaults)
    {
        // Only Accept needs a valid deck size. Defaults goes through with any size and leaves the
        // counts here unchanged; the script is just told which button it was.
        if(button == cxButtonAccept && GetDeckState() != cxDeckFine)
        {
            CombatAudio::PlaySound("Menu|Failed");
            return;
        }
        // Closed before the script runs: a script may open the editor again,
        // or end the level that owns it; nothing here is touched after it.
        Deactivate();
        CombatAudio::PlaySound("Menu|Select");
        // A local copy, because the script may replace mPostExec or destroy the editor while its
        // path is still in use.
        const std::string script = mPostExec;
        if(!script.empty())
            if(LuaManager* lua = LuaManager::Fetch())
                lua->ExecuteLuaFile(script.c_str(), 1, "S", button == cxButtonAccept ? "Accept" : "Defaults");
        return;
    }
    // Accept, Cancel and Defaults have returned by now, so an index below the help buttons is a
    // counter. Offset 5 gives slot 2 and an odd remainder, so it lowers that hand.
    if(button < cxButtonFirstHelp)
    {
        const int h = (button - cxButtonFirstCounter) / 2;
        const bool raise = (button - cxButtonFirstCounter) % 2 == 0;
        DeckEditorHand& hand = mHands[h];
        CombatAudio::PlaySound("Menu|ChangeHighlight");
        if(raise)
        {
            hand.mCount++;
            // At the maximum a further plus changes nothing, though the sound still plays; minus
            // stops at the minimum likewise.
            if(hand.mCount > hand.mMaximum) hand.mCount = hand.mMaximum;
        }
        else
        {
            hand.mCount--;
            if(hand.mCount < hand.mMinimum) hand.mCount = hand.mMinimum;
        }
        return;
    }
    CombatAudio::PlaySound("Menu|ChangeHighlight");
    if(mHelpExec.empty()) return;
    mIsHelpMode = true;
    // Old text is cleared before the script runs, so a topic that sets fewer lines shows none left
    // from the last one.
    mHelpHeader.clear();
    for(int i = 0; i < cxHelpLines; i++) SetHelpString(i, nullptr);
    const std::string script = mHelpExec;
    // The script gets the button index itself, counted from the first button of the editor and not
    // from the first help button.
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str(), 1, "N", static_cast<double>(button));
}

void DeckEditor::Render()
{
    if(mFadeTimer <= 0 || !mIsReady) return;
    const float a = EasingFunction::QuadraticInOut(static_cast<float>(mFadeTimer), static_cast<float>(cxFadeTicks));
    AmberFont* small = mRes.rSmallFont;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    mRes.rBacking->Draw(0.0f, 0.0f);

    const int state = GetDeckState();
    // The mixer stays red for both size texts and has to go back to white before the hands are
    // drawn.
    if(state != cxDeckFine) QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, a);
    small->DrawTextArgs(905.0f, 595.0f, 0, 1.0f, "Deck Size (Min %i Max %i)", mDeckMinimum, mDeckMaximum);
    small->DrawTextArgs(955.0f, 617.0f, 0, 1.0f, "%i", GetDeckSize());
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);

    for(int h = 0; h < cxHands; h++)
    {
        const DeckEditorHand& hand = mHands[h];
        if(!hand.rImage) continue;
        const float left = hand.mBox.mLft, top = hand.mBox.mTop;
        small->DrawText(left + 39.0f, top - 17.0f, AMFONT_CENTER_X | AMFONT_CENTER_Y, 1.0f, hand.mName);
        small->DrawTextArgs(left + 242.0f, top - 17.0f, AMFONT_CENTER_X | AMFONT_CENTER_Y, 1.0f, "%i/%i", hand.mCount,
                            hand.mMaximum);
        const TwoDimensionReal& add = mButtons[cxButtonFirstCounter + 2 * h].mBox;
        const TwoDimensionReal& sub = mButtons[cxButtonFirstCounter + 2 * h + 1].mBox;
        mRes.rButtonSmallAdd->Draw(add.mLft, add.mTop);
        mRes.rButtonSmallSub->Draw(sub.mLft, sub.mTop);
        // The last two hands, And and Of, have their cards drawn 17 pixels lower.
        const float drop = h >= 8 ? 17.0f : 0.0f;
        // Shows one card per allowed copy, at most 64, with the owned ones bright. With 3 of 5,
        // the cards at left + 79 and left + 101 are dark.
        for(int n = 0; n < hand.mMaximum && n < 64; n++)
        {
            if(n < hand.mCount) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
            else QuillmossColor::SetMixer(0.2f, 0.2f, 0.2f, a);
            hand.rImage->Draw(left + 13.0f + 22.0f * n, top - 3.0f + drop);
        }
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    }

    struct Readout
    {
        const char* mLabel;
        float mLabelX, mLabelY;
        int mBonus; // -1: the sentence-length text
        float mValueX, mValueY;
    };
    // The third number indexes mBonuses directly, so it has to stay below cxBonuses.
    static const Readout kReadouts[] = {
        {"Attack Bonus", 915, 150, 0, 965, 175},     {"Defend Bonus", 1075, 150, 1, 1125, 175},
        {"Starting Shields", 915, 200, 2, 965, 225}, {"Length Bonus", 1075, 200, -1, 1200, 225},
        {"+Water Damage", 915, 345, 3, 965, 370},    {"+Fire Damage", 1075, 345, 4, 1125, 370},
        {"+Wind Damage", 915, 395, 5, 965, 420},     {"+Earth Damage", 1075, 395, 6, 1125, 420},
        {"+Life Damage", 915, 445, 7, 965, 470},     {"+Death Damage", 1075, 445, 8, 1125, 470},
    };
    for(const Readout& r : kReadouts)
    {
        small->DrawText(r.mLabelX, r.mLabelY, 0, 1.0f, r.mLabel);
        if(r.mBonus < 0) small->DrawText(r.mValueX, r.mValueY, AMFONT_RIGHT, 1.0f, mSentenceBonus);
        else small->DrawTextArgs(r.mValueX, r.mValueY, AMFONT_RIGHT, 1.0f, "%i", mBonuses[r.mBonus]);
    }

    for(int b = 0; b < 3; b++)
    {
        if(b == cxButtonAccept && state != cxDeckFine) QuillmossColor::SetMixer(0.5f, 0.5f, 0.5f, a);
        // Drawn at the canvas origin, so the button's place comes from the image; changing its box
        // in Construct moves only the clickable area.
        mRes.rButtonImages[b]->Draw(0.0f, 0.0f);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    }
    // Here the box gives the position, so picture and clickable area move together.
    for(int i = cxButtonFirstHelp; i < cxButtons; i++)
        mRes.rButtonQuestion->Draw(mButtons[i].mBox.mLft, mButtons[i].mBox.mTop);

    if(state != cxDeckFine)
    {
        QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, a);
        small->DrawText(1098.0f, 642.0f, AMFONT_RIGHT, 1.0f,
                        state == cxDeckNotEnough ? "Not enough cards in deck!" : "Too many cards in deck!");
    }
    QuillmossColor::ClearMixer();

    if(mHelpTimer > 0)
    {
        const float t = EasingFunction::QuadraticInOut(static_cast<float>(mHelpTimer), static_cast<float>(cxFadeTicks));
        // The shade carries its own alpha, half black at full help, and is drawn after the mixer
        // is cleared. Header and lines also use the editor's alpha, so they fade with it when it
        // closes.
        QuillmossColor shade;
        shade.SetRGBAF(0.0f, 0.0f, 0.0f, t * 0.5f);
        AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, shade);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a * t);
        mRes.rHelpInlay->Draw(80.0f, 39.0f);
        if(!mHelpHeader.empty()) mRes.rHeaderFont->DrawText(683.0f, 70.0f, AMFONT_CENTER_X, 1.0f, mHelpHeader.c_str());
        const float line = static_cast<float>(mRes.rMainFont->GetTextHeight());
        // The row follows the line index, so an unset line leaves a gap and later lines do not
        // move up.
        for(int l = 0; l < cxHelpLines; l++)
            if(mHelpLineSet[l]) mRes.rMainFont->DrawText(220.0f, 170.0f + l * line, 0, 1.0f, mHelpLines[l].c_str());
        QuillmossColor::ClearMixer();
    }
}
