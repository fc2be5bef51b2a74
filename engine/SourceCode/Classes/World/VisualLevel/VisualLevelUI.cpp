// The first-person level's interface: its layout along the physical screen's
// edges and one tick of its input (menus, the key wait, the character card,
// the skip-turn button, the system menu and the radar's zoom); and the card
// routines that several menus share.
#include "Classes/GUI/Interface/BorderCard.h"
#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "Classes/Root/RootObjectBusy.h"
#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Classes/World/FlexMenu/FlexButton.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/Root/RootObjectBusy.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <string>

// The nine slices of the card image as texture coordinates, row by row from the top left to the
// bottom right. Slice 0 with no width means they are not built yet: the first card drawn builds
// them from its own image, and later cards reuse them until ClearBorderSizes empties them.
TwoDimensionReal BorderCard::mBorderSizes[9] = {};
QuillmossColor BorderCard::xTextColor(1.0f, 1.0f, 1.0f, 1.0f);

namespace
{
// Adds one quad to an open batch, so it belongs between gfx::Begin and gfx::End. The slice
// supplies the texture corners and the four floats the place on screen.
void SliceQuad(const TwoDimensionReal& slice, float left, float top, float right, float bottom)
{
    gfx::QuadCorners(left, top, right, bottom, slice.mLft, slice.mTop, slice.mRgt, slice.mBot);
}
}

// ---- Layout ------------------------------------------------------------------------------
namespace
{
// Inventory rows are this tall; rows 0 and 1 are the weapon and the armour.
constexpr float kRowHeight = 20.0f;
// Taken off a clicked row to index the inventory list: row 2 is entry 0, and the equipment rows
// come out negative.
constexpr int kEquipmentRows = 2;

bool FirstPress(ControlManager* controls, const char* name) { return controls && controls->IsFirstPress(name); }

Actor* Player()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}
}

// Every path is paired with the member it fills, so another image needs a row here as well as a
// field. Without a library nothing changes. The drawing and input routines below wait for
// mResolved, which is why they can use most of these pointers untested.
void VisualLevel::ResolveInterfaceImages()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    struct Lookup
    {
        const char* mPath;
        AmberBitmap** mImage;
    };
    const Lookup images[] = {
        {"Root/Images/GUI/3DUI/CardBorder", &mImages.rCardBorder},
        {"Root/Images/GUI/3DUI/SelfMenuBtn", &mImages.rSelfMenuBtn},
        {"Root/Images/GUI/3DUI/SystemMenuBtn", &mImages.rSystemMenuBtn},
        {"Root/Images/GUI/Navigation/Weapon", &mImages.rWeaponIcon},
        {"Root/Images/GUI/Navigation/Armor", &mImages.rArmorIcon},
        {"Root/Images/GUI/3DUI/SkipTurnBtn", &mImages.rSkipTurnBtn},
        {"Root/Images/GUI/3DUI/HitOverlay", &mImages.rHitOverlay},
    };
    // Assumed true until a lookup fails. The loop goes on after a miss, so the images that do
    // exist are still set.
    mImages.mResolved = true;
    for(const Lookup& entry : images)
    {
        *entry.mImage = library->GetBitmap(entry.mPath);
        if(!*entry.mImage) mImages.mResolved = false;
    }
}

// The order matters: the console's width is measured up to the radar's left edge, so the radar is
// laid out first, and the skip-turn button is placed once both are known. With a side offset of
// 100 and the radar starting at 700, the console begins at -100 and is 800 wide.
void VisualLevel::SetUIConstants()
{
    if(!mImages.mResolved) return;
    const float ox = DisplayManager::xScaledOffsetX, oy = DisplayManager::xScaledOffsetY;
    // The console's height is an input here; only its position and width are worked out.
    const float h = mLayout.mConsolePane.mH;
    // The radar in the screen's lower right corner (as high as the
    // console), the console from the screen's left edge to it.
    mRadar.mRect = GetRadarRect();
    mLayout.mConsolePane.mX = -ox;
    mLayout.mConsolePane.mY = oy + cxCanvasHeightF - h;
    mLayout.mConsolePane.mW = mRadar.mRect.mLft - mLayout.mConsolePane.mX;
    PlaceSkipTurnButton();
}

