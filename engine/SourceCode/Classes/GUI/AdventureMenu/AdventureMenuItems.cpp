// The pause menu's items screen: every item the party carries, sixteen rows
// at a time, with the highlighted item's description below. It only shows.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// Keeps a cursor and a scroll offset over the inventory's extended item list and draws the rows
// that fall inside the window. Entering the screen builds that list and zeroes both positions, so
// it has to happen before the update and the drawing, which only read the list. The update moves
// the cursor first and then drags the offset after it. The drawing turns offset plus row into a
// list slot and hands the highlighted item to the description routine.
enum InventoryImage
{
    INV_FRAMES,
    INV_SCROLLBARBACK,
    INV_SCROLLBARFRONT,
    INV_ICON_FIRST,
};

// Returns 0 without an inventory or a list, so callers must cope with a last index of -1.
int ExtendedListSize()
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    AmberLinkedList* list = inventory ? inventory->GetExtendedItemList() : nullptr;
    return list ? list->GetListSize() : 0;
}
} // namespace

// The alias is tested before the font is fetched. The fallback is passed back unchecked, so the
// result can be null when the fallback is.
AmberFont* FontOrFallback(const char* alias, AmberFont* fallback)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library && alias && library->FontAliasExists(alias)) return library->GetFont(alias);
    return fallback;
}

void AdventureMenu::SetToItemsMenu()
{
    if(AdventureInventory* inventory = AdventureInventory::Fetch()) inventory->BuildExtendedItemList();
    mMode = AM_MODE_ITEMS;
    mScreenCursor = 0;
    mItemShop.mItemsOffset = 0;
}

