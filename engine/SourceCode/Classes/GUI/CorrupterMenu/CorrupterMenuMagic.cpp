// The Magic and Transform pages of the corrupter menu, the spell entries it
// adds to the room level's context menu, and the quick-cast list the level
// draws beside its console while the menu is closed.
//
// Whether a spell may be cast is its script's answer; the menu only compares
// costs with the player's MP to colour the entries. A cast or a
// transformation may run any script, so records are looked up again by
// index after one has run.
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/Interface/BorderCard.h"
#include "Classes/Packs/CorrupterPacks.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Macros/HitDetection.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/ControlManager.h"

#include <cstdio>
#include <new>

namespace
{
// Both lists use the same grid here: row 0 starts at y 76 and each row is 20 pixels high, for
// drawing and for hit tests alike. With these values y 95 is still row 0 and y 96 is row 1, so
// changing one of them moves the text and the clickable area together.
constexpr float kFirstRowY = 76.0f;
constexpr float kRowHeight = 20.0f;
constexpr float kButtonHeight = 36.0f;
constexpr float kQuickRowHeight = 17.0f;
constexpr float kQuickInset = 8.0f;

// The list row under the mouse: -1 above the first row.
int ListRowAt(float mouseY) { return mouseY < kFirstRowY ? -1 : static_cast<int>((mouseY - kFirstRowY) / kRowHeight); }

// Turns any row index into a record or null. ListRowAt knows nothing of the list's length, so a
// click below the last entry gives an index past the end, and -1 stands for no selection; both
// become null here. Callers keep the index rather than the pointer, because a script may free the
// record.
template <class T>
T* RecordAt(const std::vector<std::unique_ptr<T>>& list, int i)
{
    return (i >= 0 && i < static_cast<int>(list.size())) ? list[static_cast<size_t>(i)].get() : nullptr;
}

// Null when there is no entity manager; the result is handed to Cast without a check here.
Actor* PlayerActor()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

// Moves a button to a 1 by 1 box at (-100, -100), away from the page, so its old place no longer
// takes clicks.
void Park(TwoDimensionReal& box) { box.SetWH(-100.0f, -100.0f, 1.0f, 1.0f); }

// The spell of the quick-cast list's row, counting only spells flagged for the menu.
MagicPack* QuickCastSpell(int row)
{
    // The countdown runs only for flagged spells, since the flag is tested before row is
    // decremented. With flags yes, no, yes, row 1 drops to 0 at the first spell, skips the second
    // and returns the third. A row past the last flagged spell gives null.
    if(row < 0) return nullptr;
    for(const auto& spell : MagicPack::xMagicList)
        if(spell->IsCastFromCorrupterMenu() && row-- == 0) return spell.get();
    return nullptr;
}

// Counts with the same flag that QuickCastSpell and RenderUnrolledMenu test, so that box height,
// hit test and drawn rows agree.
int QuickCastTotal()
{
    int total = 0;
    for(const auto& spell : MagicPack::xMagicList)
        if(spell->IsCastFromCorrupterMenu()) total++;
    return total;
}
} // namespace

// ---- Magic page ---------------------------------------------------------------------------
void CorrupterMenu::SetToMagicMode()
{
    // With no row selected, a cast button left in place from an earlier visit does nothing,
    // because the click looks its spell up through this index.
    mHighlightedSpell = -1;
    mPage = kMagic;
    ClearDescription();
    if(!mSpellsNeedRecheck) return;
    // Cleared before the scripts run, so that a request raised by one of them is kept for the next
    // time the page is opened.
    mSpellsNeedRecheck = false;
    // A spell's script may change the list: it is walked by index.
    for(size_t i = 0; i < MagicPack::xMagicList.size(); i++) MagicPack::xMagicList[i]->RecheckMenuCast();
}

void CorrupterMenu::FillSpellDescription(MagicPack* spell)
{
    WrapDescription(spell ? spell->GetDescription() : nullptr, mSpellDescriptionWidth);
}