TwoDimensionReal VisualLevel::GetConsoleRect() const
{
    return TwoDimensionReal::FromWH(mLayout.mConsolePane.mX, mLayout.mConsolePane.mY, mLayout.mConsolePane.mW,
                                    mLayout.mConsolePane.mH);
}

// Looks only at the head of the damage queue, and only when that popup belongs to the player and
// at least one of its two values is above 0. The sine must pass 0.6 before anything shows: tick 7
// gives about -0.03, tick 8 about 0.14, and tick 28 is below 0 again, so the flash covers ticks 8
// to 27.
float VisualLevel::HitOverlayAlpha()
{
    if(!xAllowDamageOverlay) return 0.0f;
    const DamageAnimPack* pack = GetDamageHead();
    const Actor* player = Player();
    if(!pack || !player || pack->mActorID != player->GetID()) return 0.0f;
    if(pack->mFirstValue <= 0 && pack->mSecondValue <= 0) return 0.0f;
    // Peaks at 1 half way through the popup's 35 ticks; below 0 nothing shows.
    return std::sin(static_cast<float>(pack->mTick) / 35.0f * 3.1415925f) * 2.5f - 1.5f;
}

// Draws from back to front: the system menu button (left out while a menu is open), the hit
// overlay, then the dimming and the menus over both.
void VisualLevel::RenderMenusOver()
{
    if(!mImages.mResolved) return;
    MapManager* maps = MapManager::Fetch();
    const bool menus = maps && maps->MenuStackHasContents();
    if(!menus) mImages.rSystemMenuBtn->Draw(mLayout.mConsolePane.mX + 4.0f, 4.0f);

    // Over the letterbox margins too, when the screen is wider than the canvas.
    const float margin = std::max(DisplayManager::xScaledOffsetX, 0.0f);
    const float left = -margin, right = cxCanvasWidthF + margin;
    const float alpha = HitOverlayAlpha();
    if(alpha > 0.0f)
    {
        gfx::SetColour(1.0f, 1.0f, 1.0f, alpha);
        // The texture's v runs from 1 at the top to 0 at the bottom, as in the other quads here.
        AmberBitmap::DrawTexturedQuad(mImages.rHitOverlay->GetGLTextureHandle(), left, 0.0f, right, cxCanvasHeightF,
                                      0.0f, 1.0f, 1.0f, 0.0f);
        // Without this the overlay's alpha would carry over into whatever is drawn next.
        gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if(!menus) return;

    gfx::DimScreen(0.75f);
    maps->RenderMenuStack();
}

// ---- Input ---------------------------------------------------------------------------------
bool VisualLevel::HandleUIUpdate()
{
    // Nothing is handled before the images are found or while a walk still has a target node, and
    // such ticks do not count towards the turn either. The checks below run in order of priority,
    // and most of them end the tick once they have used the input.
    if(!mImages.mResolved || mWalk.mTargetNode) return false;
    mTicksThisTurn++;

    // An open menu takes all input.
    MapManager* maps = MapManager::Fetch();
    if(maps && maps->UpdateMenuStack(mMenus.mCloseRequest))
    {
        MapManager::xHasUpdatedMenus = 1;
        // The request is cleared only after a menu has had the chance to act on it, so it cannot
        // close a menu opened later.
        mMenus.mCloseRequest = false;
        return true;
    }

    ControlManager* controls = ControlManager::Fetch();
    float mx = 0.0f, my = 0.0f, mz = 0.0f;
    if(controls) controls->GetMouseCoordsF(mx, my, mz);
    const int wheel = static_cast<int>(mz);
    const bool leftPress = FirstPress(controls, "MouseLft");

    if(mContext.mShown)
    {
        // The menu sees the press before anything under it. A press it does not handle closes it
        // and goes no further, so a click beside the menu never also hits the card or the radar.
        mContext.mMenu->Update(mx, my, leftPress);
        if((!mContext.mMenu->HandledUpdate() && leftPress) || mContext.mMenu->HasPendingClose())
        {
            HideContextMenu();
            return true;
        }
        return false;
    }

    if(mKeypress.mIsWaiting)
    {
        // Set again on every waiting tick, so the player cannot act until a key comes.
        Actor::xAreControlsEnabled = false;
        Actor::xInstruction = -1;
        if(!controls || !controls->IsAnyKeyPressed()) return true;
        // Cleared before the script runs, because a script that starts another wait would
        // otherwise have it wiped out.
        mKeypress.mIsWaiting = false;
        RunKeypressScript();
        return true;
    }

    // In free movement the character card is not drawn, and while the zone
    // editor has the screen (the mouse free) the clicks are the editor's.
    DisplayManager* display = DisplayManager::Fetch();
    if(mIsFreeMovement && (!display || !display->IsMouseLocked())) return false;
    if(!mIsFreeMovement && HandleCharacterCardClick(mx, my)) return true;
    if(HandleRadarClick(mx, my)) return true;

    // The player waits this turn.
    if((FirstPress(controls, "Enter") && !mIsFreeMovement) || (leftPress && mSkipTurnRect.IsPointWithin(mx, my)))
    {
        // The same two settings end the turn in HandleCharacterCardClick after a right click has
        // changed the bag.
        mBillboards.mHitRectRefresh = 2;
        Actor::xInstruction = 0;
        return true;
    }

    if(leftPress && mImages.rSystemMenuBtn)
    {
        // This box has to match the place where RenderMenusOver draws the button: 4 units in from
        // the console's left edge and 4 from the top.
        const float left = mLayout.mConsolePane.mX + 4.0f;
        const float w = static_cast<float>(mImages.rSystemMenuBtn->GetWidth());
        const float h = static_cast<float>(mImages.rSystemMenuBtn->GetHeight());
        if(mx >= left && mx <= left + w && my >= 4.0f && my <= 4.0f + h)
        {
            auto* menu = new FlexMenu();
            LuaManager* lua = LuaManager::Fetch();
            if(lua && !mMenus.mSystemMenuScript.empty()) lua->PushExecPop(menu, mMenus.mSystemMenuScript.c_str());
            // The stack takes the menu over; with no map manager to hold it, it is deleted here.
            if(maps) maps->PushMenuStack(menu);
            else delete menu;
            return true;
        }
    }

    // The wheel over the radar zooms it; the first tick only learns where
    // the wheel stands (it starts far from 0).
    if(mRadar.mWheelSeen) HandleRadarZoom(mx, my, wheel);
    else mRadar.mLastWheel = wheel;
    mRadar.mWheelSeen = true;

    Actor* player = Player();
    // Reached only in ticks that no branch above has ended, so a click that changes the bag gets
    // its rebuild here in a later tick.
    if(player && player->GetInventoryReconstituteFlag()) ReconstituteInventory();
    return false;
}

// Tests the self menu, the portrait and the inventory in that order and returns true when the
// click has been used up. If both buttons go down in one tick, the left one counts.
bool VisualLevel::HandleCharacterCardClick(float mx, float my)
{
    ControlManager* controls = ControlManager::Fetch();
    Actor* player = Player();
    const bool left = FirstPress(controls, "MouseLft");
    const bool right = !left && FirstPress(controls, "MouseRgt");
    if(!player || (!left && !right)) return false;

    if(left && mSelfMenu && mPane.mSelfMenuRect.IsPointWithin(mx, my))
    {
        // Buttons are 20 units apart and start 8 below the top edge: a click 50 units down gives
        // (50 - 8) / 20 = 2.1, button 2. The cast cuts toward zero, so the 8 units above the first
        // button count as button 0.
        FlexButton* button =
            mSelfMenu->GetButtonI(static_cast<int>((my - mPane.mSelfMenuRect.mTop - 8.0f) / kRowHeight));
        if(!button) return false;
        // The menu goes after the click (the pane builds it anew), and is
        // taken out first so that a script rebuilding it meanwhile keeps its own.
        FlexMenu* menu = mSelfMenu;
        mSelfMenu = nullptr;
        {
            // The inner braces end this guard before DeleteThis is called on the same menu.
            RootObjectBusy busy(menu);
            button->Execute();
        }
        RootObject::DeleteThis(menu);
        return true;
    }

    if(left && mPane.mPortraitRect.IsPointWithin(mx, my))
    {
        ContextMenu::ExamineTargetActor(player);
        return true;
    }

    if(!mPane.mInventoryRect.IsPointWithin(mx, my)) return false;
    const bool onScroll = mPane.mScrollUpRect.IsPointWithin(mx, my) || mPane.mScrollDownRect.IsPointWithin(mx, my);
    const int entries = GetInventoryListSize();
    // Counts from the top of the whole list, not of the visible part: a click 65 units down with a
    // scroll of 3 gives 3 + 3 = row 6, which is entry 4 of the bag.
    const int row = static_cast<int>((my - mPane.mInventoryRect.mTop) / kRowHeight) + mPane.mInventoryScroll;
    const bool rowValid = row >= 0 && row < entries + kEquipmentRows &&
                          !(xUseAlternateUI && row > mPane.mInventoryScroll + mPane.mInventoryVisibleRows);
    const InventoryPack* entry = GetInventoryEntry(row - kEquipmentRows);

    if(right)
    {
        // The click is swallowed without effect when the player is stunned or controlled, or when
        // it lands on a scroll button; otherwise it would drop the item in the row beneath.
        if(player->IsStunned() || player->IsControlled() || onScroll) return true;
        if(!rowValid) return false;
        if(row == 0) player->UnequipWeapon();
        else if(row == 1) player->UnequipArmor();
        else if(entry) player->DropItemByPtr(entry->rItem);
        // Changing the bag costs the turn.
        if(player->GetInventoryReconstituteFlag())
        {
            mBillboards.mHitRectRefresh = 2;
            Actor::xInstruction = 0;
        }
        return true;
    }

    // Tested before the rows, so that scrolling does not also use the item under the button. Both
    // buttons count only where they lie inside the inventory rectangle.
    if(mPane.mScrollUpRect.IsPointWithin(mx, my))
    {
        mPane.mInventoryScroll = std::max(mPane.mInventoryScroll - 1, 0);
        return true;
    }
    if(mPane.mScrollDownRect.IsPointWithin(mx, my))
    {
        // The furthest scroll that still fills the pane: 12 entries and 2 equipment rows with 10
        // visible give 4. A list shorter than the pane gives 0.
        const int last = std::max(entries + kEquipmentRows - mPane.mInventoryVisibleRows, 0);
        mPane.mInventoryScroll = std::min(mPane.mInventoryScroll + 1, last);
        return true;
    }
    if(!rowValid) return false;
    // Worn equipment can be examined even while the player is stunned or controlled, but a bag
    // item cannot be used then. The click counts as handled either way.
    if(row == 0) ContextMenu::ExamineTargetItem(player->GetWeapon());
    else if(row == 1) ContextMenu::ExamineTargetItem(player->GetArmor());
    else if(entry && !player->IsStunned() && !player->IsControlled()) player->UseItemByPtr(entry->rItem);
    return true;
}

// ---- Border cards -------------------------------------------------------------------------
void BorderCard::ClearBorderSizes()
{
    for(TwoDimensionReal& slice : mBorderSizes) slice.Set(0.0f, 0.0f, 0.0f, 0.0f);
}

// Cuts 8-pixel squares from the corners, plus the squares next to them as samples for the edges
// and the middle. Texture v falls as pixel y grows, hence the subtraction from the atlas bottom:
// in a 64 by 64 image with atlas left 0 and bottom 1, slice 2 spans u 0.875 to 1 and v 1 to 0.875.
void BorderCard::BuildBorderSizes(AmberBitmap* image)
{
    if(!image) return;
    float w = static_cast<float>(image->GetWidthSafe());
    float h = static_cast<float>(image->GetHeightSafe());
    const float pixels[9][4] = {
        {0, 0, 8, 8},      {8, 0, 16, 8},    {w - 8, 0, w, 8},  {0, 8, 8, 16},        {8, 8, 16, 16},
        {w - 8, 8, w, 16}, {0, h - 8, 8, h}, {8, h - 8, 16, h}, {w - 8, h - 8, w, h},
    };
    float atlasLft = image->GetAtlasLft();
    float atlasBot = image->GetAtlasBot();
    for(int i = 0; i < 9; i++)
    {
        mBorderSizes[i].Set(pixels[i][0] / w + atlasLft, atlasBot - pixels[i][1] / h, pixels[i][2] / w + atlasLft,
                            atlasBot - pixels[i][3] / h);
    }
}

// Corners keep their 8 units while the edges stretch between them, and the bits of pieces choose
// which parts appear. The middle is a flat fill in the centre colour, so slice 4 is not drawn.
void BorderCard::RenderBorderCardOver(AmberBitmap* image, float left, float top, float right, float bottom,
                                      unsigned short pieces, QuillmossColor centre)
{
    if(pieces == 0 || !image) return;
    if(mBorderSizes[0].GetWidth() == 0.0f) BuildBorderSizes(image);
    // Three 8-unit parts need 24 units each way; a smaller box draws nothing at all, not even its
    // centre.
    if(right - left < 24.0f || bottom - top < 24.0f) return;

    image->Bind();
    gfx::Begin(gfx::Primitive::Quads);
    if(pieces & CARD_TOP_LEFT) SliceQuad(mBorderSizes[0], left, top, left + 8, top + 8);
    if(pieces & CARD_TOP) SliceQuad(mBorderSizes[1], left + 8, top, right - 8, top + 8);
    if(pieces & CARD_TOP_RIGHT) SliceQuad(mBorderSizes[2], right - 8, top, right, top + 8);
    if(pieces & CARD_LEFT) SliceQuad(mBorderSizes[3], left, top + 8, left + 8, bottom - 8);
    if(pieces & CARD_RIGHT) SliceQuad(mBorderSizes[5], right - 8, top + 8, right, bottom - 8);
    if(pieces & CARD_BOTTOM_LEFT) SliceQuad(mBorderSizes[6], left, bottom - 8, left + 8, bottom);
    if(pieces & CARD_BOTTOM) SliceQuad(mBorderSizes[7], left + 8, bottom - 8, right - 8, bottom);
    if(pieces & CARD_BOTTOM_RIGHT) SliceQuad(mBorderSizes[8], right - 8, bottom - 8, right, bottom);
    gfx::End();

    if(pieces & CARD_CENTRE)
    {
        centre.SetAsMixer();
        // Starts 6 units in, so it overlaps the inner 2 units of the 8-unit border and leaves no
        // gap.
        gfx::FillRect(left + 6, top + 6, right - 6, bottom - 6);
        QuillmossColor::ClearMixer();
    }
}

void BorderCard::RenderBorderCardOver(AmberBitmap* image, float left, float top, float right, float bottom,
                                      unsigned short pieces)
{
    RenderBorderCardOver(image, left, top, right, bottom, pieces, QuillmossColor(0.0f, 0.0f, 0.0f, 0.85f));
}

void BorderCard::RenderBorderCardOver(AmberBitmap* image, TwoDimensionReal box, unsigned short pieces)
{
    RenderBorderCardOver(image, box.mLft, box.mTop, box.mRgt, box.mBot, pieces);
}

void BorderCard::RenderBorderCardOver(AmberBitmap* image, TwoDimensionReal box, unsigned short pieces,
                                      QuillmossColor centre)
{
    RenderBorderCardOver(image, box.mLft, box.mTop, box.mRgt, box.mBot, pieces, centre);
}

void VisualLevel::RenderBorderCardOver(float left, float top, float right, float bottom, unsigned short pieces)
{
    RenderBorderCardOver(mImages.rCardBorder, left, top, right, bottom, pieces);
}

// The frame is drawn even when there is no font or text. The inset applies to both the left and
// the top.
void BorderCard::RenderTextButton(AmberBitmap* image, AmberFont* font, TwoDimensionReal box, float inset,
                                  const char* text)
{
    RenderBorderCardOver(image, box, CARD_FRAME);
    if(!font || !text) return;
    xTextColor.SetAsMixer();
    font->DrawText(box.mLft + inset, box.mTop + inset, text);
    QuillmossColor::ClearMixer();
}

// Only ever shrinks: text 200 wide in a space of 150 gives 0.75, and text that fits gives 1.
// Missing text or font, or a width below 1, also gives 1, so the result can be used as a scale
// without a test.
float BorderCard::ResolveLargestScale(AmberFont* font, float width, const char* text)
{
    if(!font || !text || width < 1.0f) return 1.0f;
    float w = static_cast<float>(font->GetTextWidth(text));
    if(width >= w || w <= 1.0f) return 1.0f;
    return width / w;
}

// ---- Free routines ------------------------------------------------------------------------
void RenderExpandableHighlight(float left, float top, float right, float bottom, float corner, AmberBitmap* image)
{
    if(!image || corner < 1.0f) return;
    image->Bind();
    float c = corner;
    float w = static_cast<float>(image->GetWidthSafe());
    float h = static_cast<float>(image->GetHeightSafe());
    // A box too small for two corners grows to the right and downwards, keeping its top left: with
    // corner 10, a box from 100 to 110 ends at 120.
    if(c * 2.0f > right - left) right = left + c * 2.0f;
    if(c * 2.0f > bottom - top) bottom = top + c * 2.0f;
    const float xs[4] = {left, left + c, right - c, right};
    // The corners keep their share of the image and the middle takes the stretch: a corner of 16
    // in an image 64 wide gives 0, 0.25, 0.75 and 1.
    const float us[4] = {0.0f, c / w, 1.0f - c / w, 1.0f};
    const float ys[4] = {top, top + c, bottom - c, bottom};
    const float vs[4] = {1.0f, 1.0f - c / h, c / h, 0.0f};
    gfx::Begin(gfx::Primitive::Quads);
    for(int row = 0; row < 3; row++)
        for(int col = 0; col < 3; col++)
            gfx::QuadCorners(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1], vs[row + 1]);
    gfx::End();
}