// Cursor and offset are references to the menu's members, so every change here is stored at once.
// The old cursor is kept because the direction of the move decides which scroll rule applies.
void AdventureMenu::UpdateItemsMenu()
{
    const int rows = AdvMenuItemShopVars::cxItemsRows;
    const int n = ExtendedListSize();
    int32_t& cursor = mScreenCursor;
    int32_t& offset = mItemShop.mItemsOffset;
    const int before = cursor;
    if(Pressed("Up"))
    {
        if(cursor > 0) cursor--;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Down"))
    {
        // With an empty list n - 1 is -1, the test fails and the cursor stays at 0.
        if(cursor < n - 1) cursor++;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Left"))
    {
        // Jumps ten rows and then clamps: from 7 the cursor goes to -3 and ends at 0.
        if(cursor > 0) cursor -= 10;
        if(cursor < 0) cursor = 0;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Right"))
    {
        cursor += 10;
        // The order of the two clamps matters. With 25 items, 20 becomes 30 and then 24; with no
        // items the first clamp gives -1 and the second brings it back to 0.
        if(cursor > n - 1) cursor = n - 1;
        if(cursor < 0) cursor = 0;
        Sound("Menu|ChangeHighlight");
    }
    // Moving up keeps two rows visible above the cursor. With offset 10, stepping from 12 to 11
    // leaves a distance of 1, so the offset becomes 9. Near the top this goes negative, which the
    // later clamp to 0 corrects.
    if(cursor < before && cursor - offset <= 1) offset = cursor - 2;
    if(cursor > before && cursor - offset > rows - 3)
    {
        // Moving down keeps two rows below the cursor: at offset 0, reaching row 14 exceeds 13, so
        // the offset becomes 1. The cap at n - rows stops the window at the list's end, and is
        // negative for a list shorter than the window.
        offset = cursor - (rows - 3);
        if(offset > n - rows) offset = n - rows;
    }
    if(offset < 0) offset = 0;
    if(Pressed("Cancel"))
    {
        offset = 0;
        SetToMainMenu();
        Sound("Menu|ChangeHighlight");
    }
}

void AdventureMenu::RenderItemsMenu()
{
    if(!mAssetsReady) return;
    AdventureInventory* inventory = AdventureInventory::Fetch();
    AmberLinkedList* list = inventory ? inventory->GetExtendedItemList() : nullptr;
    if(!list) return;
    const AdvMenuAssetGroup& inv = mAssets[AM_ASSETS_INVENTORY];
    const AdvMenuAssetGroup& vendor = mAssets[AM_ASSETS_VENDOR];
    AmberFont* small = mAssets[AM_ASSETS_STATUS].Font(ST_FONT_SMALL);
    AmberFont* equipHeader = FontOrFallback("Adventure Menu Equipment Header", inv.Font(0));
    AmberFont* equipMain = FontOrFallback("Adventure Menu Equipment Main", inv.Font(1));

    draw::Image(inv.Image(INV_FRAMES));
    draw::Text(inv.Font(0), 683.0f, 24.0f, 8, "Inventory", 2.0f);
    draw::Text(equipHeader, 57.0f, 98.0f, 0, "Name");
    draw::Text(equipHeader, 470.0f, 98.0f, 0, "Value");
    draw::Text(equipHeader, 580.0f, 98.0f, 0, "Gems");
    for(int column = 0; column < 25; column++)
        draw::Image(inv.Image(INV_ICON_FIRST + column), 762.0f + 32.0f * column, 116.0f);
    draw::Text(small, 1146.0f, 98.0f, 8, "Properties");

    const int n = list->GetListSize();
    const int offset = mItemShop.mItemsOffset;
    for(int k = 1; k <= AdvMenuItemShopVars::cxItemsRows; k++)
    {
        const int index = offset + k - 1;
        // Nothing here compares the index with the list's size; a null element is what ends the
        // loop when fewer than sixteen rows remain.
        AdventureItem* item = static_cast<AdventureItem*>(list->GetElementBySlot(index));
        if(!item) break;
        const float y = 146.0f + 23.0f * (k - 1);
        if(k % 2 == 0) AmberBitmap::DrawRectFill(22.0f, y, 1349.0f, y + 23.0f, QuillmossColor(0.0f, 0.0f, 0.0f, 1.0f));
        QuillmossColor::ClearMixer();
        draw::Image(item->GetIconImage(), 57.0f, y);
        // An entry named after a roster member shows that member's face.
        const char* entryName = list->GetNameOfElementBySlot(index);
        AdvCombat* combat = AdvCombat::Fetch();
        if(entryName && strcasecmp(entryName, "Null") != 0 && combat)
            if(AdvCombatEntity* member = combat->GetRosterMemberS(entryName))
            {
                // The call fills the rectangle and returns the image. The quad is 32 pixels square
                // and ends at 111, where the name begins. Top and bottom are subtracted from 1 to
                // flip the vertical texture direction.
                TwoDimensionReal part;
                AmberBitmap* face = member->GetFaceProperties(part);
                // The member keeps its face rectangle as texture coordinates
                // already (the face table divides by the image's size).
                if(face && face->GetGLTextureHandle())
                    AmberBitmap::DrawTexturedQuad(face->GetGLTextureHandle(), 79.0f, y, 111.0f, y + 32.0f, part.mLft,
                                                  1.0f - part.mTop, part.mRgt, 1.0f - part.mBot);
            }
        if(index == mScreenCursor)
        {
            // The description is drawn before the mixer turns red, otherwise it would take the
            // highlight's tint as well.
            RenderItemDescription(item);
            QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
        }
        draw::Text(equipMain, 111.0f, y, 0, item->GetName());
        // The count appears from two upwards. Its x adds the name's width, measured in the name's
        // own font although the count uses the small one.
        if(item->IsStackable() && item->GetStackSize() >= 2)
        {
            QuillmossColor::SetMixer(0.0f, 1.0f, 0.0f, 1.0f);
            draw::Number(small, 111.0f + draw::TextWidth(equipMain, item->GetName()), y + 5.0f, 0, "x%i",
                         item->GetStackSize());
            QuillmossColor::ClearMixer();
        }
        // A value of -1 means no price. Both branches subtract the text's width from 565, so the
        // column is aligned on its right edge.
        if(item->GetValue() == -1)
        {
            draw::Text(equipMain, 565.0f - draw::TextWidth(equipMain, "N/A"), y, 0, "N/A");
        }
        else
        {
            char value[16];
            snprintf(value, sizeof(value), "%i", item->GetValue());
            draw::Text(equipMain, 565.0f - draw::TextWidth(equipMain, value), y, 0, value);
        }
        // Resets the tint so that the highlight does not colour the gems and property numbers.
        QuillmossColor::ClearMixer();
        for(int gem = 0; gem < item->GetGemSlots(); gem++)
        {
            // The socket picture goes down first and the gem's icon over it, so an empty slot
            // still shows. Slots are 22 pixels apart: the third is at 624.
            draw::Image(vendor.Image(5), 580.0f + 22.0f * gem, y);
            if(AdventureItem* socketed = item->GetGemInSlot(gem))
                draw::Image(socketed->GetIconImage(), 580.0f + 22.0f * gem, y);
        }
        for(int column = 0; column < 25; column++)
        {
            const float x = 762.0f + 32.0f * column;
            const int v = item->GetPropertyByInventoryHeaders(column, false);
            // Zero properties are left blank. The divider is two pixels wide, 785 to 787 for
            // column 0, and is left out after the last column.
            if(v != 0) draw::Number(small, x + 9.0f, y + 4.0f, 8, "%i", v);
            if(column < 24)
                AmberBitmap::DrawRectFill(x + 32.0f - 9.0f, y, x + 32.0f - 7.0f, y + 23.0f,
                                          QuillmossColor(0.3f, 0.3f, 0.3f, 1.0f));
        }
    }
    QuillmossColor::ClearMixer();
    if(n > AdvMenuItemShopVars::cxItemsRows)
    {
        AmberBitmap* front = inv.Image(INV_SCROLLBARFRONT);
        DrawListScrollbar(front, 1321.0f, front ? static_cast<float>(front->GetWidth()) : 0.0f, 138.0f, offset,
                          AdvMenuItemShopVars::cxItemsRows, n);
        draw::Image(inv.Image(INV_SCROLLBARBACK));
    }
}

void AdventureMenu::RenderItemDescription(AdventureItem* item)
{
    if(!mAssetsReady || !item) return;
    const AdvMenuAssetGroup& inv = mAssets[AM_ASSETS_INVENTORY];
    AmberFont* header = FontOrFallback("Adventure Menu Equipment Header", inv.Font(0));
    AmberFont* main = FontOrFallback("Adventure Menu Equipment Main", inv.Font(1));
    if(!main) return;
    draw::Text(header, 683.0f, 557.0f, 8, item->GetName());

    float y = 613.0f;
    const char* text = item->GetDescription();
    const int length = text ? static_cast<int>(strlen(text)) : 0;
    // Each pass cuts one line of at most 1318 pixels and moves on by the characters consumed. The
    // line is owned here and must be freed, which happens before the break so that path does not
    // leak. Without the break, a pass that consumed nothing would loop forever.
    for(int position = 0; position < length;)
    {
        int consumed = 0;
        char* line = Subdivide::SubdivideString(consumed, text + position, -1, 1318, main, 1.0f);
        if(line) RenderAndAdvance(22.0f, y, main, line);
        free(line);
        if(consumed < 1) break;
        position += consumed;
    }

    const float height = static_cast<float>(main->GetTextHeight());
    y += 0.75f * height;
    // Has to run before the property lines are counted and read below.
    item->ResolvePropertyLines(0);
    static const float kColumns[3] = {22.0f, 247.0f, 472.0f};
    for(int i = 0; i < item->GetPropertyLinesTotal(); i++)
    {
        // A copy is passed because the call advances the y it is given; the three cells of a row
        // must share one height. Only after the third, at i = 2, 5 and so on, does y itself move
        // down.
        float lineY = y;
        RenderAndAdvance(kColumns[i % 3], lineY, main, item->GetPropertyLine(i));
        if(i % 3 == 2) y += height + 2.0f;
    }
}