// The index is tested before the line is read, so a full description stops at 12 without reading
// past the array. The result places the button below the text.
int CorrupterMenu::LeadingDescriptionLines() const
{
    int lines = 0;
    while(lines < cxDescriptionLines && mDescription[lines][0] != '\0') lines++;
    return lines;
}

void CorrupterMenu::CastOnPlayer(MagicPack* spell)
{
    // The spell is not read after Cast, because its script may have removed it from the list; the
    // sound needs neither the spell nor the menu's state.
    SetVisibility(false);
    spell->Cast(PlayerActor());
    Play("Menu|Select");
}

void CorrupterMenu::UpdateMagicMode(float mouseX, float mouseY)
{
    if(!mResourcesVerified) return; // nothing drawn, nothing to point at
    // Kept so that the description, sound and button are redone only when the selection changes in
    // this tick.
    const int before = mHighlightedSpell;
    // Only the horizontal range is tested; heights outside the rows are dealt with by ListRowAt
    // and RecordAt.
    const bool overList = mouseX >= mSpellListX && mouseX <= mSpellListX + mSpellListWidth;
    if(FirstPress("MouseLft"))
    {
        if(overList)
        {
            // For example, y 117 gives (117 - 76) / 20 = 2.05, cut to row 2.
            mHighlightedSpell = ListRowAt(mouseY);
        }
        else if(IsPointWithin2DReal(mouseX, mouseY, mCastButton))
        {
            MagicPack* spell = RecordAt(MagicPack::xMagicList, mHighlightedSpell);
            // Asked again at the click, since the answer may have changed after the button was
            // placed.
            if(spell && spell->CanCastNow())
            {
                CastOnPlayer(spell);
                return;
            }
        }
    }
    else if(FirstPress("MouseRgt") && overList)
    {
        mHighlightedSpell = ListRowAt(mouseY);
        // The quick cast goes on to show what was cast, as a left click on
        // the row would (the spell is looked up again below: the cast may
        // have changed the list).
        MagicPack* spell = RecordAt(MagicPack::xMagicList, mHighlightedSpell);
        if(spell && spell->CanCastNow()) CastOnPlayer(spell);
    }

    if(mHighlightedSpell == before) return;
    MagicPack* spell = RecordAt(MagicPack::xMagicList, mHighlightedSpell);
    // A click above or below the entries ends here without a sound. The old description stays in
    // the buffer, but RenderMagicMode shows its hints instead while no record is selected.
    if(!spell) return;
    FillSpellDescription(spell);
    Play("Menu|ChangeHighlight");
    if(!spell->CanCastNow())
    {
        Park(mCastButton);
        return;
    }
    // Follows the layout in RenderMagicMode, where description line i is drawn at 50 + 20 * i.
    // Three lines end at 110, and 10 more pixels of gap put the button at 120 below the
    // description's top. Change both places together.
    const float top = mSpellDescriptionY + 50.0f + 20.0f * static_cast<float>(LeadingDescriptionLines()) + 10.0f;
    mCastButton.SetWH(mSpellDescriptionX, top, static_cast<float>(rMainFont->GetTextWidth("Cast")) + 16.0f,
                      kButtonHeight);
}