void RenderScrollbarFront(float x, float trackTop, float trackBottom, float first, float last, float total,
                          float capSize, AmberBitmap* image)
{
    if(!image || total <= 0.0f) return;
    float span = trackBottom - trackTop;
    // The thumb covers the same share of the track as first to last does of total: on a track from
    // 100 to 300, entries 5 to 15 of 20 give 150 to 250.
    float top = trackTop + span * first / total;
    float bottom = trackTop + span * last / total;
    float w = static_cast<float>(image->GetWidth());
    float h = static_cast<float>(image->GetHeightSafe());
    // A thumb shorter than the image would squash its caps, so the image is drawn whole at its own
    // size from the thumb's top.
    if(static_cast<float>(image->GetHeight()) > bottom - top)
    {
        image->Draw(x, top);
        return;
    }
    image->Bind();
    // The cap's share of the texture: 8 units of an image 32 high is 0.25, so the stretched middle
    // uses v 0.75 to 0.25.
    float cap = capSize / h;
    gfx::Begin(gfx::Primitive::Quads);
    gfx::QuadCorners(x, top, x + w, top + capSize, 0.0f, 1.0f, 1.0f, 1.0f - cap);
    gfx::QuadCorners(x, bottom - capSize, x + w, bottom, 0.0f, cap, 1.0f, 0.0f);
    gfx::QuadCorners(x, top + capSize, x + w, bottom - capSize, 0.0f, 1.0f - cap, 1.0f, cap);
    gfx::End();
}

// Reveals the image from its top left corner without squeezing it, as the texture is cut by the
// same fractions as the quad: 0.5 across shows the left half at normal size. The image's own
// offsets decide where it stands.
void RenderPercent(float xFraction, float yFraction, AmberBitmap* image)
{
    if(!image || xFraction <= 0.0f || yFraction <= 0.0f) return;
    image->Bind();
    float left = static_cast<float>(image->GetXOffset());
    float top = static_cast<float>(image->GetYOffset());
    float right = left + xFraction * image->GetWidth();
    float bottom = top + yFraction * image->GetHeight();
    gfx::TexturedQuad(left, top, right, bottom, 0.0f, 1.0f, xFraction, 1.0f - yFraction);
}
