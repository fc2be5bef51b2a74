/*
 * Runs a tabbed, mouse-driven menu and implements its frame, its tab bar and the status page,
 * where perks are bought with MP. The constructor fetches the fonts and border and measures every
 * button from the font; Render draws nothing unless all three were found. In each tick Update
 * gives the tab bar the mouse first and passes it to the current page when the bar has not used
 * it. On the status page the highlighted perk, the confirmation flag and the wrapped description
 * are set during the tick and read back when drawing, so hit areas and drawn positions have to
 * agree. The MP total and the perk list are static and do not belong to one menu object.
 */
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/Interface/BorderCard.h"
#include "Classes/Packs/CorrupterPacks.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/DataList/DataList.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Macros/HitDetection.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int CorrupterMenu::xPlayerMP = 0;
std::string CorrupterMenu::xStandingOrders = "Follow";
std::vector<std::unique_ptr<SummonPack>> CorrupterMenu::xSummonPackList;

namespace
{
constexpr float kTabTop = 12.0f;
constexpr float kTabHeight = 36.0f;
constexpr float kPerkListWidth = 280.0f;
constexpr float kPerkRowHeight = 36.0f;
constexpr float kPerkFirstRowOffset = 20.0f;
const char* const kTabNames[CorrupterMenu::cxTabs] = {"Status", "Minions", "Summon", "Magic", "Transform"};
const QuillmossColor cxSelected(1.0f, 1.0f, 1.0f, 1.0f);
const QuillmossColor cxUnselected(0.5f, 0.5f, 0.5f, 1.0f);
const QuillmossColor cxWarning(1.0f, 0.5f, 0.5f, 1.0f);

// Parks a box as a single pixel at -100, -100, where the mouse does not reach it, until the layout
// gives it a real place.
void OffCanvas(TwoDimensionReal& box) { box.SetWH(-100.0f, -100.0f, 1.0f, 1.0f); }
} // namespace

// A null text and an empty one are stored differently: both leave an empty string, but null also
// marks the line as absent. An index out of range is ignored.
void SummonPack::SetLine(int index, const char* text)
{
    if(index < 0 || index >= cxLines) return;
    mHasLine[index] = text != nullptr;
    mLines[index] = text ? text : "";
}

void CorrupterMenu::Play(const char* sound)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(sound);
}

// Without a control manager every control counts as not pressed.
bool CorrupterMenu::FirstPress(const char* control)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsFirstPress(control);
}