void CorrupterMenu::RenderMagicMode()
{
    rMainFont->DrawText(mSpellListX, mSpellListY, 0, 1.0f, "Available Spells");
    const auto& spells = MagicPack::xMagicList;
    for(size_t i = 0; i < spells.size(); i++)
    {
        const MagicPack& spell = *spells[i];
        // The selection colour wins over the cost colour. A spell costing exactly the MP left
        // keeps the normal colour, since only a greater cost counts as unaffordable.
        if(static_cast<int>(i) == mHighlightedSpell) mHighlightColour.SetAsMixer();
        else if(spell.GetMPCost() > xPlayerMP) mUnaffordableColour.SetAsMixer();
        else mNormalColour.SetAsMixer();
        rMainFont->DrawText(mSpellListX + 8.0f, kFirstRowY + kRowHeight * static_cast<float>(i), 0, 1.0f,
                            spell.GetName());
    }
    // The mixer colour would otherwise tint the description drawn next with the last row's colour.
    QuillmossColor::ClearMixer();

    const float x = mSpellDescriptionX, y = mSpellDescriptionY;
    MagicPack* spell = RecordAt(spells, mHighlightedSpell);
    if(!spell)
    {
        rMainFont->DrawText(x, y, 0, 1.0f, "Click a spell to see its description.");
        rMainFont->DrawText(x, y + 20.0f, 0, 1.0f, "Right-click a spell to quick-cast it.");
        return;
    }
    rMainFont->DrawText(x, y, 0, 1.0f, spell->GetName());
    char line[96];
    // A cost of 5 with 12 MP reads "Cost: 5 (12 Available)"; zero or less reads as free.
    if(spell->GetMPCost() > 0) snprintf(line, sizeof(line), "Cost: %i (%i Available)", spell->GetMPCost(), xPlayerMP);
    else snprintf(line, sizeof(line), "Cost: Free");
    rMainFont->DrawText(x, y + 20.0f, 0, 1.0f, line);
    for(int i = 0; i < cxDescriptionLines; i++) rMainFont->DrawText(x, y + 50.0f + 20.0f * i, 0, 1.0f, mDescription[i]);
    // Drawn under the same condition that the click in UpdateMagicMode requires.
    if(spell->CanCastNow()) DrawTextButton(mCastButton, "Cast", mNormalColour);
}

// ---- Transform page -----------------------------------------------------------------------
void CorrupterMenu::SetToTransformMode()
{
    // The description buffer is shared with the other pages and is not emptied here. Old text
    // stays hidden because RenderTransformMode returns before drawing it while nothing is
    // selected.
    mHighlightedTransformation = -1;
    mPage = kTransform;
}

void CorrupterMenu::FillTransformDescription(TransformPack* transformation)
{
    WrapDescription(transformation ? transformation->GetDescription() : nullptr, mSpellDescriptionWidth);
}

void CorrupterMenu::Activate(TransformPack* transformation)
{
    // As with CastOnPlayer, the record must not be used once its script has run.
    SetVisibility(false);
    transformation->Execute();
    Play("Menu|Select");
}

void CorrupterMenu::UpdateTransformMode(float mouseX, float mouseY)
{
    if(!mResourcesVerified) return; // nothing drawn, nothing to point at
    const auto& forms = TransformPack::xTransformationList;
    const int before = mHighlightedTransformation;
    const bool overList = mouseX >= mTransformList.mLft && mouseX <= mTransformList.mRgt;
    if(FirstPress("MouseLft"))
    {
        if(overList)
        {
            mHighlightedTransformation = ListRowAt(mouseY);
        }
        else if(IsPointWithin2DReal(mouseX, mouseY, mActivateButton))
        {
            if(TransformPack* form = RecordAt(forms, mHighlightedTransformation))
            {
                Activate(form);
                return;
            }
        }
    }
    else if(FirstPress("MouseRgt") && overList)
    {
        mHighlightedTransformation = ListRowAt(mouseY);
        // No castability test is made here, unlike for spells: any existing record is activated.
        // The lookup further down is repeated because the script may have changed the list.
        if(TransformPack* form = RecordAt(forms, mHighlightedTransformation)) Activate(form);
    }

    // A click above the first row ends here, while one below the last entry goes on with a null
    // record, which plays the sound and parks the button.
    if(mHighlightedTransformation == before || mHighlightedTransformation < 0) return;
    TransformPack* form = RecordAt(forms, mHighlightedTransformation);
    FillTransformDescription(form);
    Play("Menu|ChangeHighlight");
    if(!form)
    {
        Park(mActivateButton);
        return;
    }
    // Matches RenderTransformMode, where line i is drawn at 30 + 20 * i: two lines put the button
    // at 30 + 40 + 10 = 80 below the text's top.
    const float top = mTransformText.mTop + 30.0f + 20.0f * static_cast<float>(LeadingDescriptionLines()) + 10.0f;
    mActivateButton.SetWH(mTransformText.mLft, top, static_cast<float>(rMainFont->GetTextWidth("Activate")) + 16.0f,
                          kButtonHeight);
}

void CorrupterMenu::RenderTransformMode()
{
    const auto& forms = TransformPack::xTransformationList;
    rMainFont->DrawText(mTransformList.mLft, mTransformList.mTop, 0, 1.0f, "Available Transformations");
    for(size_t i = 0; i < forms.size(); i++)
    {
        (static_cast<int>(i) == mHighlightedTransformation ? mHighlightColour : mNormalColour).SetAsMixer();
        const char* name = forms[i]->GetName();
        rMainFont->DrawText(mTransformList.mLft + 8.0f, kFirstRowY + kRowHeight * static_cast<float>(i), 0, 1.0f,
                            name ? name : "");
    }
    QuillmossColor::ClearMixer();

    const float x = mTransformText.mLft, y = mTransformText.mTop;
    TransformPack* form = RecordAt(forms, mHighlightedTransformation);
    if(!form)
    {
        rMainFont->DrawText(x, y, 0, 1.0f, "Left-click a transformation to view its information.");
        rMainFont->DrawText(x, y + 20.0f, 0, 1.0f, "Right-click a transformation to activate it.");
        return;
    }
    if(AmberBitmap* image = form->GetDisplayImage())
    {
        // The image is centred on the picture box at its own size, without scaling. In a box from
        // 100 to 300, an image 80 wide starts at 200 - 40 = 160.
        const float centreX = (mTransformPicture.mLft + mTransformPicture.mRgt) / 2.0f;
        const float centreY = (mTransformPicture.mTop + mTransformPicture.mBot) / 2.0f;
        image->Draw(centreX - image->GetTrueWidth() / 2.0f, centreY - image->GetTrueHeight() / 2.0f);
    }
    char line[160];
    // A null name must not reach %s; a long one is cut to fit the buffer.
    snprintf(line, sizeof(line), "Transformation: %s", form->GetName() ? form->GetName() : "");
    rMainFont->DrawText(x, y, 0, 1.0f, line);
    for(int i = 0; i < cxDescriptionLines; i++) rMainFont->DrawText(x, y + 30.0f + 20.0f * i, 0, 1.0f, mDescription[i]);
    DrawTextButton(mActivateButton, "Activate", mNormalColour);
}

// ---- Context menu entries -----------------------------------------------------------------
void CorrupterMenu::PopulateContext(RootObject* thing, ContextMenu* menu, bool (MagicPack::*appears)(RootObject*))
{
    // Shared by the three entry points below, which differ only in the query they pass as a member
    // pointer.
    if(!thing || !menu) return;
    // A spell's query script may change the list: it is walked by index.
    for(size_t i = 0; i < MagicPack::xMagicList.size(); i++)
    {
        // Taken before the query so that the entry at i can be compared with it afterwards. Only
        // the address is compared, so the check does not read a spell that is gone.
        MagicPack* spell = MagicPack::xMagicList[i].get();
        if(!(spell->*appears)(thing)) continue;
        // The query may have cleared the list (the spell itself lives until the query returned).
        if(i >= MagicPack::xMagicList.size() || MagicPack::xMagicList[i].get() != spell) break;
        char label[160];
        // A spell costing 5 is labelled with its name and "(5)"; a free one shows the name alone.
        if(spell->GetMPCost() > 0) snprintf(label, sizeof(label), "%s (%i)", spell->GetName(), spell->GetMPCost());
        else snprintf(label, sizeof(label), "%s", spell->GetName());
        // Freed with the option by a plain operator delete.
        auto* request = new(operator new(sizeof(MagicPack::CastRequest))) MagicPack::CastRequest{thing, spell};
        menu->RegisterCommand(ContextOption::Setup(label, &MagicPack::ExecuteMagicCommand, true, request));
    }
}

void CorrupterMenu::PopulateContextAroundActor(RootObject* actor, ContextMenu* menu)
{
    PopulateContext(actor, menu, &MagicPack::AppearsOnContextActor);
}

void CorrupterMenu::PopulateContextAroundItem(RootObject* item, ContextMenu* menu)
{
    PopulateContext(item, menu, &MagicPack::AppearsOnContextItem);
}