// ---- Construction -------------------------------------------------------------------------
CorrupterMenu::CorrupterMenu()
{
    mType = kTypeCorrupterMenu;
    OffCanvas(mStandingOrdersButton);
    // The array has one box more than there are pages; the last one, at index cxTabs, is the Close
    // button.
    for(TwoDimensionReal& tab : mTabs) OffCanvas(tab);
    OffCanvas(mConfirmBox);
    OffCanvas(mConfirmButton);
    OffCanvas(mCancelButton);
    OffCanvas(mCastButton);
    OffCanvas(mTransformList);
    OffCanvas(mTransformPicture);
    OffCanvas(mTransformText);
    OffCanvas(mActivateButton);

    DataLibrary* library = DataLibrary::Fetch();
    if(library)
    {
        rCardBorder = library->GetBitmap("Root/Images/GUI/3DUI/CardBorder");
        rMainFont = library->GetFont("Corrupter Menu Main");
        rSmallFont = library->GetFont("Corrupter Menu Small");
    }
    // If a resource is missing the constructor stops at the next line, before the font is used for
    // measuring, and the boxes stay parked off the canvas.
    mResourcesVerified = rCardBorder && rMainFont && rSmallFont;
    if(!mResourcesVerified) return;

    auto w = [this](const char* text) { return static_cast<float>(rMainFont->GetTextWidth(text)); };
    float left = 12.0f;
    for(int i = 0; i < cxTabs; i++)
    {
        // The 16 extra pixels are 8 on each side of the text, matching the inset in
        // DrawTextButton. A first label 50 pixels wide gives a tab from 12 to 78, and the next tab
        // starts at 86.
        mTabs[i].SetWH(left, kTabTop, w(kTabNames[i]) + 16.0f, kTabHeight);
        left = mTabs[i].mRgt + 8.0f;
    }
    // Anchored to the right, so that the button ends 12 pixels short of the canvas edge whatever
    // the width of its label.
    mTabs[cxTabs].SetWH(cxCanvasWidthF - w("Close") - 16.0f - 12.0f, kTabTop, w("Close") + 16.0f, kTabHeight);
    mMPReadoutX = mTabs[kTransform].mRgt + 8.0f;
    mMPReadoutY = mTabs[kTransform].mTop + 8.0f;

    mStatisticsX = mTabs[kSummon].mRgt;
    // The drawn list and its hit area start at the same x. RenderStatusMode draws with the first
    // and UpdateStatusMode tests with the second, so moving one alone would make the highlight
    // miss the text.
    mPerkListX = mPerkListHitX = mTabs[kSummon].mRgt + 240.0f;
    mPerkListWidth = kPerkListWidth;
    mPerkRowHeight = kPerkRowHeight;

    mConfirmBox.SetWH(239.05f, 192.0f, 887.9f, 384.0f);
    // The box ends at 192 + 384 = 576, so both buttons start at 576 - 12 - 36 = 528. The box must
    // be set before this line.
    const float buttonTop = mConfirmBox.mBot - 12.0f - kTabHeight;
    mConfirmButton.SetWH(mConfirmBox.mLft + 12.0f, buttonTop, w("Confirm") + 16.0f, kTabHeight);
    mCancelButton.SetWH(mConfirmBox.mRgt - 12.0f - (w("Cancel") + 16.0f), buttonTop, w("Cancel") + 16.0f, kTabHeight);
    // The width is measured once, from this text, and does not follow the order currently in
    // force.
    mStandingOrdersButton.SetWH(12.0f, 720.0f, w("Current Standing Orders: Destroy") + 16.0f, kTabHeight);

    // The spell list under the tabs, its description column 32 pixels to the right.
    mSpellListY = mTabs[kStatus].mBot + 8.0f;
    // Each value here builds on the one before: the column starts 32 pixels after the spell list,
    // and its width is what remains up to 12 pixels from the canvas edge.
    mSpellDescriptionX = mSpellListX + mSpellListWidth + 32.0f;
    mSpellDescriptionWidth = cxCanvasWidthF - mSpellDescriptionX - 12.0f;
    mSpellDescriptionY = mSpellListY;
    mTransformList.SetWH(12.0f, mSpellListY, 240.0f, 20.0f);
    mTransformPicture.Set(mSpellDescriptionX, mSpellListY, cxCanvasWidthF - 12.0f, 600.0f);
    mTransformText.SetWH(mSpellDescriptionX, 644.0f - kTabHeight, mSpellDescriptionWidth, 20.0f);
}

CorrupterMenu::~CorrupterMenu() = default;

// Null when there is no level, so callers must check the result.
CorrupterMenu* CorrupterMenu::Fetch()
{
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    return level ? level->GetCorrupterMenu() : nullptr;
}

// The recheck is requested just on the change from hidden to shown; calling this with true on an
// open menu leaves the flag alone.
void CorrupterMenu::SetVisibility(bool flag)
{
    if(flag && !mVisible) mSpellsNeedRecheck = true;
    mVisible = flag;
}

// ---- Pages --------------------------------------------------------------------------------
void CorrupterMenu::SetToStatusMode()
{
    mPerkConfirmationOpen = false;
    mPage = kStatus;
    ClearDescription();
}

void CorrupterMenu::SetToMinionsMode()
{
    mPage = kMinions;
    mHighlightedMinion = -1;
    RefreshMonsterListing();
}

void CorrupterMenu::SetToSummonMode()
{
    mPage = kSummon;
    mHighlightedSummon = -1;
}


// Zeroing the buffer turns every line into an empty string, so RenderStatusMode can draw all of
// them without checking how many are in use.
void CorrupterMenu::ClearDescription() { memset(mDescription, 0, sizeof(mDescription)); }

const char* CorrupterMenu::GetDescriptionLine(int i) const
{
    return (i >= 0 && i < cxDescriptionLines) ? mDescription[i] : nullptr;
}

void CorrupterMenu::FillStatusDescription(PerkPack* perk)
{
    // The text starts 8 pixels inside the box, so 15 pixels less than the box leaves 7 free on the
    // right. A null perk just clears the lines.
    WrapDescription(perk ? perk->GetDescription() : nullptr, mConfirmBox.GetWidth() - 15.0f);
}

// Cuts off one piece at a time and moves on by the number of characters it used up. The old lines
// are cleared first, so the text passed in must not point into mDescription. The width is rounded
// down: 887.9 - 15 gives 872.
void CorrupterMenu::WrapDescription(const char* text, float maxWidth)
{
    ClearDescription();
    if(!text || !rMainFont) return;
    const int width = static_cast<int>(maxWidth);
    int line = 0;
    size_t position = 0;
    const size_t length = strlen(text);
    while(position < length)
    {
        int consumed = 0;
        char* piece =
            Subdivide::SubdivideString(consumed, text + position, cxDescriptionLength - 1, width, rMainFont, 1.0f);
        if(piece)
        {
            snprintf(mDescription[line], cxDescriptionLength, "%s", piece);
            // Each piece is a separate allocation that belongs to this loop once returned;
            // snprintf has already copied it into the fixed line.
            free(piece);
        }
        // Without this a call that uses up no characters would repeat for ever at the same
        // position.
        if(consumed <= 0) break;
        position += static_cast<size_t>(consumed);
        if(line < cxDescriptionLines - 1) line++;
    }
}

// ---- Tick ---------------------------------------------------------------------------------
void CorrupterMenu::Update()
{
    float mouseX = 0.0f, mouseY = 0.0f, mouseZ = 0.0f;
    if(ControlManager* controls = ControlManager::Fetch()) controls->GetMouseCoordsF(mouseX, mouseY, mouseZ);
    // Ends the tick after a tab change or a close, so the same click is not also read by the page
    // that has just been opened.
    if(UpdateHeader(mouseX, mouseY)) return;
    switch(mPage)
    {
    case kStatus: UpdateStatusMode(mouseX, mouseY); break;
    case kMinions: UpdateMinionsMode(mouseX, mouseY); break;
    case kSummon: UpdateSummonMode(mouseX, mouseY); break;
    case kMagic: UpdateMagicMode(mouseX, mouseY); break;
    case kTransform: UpdateTransformMode(mouseX, mouseY); break;
    default: break;
    }
}

bool CorrupterMenu::UpdateHeader(float mouseX, float mouseY)
{
    const bool pressed = FirstPress("MouseLft");
    for(int i = 0; i < cxTabs; i++)
    {
        if(!IsPointWithin2DReal(mouseX, mouseY, mTabs[i])) continue;
        mHoveredTab = i;
        // A click on the tab of the current page is not used up, so that page is not reset.
        if(!pressed || mPage == i) continue;
        switch(i)
        {
        case kStatus: SetToStatusMode(); break;
        case kMinions: SetToMinionsMode(); break;
        case kSummon: SetToSummonMode(); break;
        case kMagic: SetToMagicMode(); break;
        default: SetToTransformMode(); break;
        }
        return true;
    }
    if(IsPointWithin2DReal(mouseX, mouseY, mTabs[cxTabs]))
    {
        // The sound plays on entering the button and not on each tick the mouse rests there.
        // Hovering a page tab changes mHoveredTab and so rearms it.
        if(mHoveredTab != cxCloseTab)
        {
            mHoveredTab = cxCloseTab;
            Play("Menu|ChangeHighlight");
        }
        if(pressed)
        {
            SetVisibility(false);
            return true;
        }
    }
    return false;
}

// Checks nothing itself: both callers have made sure that the perk exists, is affordable and has
// unlocks left. The cost is read before Unlock, so the amount taken is the one that was checked
// even if unlocking changes the price.
void CorrupterMenu::BuyPerk(PerkPack* perk)
{
    const int cost = perk->GetCost();
    perk->Unlock();
    xPlayerMP -= cost;
    Play("Menu|Select");
}