void CorrupterMenu::PopulateContextAroundContainer(RootObject* container, ContextMenu* menu)
{
    PopulateContext(container, menu, &MagicPack::AppearsOnContextContainer);
}

// ---- Quick-cast list ----------------------------------------------------------------------
TwoDimensionReal CorrupterMenu::CalculateUnrolledSize(float x, float y, float right)
{
    // The 16 is the 8-pixel inset above and below the rows, so three flagged spells give 16 + 51 =
    // 67. The height is also stored for GetQuickCastHeight, which therefore reports the last size
    // calculated here.
    mQuickCastHeight = 16 + 17 * QuickCastTotal();
    return TwoDimensionReal::FromWH(x, y, right - x, static_cast<float>(mQuickCastHeight));
}

bool CorrupterMenu::UpdateUnrolledMenu(const TwoDimensionReal& box)
{
    // Reset on each call, so the highlight goes away as soon as the mouse leaves the box.
    mHighlightedQuickCast = -1;
    // Without its card and fonts the list is not drawn, so it takes no click.
    if(!mResourcesVerified) return false;
    float mouseX = 0.0f, mouseY = 0.0f, mouseZ = 0.0f;
    if(ControlManager* controls = ControlManager::Fetch()) controls->GetMouseCoordsF(mouseX, mouseY, mouseZ);
    if(!IsPointWithin2DReal(mouseX, mouseY, box)) return false;
    // Counted from below the top inset: 30 pixels into the box gives (30 - 8) / 17 = 1.29, so row
    // 1. In the bottom inset the index equals the number of spells, and QuickCastSpell answers
    // null.
    mHighlightedQuickCast = static_cast<int>((mouseY - box.mTop - kQuickInset) / kQuickRowHeight);
    if(!FirstPress("MouseLft")) return false;
    MagicPack* spell = QuickCastSpell(mHighlightedQuickCast);
    if(!spell) return false;
    // The spell's own scripts may clear the list: it lives until they have returned.
    const corrupterpacks::ScriptGuard guard;
    // The script is asked at the moment of the click, as no page was opened that would have
    // rechecked the spells.
    if(spell->RecheckMenuCast())
    {
        spell->Cast(PlayerActor());
        Play("Menu|Select");
    }
    // True even when the spell refused, so a click on a spell's row counts as taken either way.
    return true;
}

void CorrupterMenu::RenderUnrolledMenu(const TwoDimensionReal& box)
{
    // A box under 10 pixels in either direction is skipped, border included.
    if(!mResourcesVerified || box.GetWidth() < 10.0f || box.GetHeight() < 10.0f) return;
    BrackenholdLevel::RenderBorder(box.mLft, box.mTop, box.mRgt, box.mBot, 3.0f,
                                   QuillmossColor(192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f),
                                   QuillmossColor(0.0f, 0.0f, 0.0f, 192.0f / 255.0f));
    // The width left for a name after the 8-pixel inset on both sides.
    const float room = box.GetWidth() - 16.0f;
    // This setting is static and so shared with other text drawing; the old value is kept here and
    // put back after the last row.
    const bool scaleY = AmberFont::xScaleAffectsY;
    AmberFont::xScaleAffectsY = false;
    int row = 0;
    for(const auto& spell : MagicPack::xMagicList)
    {
        if(!spell->IsCastFromCorrupterMenu()) continue;
        if(row == mHighlightedQuickCast) mHighlightColour.SetAsMixer();
        else if(spell->GetMPCost() > xPlayerMP) mUnaffordableColour.SetAsMixer();
        else mNormalColour.SetAsMixer();
        const float scale = BorderCard::ResolveLargestScale(rSmallFont, room, spell->GetName());
        rSmallFont->DrawText(box.mLft + kQuickInset, box.mTop + kQuickInset + kQuickRowHeight * static_cast<float>(row),
                             0, scale, spell->GetName());
        // Advances only for drawn spells, which keeps the rows in step with mHighlightedQuickCast.
        row++;
    }
    // The last entry's colour stays set: what the level draws next sets its own.
    AmberFont::xScaleAffectsY = scaleY;
}