void CorrupterMenu::UpdateStatusMode(float mouseX, float mouseY)
{
    auto& perks = PerkPack::xPerkList;
    auto perkAt = [&perks](int i) -> PerkPack* {
        return (i >= 0 && i < static_cast<int>(perks.size())) ? perks[static_cast<size_t>(i)].get() : nullptr;
    };
    auto canBuy = [](PerkPack* p) {
        return p && p->GetCost() <= xPlayerMP && p->GetUnlockCount() < p->GetUnlocksMax();
    };

    // While the box is open this branch returns every time, so the highlight stays on the perk in
    // question however the mouse moves.
    if(mPerkConfirmationOpen)
    {
        if(!FirstPress("MouseLft")) return;
        PerkPack* perk = perkAt(mHighlightedPerk);
        // The purchase is tested again here. RenderStatusMode hides Confirm under the same
        // condition, so a click on the empty spot does nothing.
        if(canBuy(perk) && IsPointWithin2DReal(mouseX, mouseY, mConfirmButton))
        {
            mPerkConfirmationOpen = false;
            BuyPerk(perk);
        }
        else if(IsPointWithin2DReal(mouseX, mouseY, mCancelButton))
        {
            mPerkConfirmationOpen = false;
            Play("Menu|Select");
        }
        return;
    }

    const int before = mHighlightedPerk;
    const float firstRow = mPerkListY + kPerkFirstRowOffset;
    // A mouse above the first row has to be excluded before the division: 10 pixels above would
    // give -0.28, which the cast turns into row 0. Below it, 80 pixels down gives 80 / 36 = 2.2,
    // so row 2. The height test prevents a division by zero.
    if(mouseY < firstRow || mouseX < mPerkListHitX || mouseX >= mPerkListHitX + mPerkListWidth ||
       mPerkRowHeight <= 0.0f)
        mHighlightedPerk = -1;
    else mHighlightedPerk = static_cast<int>((mouseY - firstRow) / mPerkRowHeight);
    // Below the last perk the index runs past the list and perkAt returns null, so there is no
    // sound, and a click there does nothing.
    if(mHighlightedPerk != before && perkAt(mHighlightedPerk)) Play("Menu|ChangeHighlight");

    PerkPack* perk = perkAt(mHighlightedPerk);
    if(!perk) return;
    // A left click opens the box for any perk, including one that cannot be bought, so its
    // description can be read. A right click buys at once without asking.
    if(FirstPress("MouseLft"))
    {
        mPerkConfirmationOpen = true;
        FillStatusDescription(perk);
        Play("Menu|Select");
    }
    else if(FirstPress("MouseRgt") && canBuy(perk))
    {
        BuyPerk(perk);
    }
}

// ---- Drawing ------------------------------------------------------------------------------
// Tabs and buttons are the shared text button: a frame without a centre of
// its own over the page's fill, the text 8 pixels in, in the colour given.
void CorrupterMenu::DrawTextButton(const TwoDimensionReal& box, const char* text, const QuillmossColor& colour)
{
    // This colour is shared by all text buttons and stays set afterwards, so it has to be given
    // before each one is drawn.
    BorderCard::xTextColor = colour;
    BorderCard::RenderTextButton(rCardBorder, rMainFont, box, 8.0f, text);
}

void CorrupterMenu::Render()
{
    // The drawing below uses the border and fonts without further null checks and relies on this
    // test.
    if(!mResourcesVerified) return;
    BorderCard::RenderBorderCardOver(rCardBorder, 0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, CARD_ALL);
    RenderHeader();
    switch(mPage)
    {
    case kStatus: RenderStatusMode(); break;
    case kMinions: RenderMinionsMode(); break;
    case kSummon: RenderSummonMode(); break;
    case kMagic: RenderMagicMode(); break;
    case kTransform: RenderTransformMode(); break;
    default: break;
    }
}

void CorrupterMenu::RenderHeader()
{
    for(int i = 0; i < cxTabs; i++) DrawTextButton(mTabs[i], kTabNames[i], i == mPage ? cxSelected : cxUnselected);
    char line[64];
    snprintf(line, sizeof(line), "Your MP: %i", xPlayerMP);
    rMainFont->DrawText(mMPReadoutX, mMPReadoutY, 0, 1.0f, line);
    DrawTextButton(mTabs[cxTabs], "Close", cxSelected);
}

void CorrupterMenu::RenderStatusMode()
{
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    char line[160];
    if(player)
    {
        DataList* vars = player->GetDataList();
        const char* formPath = vars ? static_cast<const char*>(vars->FetchDataEntry("sTrueFormPath")) : nullptr;
        DataLibrary* library = DataLibrary::Fetch();
        // The entry is used as a path just when its kind is Text; for another kind the pointer is
        // not read and no picture is drawn.
        AmberBitmap* form = (formPath && vars->GetEntryKind("sTrueFormPath") == DataList::ValueKind::Text && library)
                                ? library->GetBitmap(formPath)
                                : nullptr;
        if(form)
        {
            form->Draw(12.0f, 60.0f);
            const char* caption = "Your true form";
            // Centres the caption under the picture: for a form 300 wide and a caption 120 wide, x
            // is 12 + 150 - 60 = 102.
            const float x = 12.0f + form->GetTrueWidth() / 2.0f - rMainFont->GetTextWidth(caption) / 2.0f;
            rMainFont->DrawText(x, 60.0f + form->GetTrueHeight(), 0, 1.0f, caption);
        }
        const CombatStats& s = player->GetStatistics();
        rMainFont->DrawText(mStatisticsX, 56.0f, 0, 1.0f, "Statistics:");
        snprintf(line, sizeof(line), "HP: %i/%i", s.mHealth, s.mHealthMax);
        rMainFont->DrawText(mStatisticsX, 76.0f, 0, 1.0f, line);
        snprintf(line, sizeof(line), "WP: %i/%i", s.mWillPower, s.mWillPowerMax);
        rMainFont->DrawText(mStatisticsX, 96.0f, 0, 1.0f, line);
        snprintf(line, sizeof(line), "Attack: %i", s.mAttack);
        rMainFont->DrawText(mStatisticsX, 116.0f, 0, 1.0f, line);
        snprintf(line, sizeof(line), "Accuracy: %i", s.mAccuracy);
        rMainFont->DrawText(mStatisticsX, 136.0f, 0, 1.0f, line);
        snprintf(line, sizeof(line), "Defense: %i", s.mDefense);
        rMainFont->DrawText(mStatisticsX, 156.0f, 0, 1.0f, line);
    }

    rMainFont->DrawText(mPerkListX, mPerkListY, 0, 1.0f, "Perk Listing:");
    const auto& perks = PerkPack::xPerkList;
    for(size_t i = 0; i < perks.size(); i++)
    {
        PerkPack* perk = perks[i].get();
        (static_cast<int>(i) == mHighlightedPerk ? mHighlightColour : mNormalColour).SetAsMixer();
        // A perk that can be unlocked once shows just its count, as in "(1)"; the others show it
        // against the maximum, as in "(2/5)". A name too long for the buffer is cut short.
        if(perk->GetUnlocksMax() == 1) snprintf(line, sizeof(line), "%s (%i)", perk->GetName(), perk->GetUnlockCount());
        else snprintf(line, sizeof(line), "%s (%i/%i)", perk->GetName(), perk->GetUnlockCount(), perk->GetUnlocksMax());
        // Must match the row arithmetic in UpdateStatusMode. Row 2 starts 20 + 72 = 92 pixels
        // below the heading, and its text sits 8 pixels lower within the row.
        const float top = mPerkListY + kPerkFirstRowOffset + kPerkRowHeight * static_cast<float>(i);
        rMainFont->DrawText(mPerkListX, top + 8.0f, 0, 1.0f, line);
    }
    mNormalColour.SetAsMixer();

    // The index is checked again because the perk list is shared and the highlight was stored
    // during an earlier step.
    if(!mPerkConfirmationOpen || mHighlightedPerk < 0 || mHighlightedPerk >= static_cast<int>(perks.size())) return;
    PerkPack* perk = perks[static_cast<size_t>(mHighlightedPerk)].get();
    // The two conditions are kept apart: a perk that is affordable but fully unlocked gets a
    // normal card, a reddened Cancel and no Confirm button.
    const bool affordable = perk->GetCost() <= xPlayerMP;
    const bool buyable = affordable && perk->GetUnlockCount() < perk->GetUnlocksMax();
    // A perk the MP cannot pay for shows on a reddened card.
    (affordable ? mNormalColour : cxWarning).SetAsMixer();
    BorderCard::RenderBorderCardOver(rCardBorder, mConfirmBox, CARD_ALL);
    DrawTextButton(mCancelButton, "Cancel", buyable ? cxSelected : cxWarning);
    if(buyable) DrawTextButton(mConfirmButton, "Confirm", cxSelected);
    (affordable ? mNormalColour : cxWarning).SetAsMixer();
    snprintf(line, sizeof(line), "%s (Cost: %i)", perk->GetName(), perk->GetCost());
    rMainFont->DrawText(mConfirmBox.mLft + 8.0f, mConfirmBox.mTop + 8.0f, 0, 1.5f, line);
    // The first description line is 40 pixels below the top of the box, clear of the larger title,
    // and the rest follow 20 pixels apart.
    for(int i = 0; i < cxDescriptionLines; i++)
        rMainFont->DrawText(mConfirmBox.mLft + 8.0f, mConfirmBox.mTop + 20.0f + 20.0f * (i + 1), 0, 1.0f,
                            mDescription[i]);
    // Without this a red tint from an unaffordable perk would carry over into whatever is drawn
    // next.
    QuillmossColor::ClearMixer();
}
