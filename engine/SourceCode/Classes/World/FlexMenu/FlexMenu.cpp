/*
 * Runs a script-built menu of buttons with an optional header and a description pane, and hands
 * the tick and the drawing over to the rebinding or loading mode while one is active. Scripts
 * clear the menu, set header lines and register buttons; AutoSortButtons then orders the buttons
 * by priority and sizes the panel around them. Update turns mouse and keys into highlights and
 * Execute calls, and Render draws everything relative to the panel. A button's script may rebuild
 * the menu while that button is still executing, so new buttons gather in mPendingList and replace
 * mButtonList only when no button is running. Changes to header or buttons reset mIsSorted, which
 * makes the next Update or Render lay the menu out again.
 */
#include "Classes/World/FlexMenu/FlexMenu.h"

#include "Classes/GUI/Interface/BorderCard.h"
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Classes/Root/ObjectKind.h"
#include "Classes/World/FlexMenu/FlexButton.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool FlexMenu::xUseDummySprites = false;
bool FlexMenu::xUseClassicUI = false;
// A tick number rather than a countdown: hover sounds stay silent until the global tick counter
// reaches it. It is static, so a click in one menu also quiets the menu that follows it.
int32_t FlexMenu::xNoHighlightTimer = 0;
bool FlexMenu::xNeedsToLoadControls = true;

namespace
{
// These names are shown as text and also form the preview image paths, so "Ruz" with "Human" looks
// up Root/Images/GUI/LoadingImg/Ruz_Human. Their order fixes the indices of rPreviewImages and of
// the name getters.
const char* const cxCharacterNameTable[FlexMenu::cxCharacterNames] = {"Ruz",     "Rididoviza", "Rezaravad",
                                                                      "Tessaly", "QX-707",     "RV-280"};
const char* const cxFormNameTable[FlexMenu::cxFormNames] = {
    "Human", "Alraune", "Bee",        "Slime",      "Werecat",  "Ghost",     "Male",  "Golem",
    "Latex", "Glass",   "SteamDroid", "Darkmatter", "Eldritch", "SteamLord", "Zariv", "Sparkwisp"};

AmberBitmap* LookUpImage(DataLibrary* library, const char* path)
{
    return library ? library->GetBitmap(path) : nullptr;
}

AmberFont* LookUpFont(DataLibrary* library, const char* alias)
{
    // The alias is checked first, so an unknown font gives null here and is never asked of
    // GetFont.
    if(!library || !library->FontAliasExists(alias)) return nullptr;
    return library->GetFont(alias);
}

FlexButton* AsFlexButton(void* entry)
{
    // Entries are registered as AmberButton pointers, so the void pointer must go back to that
    // type before the dynamic_cast. Plain buttons come out as null, and callers have to allow for
    // that.
    return entry ? dynamic_cast<FlexButton*>(static_cast<AmberButton*>(entry)) : nullptr;
}

void SetBox(TwoDimensionReal& box, float left, float top, float width, float height)
{
    box.SetWH(left, top, width, height);
}
}

// ---- Construction ------------------------------------------------------------------------------
FlexMenu::FlexMenu()
{
    mType = kTypeFlexMenu;
    // The note entry is made when a note is first edited, so that menus
    // which never edit one do not look up the entry's fonts and images.
    mSaveList = new AmberLinkedList(true);

    Construct();

    // The key bindings saved with the adventure are applied once per run, by
    // the first menu built while the file exists. The save manager runs the
    // file in an environment that can only rebind controls.
    SaveManager* saves = SaveManager::Fetch();
    if(xNeedsToLoadControls && saves)
    {
        char* path = SaveManager::BuildControlsPath();
        FILE* probe = path ? fopen(path, "rb") : nullptr;
        if(probe)
        {
            fclose(probe);
            // Cleared before the file runs, so a menu built in the meantime would not run it a
            // second time.
            xNeedsToLoadControls = false;
            saves->RunControlsFile();
        }
        free(path);
    }
}

FlexMenu::~FlexMenu()
{
    FreeHeader();
    FreeRebindNames();
    delete mPendingList;
    delete mSaveList;
    delete mNoteEntry;
    for(char*& name : mCharacterNames) free(name);
    for(char*& name : mFormNames) free(name);
}

void FlexMenu::Construct()
{
    DataLibrary* library = DataLibrary::Fetch();

    // Old names are freed and set to null first, so this can run again without leaking. With dummy
    // sprites they stay null, and GetCharacterName and GetFormName then return null for valid
    // indices too.
    for(int c = 0; c < cxCharacterNames; c++)
    {
        free(mCharacterNames[c]);
        mCharacterNames[c] = nullptr;
    }
    for(int f = 0; f < cxFormNames; f++)
    {
        free(mFormNames[f]);
        mFormNames[f] = nullptr;
    }
    if(!xUseDummySprites)
    {
        for(int c = 0; c < cxCharacterNames; c++) ResetString(mCharacterNames[c], cxCharacterNameTable[c]);
        for(int f = 0; f < cxFormNames; f++) ResetString(mFormNames[f], cxFormNameTable[f]);
    }

    rCardBorder = LookUpImage(library, "Root/Images/GUI/System/CardBorder");
    rUpArrow = LookUpImage(library, "Root/Images/GUI/System/UpArrow");
    rDownArrow = LookUpImage(library, "Root/Images/GUI/System/DnArrow");
    rMainFont = LookUpFont(library, "Flex Menu Main");

    AmberBitmap* dummy = xUseDummySprites ? LookUpImage(library, "Root/Images/GUI/Map/UpArrow") : nullptr;
    for(int c = 0; c < cxCharacterNames; c++)
        for(int f = 0; f < cxFormNames; f++)
        {
            if(xUseDummySprites)
            {
                rPreviewImages[c][f] = dummy;
                continue;
            }
            char path[256];
            snprintf(path, sizeof(path), "Root/Images/GUI/LoadingImg/%s_%s", cxCharacterNameTable[c],
                     cxFormNameTable[f]);
            rPreviewImages[c][f] = LookUpImage(library, path);
        }

    // Preview images are left out of this test: a missing one leaves a null cell but the menu
    // still works. Without one of these four, the boxes below are not sized, AutoSortButtons does
    // nothing and Render draws nothing.
    mImagesResolved = rCardBorder && rUpArrow && rDownArrow && rMainFont;
    if(!mImagesResolved) return;

    const float h = static_cast<float>(rMainFont->GetTextHeight());
    SetBox(mDescriptionBox, 0.0f, 0.0f, 600.0f, h);
    SetBox(mBackBox, 0.0f, 0.0f, 73.0f, h + 24.0f);
    // Set takes the right and bottom edges, while SetBox takes a width and height. This box
    // therefore runs from 1246 to the right edge of the canvas. With a text height of 20, it and
    // the back box are both 44 high.
    mControlsBox.Set(1246.0f, 0.0f, cxCanvasWidth, h + 24.0f);
    SetBox(mScrollUpBox, 935.0f, 236.0f, 26.0f, 26.0f);
    SetBox(mScrollDownBox, 935.0f, 681.0f, 26.0f, 26.0f);
}

// ---- Building ----------------------------------------------------------------------------------
void FlexMenu::Clear()
{
    ResetHeader(0);
    mClearedThisTick = true;
    // ResetHeader turns mLayoutReady on, so this line has to come after that call.
    mLayoutReady = false;
    mIsSorted = false;
    mDescription = {};
    mPanel = EmptyPanel();
    // A second rebuild in one tick drops the buttons of the first; they were
    // never shown.
    delete mPendingList;
    // The current buttons stay alive in mButtonList, because the script calling this may have been
    // started by one of them. Destroying them here would delete a button in the middle of its own
    // Execute.
    mPendingList = new AmberLinkedList(true);
}

void FlexMenu::RegisterButton(AmberButton* button)
{
    if(!button) return;
    // Both conditions matter. After SwapInPendingList the flag stays set until the next Update,
    // but the pending list is null, so a button registered in between joins the live list.
    if(mClearedThisTick && mPendingList)
        mPendingList->AddElementAsTail(button->GetName(), button, &AmberButton::DeleteThis);
    else mButtonList->AddElementAsTail(button->GetName(), button, &AmberButton::DeleteThis);
    mIsSorted = false;
}

void FlexMenu::FreeHeader()
{
    if(mHeader.mLines)
    {
        for(int i = 0; i < mHeader.mCount; i++) free(mHeader.mLines[i].mText);
        free(mHeader.mLines);
    }
    // Dropping the pointer and the count together makes a second call harmless, and also clears
    // the measured width, height and gap.
    mHeader = {};
}

void FlexMenu::ResetHeader(int count)
{
    mLayoutReady = true;
    mIsSorted = false;
    if(count < 0) count = 0;
    FreeHeader();
    mHeader.mIsShown = count > 0;
    if(count < 1) return;
    SetMemoryData(__FILE__, __LINE__);
    // The count is stored only once the allocation has succeeded. If it fails, the header stays
    // hidden and SetHeaderLine ignores every index, so scripts can carry on without checking.
    mHeader.mLines =
        reinterpret_cast<FlexHeaderLine*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(FlexHeaderLine)));
    if(!mHeader.mLines)
    {
        mHeader.mIsShown = false;
        return;
    }
    mHeader.mCount = count;
    for(int i = 0; i < count; i++)
    {
        mHeader.mLines[i].mText = nullptr;
        mHeader.mLines[i].mScale = mButtonScale;
    }
}

void FlexMenu::SetHeaderLine(int index, const char* text, float scale)
{
    if(index < 0 || index >= mHeader.mCount || !mHeader.mLines) return;
    FlexHeaderLine& line = mHeader.mLines[index];
    ResetString(line.mText, text);
    // A scale of zero or less means the menu's own button scale.
    if(scale <= 0.0f) scale = mButtonScale;
    line.mScale = scale;

    // Without the font the text and scale are still stored, but the header's size does not grow to
    // fit them.
    AmberFont* font = ResolveFont();
    if(!font) return;
    const float width = line.mText ? static_cast<float>(font->GetTextWidth(line.mText)) * scale : 0.0f;
    // Width and height only ever grow here. Replacing a line with a shorter one keeps the old size
    // until ResetHeader is called.
    if(width > mHeader.mWidth) mHeader.mWidth = width;
    // The bottom is reckoned as if each line down to this one had the same scale: a text height of
    // 20, scale 1.5 and index 1 give 1.5 * 20 * 2 = 60.
    const float bottom = scale * static_cast<float>(font->GetTextHeight()) * static_cast<float>(index + 1);
    if(bottom > mHeader.mHeight) mHeader.mHeight = bottom;
    if(mHeader.mHeight > 0.0f) mHeader.mGap = 20.0f;
}

void FlexMenu::SetDescriptionFlag(bool on)
{
    mDescription.mIsOn = on;
    // Forgetting the source makes the next hover refill the pane, even when it lands on the same
    // button as before.
    mDescription.rSource = nullptr;
}

void FlexMenu::ActivateIntroMode()
{
    mIsIntroActive = true;
    // The timer runs from -60 to 120, one step per Update, so the intro lasts 180 ticks unless a
    // key ends it. Alpha is timer / 120: not above zero for the first 60 ticks, 0.5 at timer 60
    // and 1 at the end.
    mIntroTimer = -60;
    if(Global::Shared()->mFastTitle) mIsIntroActive = false;
}

AmberFont* FlexMenu::ResolveFont() { return LookUpFont(DataLibrary::Fetch(), "Flex Menu Main"); }

int FlexMenu::CompareButtonPriorities(const void* a, const void* b)
{
    // The sort passes pointers to the array's elements, and these are entry pointers themselves,
    // hence the double indirection.
    const auto* entryA = *static_cast<AmberLinkedListEntry* const*>(a);
    const auto* entryB = *static_cast<AmberLinkedListEntry* const*>(b);
    const int pa = static_cast<AmberButton*>(entryA->rData)->GetPriority();
    const int pb = static_cast<AmberButton*>(entryB->rData)->GetPriority();
    // Compared, not subtracted, so that extreme priorities cannot overflow.
    return (pa > pb) - (pa < pb);
}

void FlexMenu::AutoSortButtons()
{
    // Returning before mIsSorted is set means that the layout is asked for again on each tick.
    if(!mImagesResolved) return;
    mIsSorted = true;
    mButtonList->SortListUsing(&FlexMenu::CompareButtonPriorities);

    const int count = mButtonList->GetListSize();
    float width = mHeader.mWidth;
    // The margin counts above and below the rows. With a header of 40, a gap of 20, a top margin
    // of 10 and five rows of 22, the height is 40 + 20 + 20 + 110 + 6 = 196.
    float height = mHeader.mHeight + mHeader.mGap + 2.0f * mTopMargin + static_cast<float>(count) * mRowHeight + 6.0f;
    float tallestImage = 0.0f;
    for(void* entry = mButtonList->PushIterator(); entry; entry = mButtonList->AutoIterate())
    {
        FlexButton* button = AsFlexButton(entry);
        if(!button) continue;
        if(button->GetDescription())
        {
            // One described button is enough to turn the pane on. Of this refresh only the image
            // outlasts the loop, since the text and source are cleared below; the pane thus starts
            // with the image of the last described button in sorted order.
            mDescription.mIsOn = true;
            RefreshDescriptionFrom(button);
        }
        AmberBitmap* image = button->GetDescriptionImage();
        if(image && static_cast<float>(image->GetTrueHeight()) > tallestImage)
            tallestImage = static_cast<float>(image->GetTrueHeight());
        // The size is set before the width is asked for, so that the row is measured at the scale
        // it will be drawn with.
        button->SetFontSize(mButtonScale);
        const float textWidth = button->GetTextWidth();
        if(textWidth > width) width = textWidth;
    }

    mDescription.rSource = nullptr;
    ClearDescriptionLines();

    float smallestTop = 1000.0f;
    int slot = 0;
    // Placing needs a second pass because all rows share the widest width, known only after the
    // first. Plain buttons, skipped while measuring, take up a row here as well.
    for(void* entry = mButtonList->PushIterator(); entry; entry = mButtonList->AutoIterate())
    {
        auto* button = static_cast<AmberButton*>(entry);
        // Tops are relative to the panel. With a top margin of 10, rows of 22, a header of 40 and
        // a gap of 20, slot 0 starts at 70 and slot 2 at 114.
        const float top = mTopMargin + static_cast<float>(slot) * mRowHeight + mHeader.mHeight + mHeader.mGap;
        button->SetDimensionsWH(mLeftMargin, top, width, mRowHeight);
        if(top < smallestTop) smallestTop = top;
        slot++;
    }

    float panelWidth = 2.0f * mLeftMargin + width + 10.0f;
    if(!xUseClassicUI && rMainFont)
    {
        for(int i = 0; i < mHeader.mCount; i++)
        {
            const char* text = mHeader.mLines[i].mText;
            const float lineWidth =
                (text ? static_cast<float>(rMainFont->GetTextWidth(text)) : 0.0f) * mHeader.mLines[i].mScale * 1.07f;
            if(lineWidth > panelWidth) panelWidth = lineWidth;
        }
    }

    if(mDescription.mIsOn)
    {
        // The pane sits to the right of the rows and is 500 wide, so the panel widens by the same
        // amount. The height becomes that of the tallest description image if that is larger.
        const float left = width + 64.0f;
        const float lineHeight = rMainFont ? static_cast<float>(rMainFont->GetTextHeight()) : 0.0f;
        mDescriptionBox.Set(left, smallestTop, left + 500.0f, smallestTop + lineHeight);
        if(tallestImage > height) height = tallestImage;
        panelWidth += mDescriptionBox.GetWidth();
    }

    mLayoutReady = true;
    // Only the panel itself is in canvas coordinates. Buttons and the description box are placed
    // inside it, which is why Update subtracts its corner from the mouse and Render translates by
    // it.
    SetBox(mPanel, cxCentreX - panelWidth / 2.0f, cxCentreY - height / 2.0f, panelWidth, height);
}

void FlexMenu::ClearDescriptionLines()
{
    for(auto& line : mDescription.mLines) line[0] = '\0';
}

void FlexMenu::RefreshDescriptionFrom(FlexButton* button)
{
    if(!mDescription.mIsOn) return;
    mDescription.rSource = button;
    ClearDescriptionLines();
    // A null button empties the text but leaves the last image in place.
    if(!button) return;
    mDescription.rImage = button->GetDescriptionImage();
    const char* text = button->GetDescription();
    if(!text) return;

    // In a box 500 wide, text wraps at 500 - 64 = 436. The wrap is measured at scale 1, the scale
    // RenderDescription draws with, so changing one means changing the other.
    const int wrapWidth = static_cast<int>(mDescriptionBox.GetWidth() - 64.0f);
    int piece = 0;
    const char* cursor = text;
    while(*cursor)
    {
        int consumed = 0;
        char* line =
            Subdivide::SubdivideString(consumed, cursor, cxDescriptionLineLength - 1, wrapWidth, rMainFont, 1.0f);
        // Pieces past the last slot keep overwriting it, so it ends with the last one.
        const int slot = piece < cxDescriptionLines ? piece : cxDescriptionLines - 1;
        snprintf(mDescription.mLines[slot], cxDescriptionLineLength, "%s", line ? line : "");
        free(line);
        // If no characters were consumed, the cursor would never move and the loop would not end.
        if(consumed <= 0) break;
        cursor += consumed;
        piece++;
    }
}

// ---- Buttons -----------------------------------------------------------------------------------
FlexButton* FlexMenu::GetButtonI(int slot) { return AsFlexButton(mButtonList->GetElementBySlot(slot)); }

FlexButton* FlexMenu::GetButtonS(const char* name)
{
    if(!name) return nullptr;
    // A plain button registered under this name also gives null.
    return AsFlexButton(mButtonList->GetElementByName(name));
}

const char* FlexMenu::GetHeaderText(int index) const
{
    if(!mHeader.mLines || index < 0 || index >= mHeader.mCount) return nullptr;
    // The header owns this text and frees it on the next ResetHeader or Clear, so callers should
    // not keep the pointer. A line that was never set gives null.
    return mHeader.mLines[index].mText;
}

float FlexMenu::GetHeaderScale(int index) const
{
    if(!mHeader.mLines || index < 0 || index >= mHeader.mCount) return 0.0f;
    return mHeader.mLines[index].mScale;
}

const char* FlexMenu::GetDescriptionLine(int index) const
{
    if(index < 0 || index >= cxDescriptionLines) return nullptr;
    // An unused line within range is an empty string; only an index out of range gives null.
    return mDescription.mLines[index];
}

AmberBitmap* FlexMenu::GetPreviewImage(int character, int form) const
{
    if(character < 0 || character >= cxCharacterNames || form < 0 || form >= cxFormNames) return nullptr;
    return rPreviewImages[character][form];
}

const char* FlexMenu::GetCharacterName(int index) const
{
    return index >= 0 && index < cxCharacterNames ? mCharacterNames[index] : nullptr;
}

const char* FlexMenu::GetFormName(int index) const
{
    return index >= 0 && index < cxFormNames ? mFormNames[index] : nullptr;
}

// ---- Per tick ----------------------------------------------------------------------------------
void FlexMenu::PlaySound(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

void FlexMenu::RenderScreenCard(const TwoDimensionReal& box, bool lit)
{
    static const QuillmossColor cxCardColour(0.0f, 0.0f, 0.0f, 0.85f);
    static const QuillmossColor cxCardHighlight(0.0f, 0.0f, 0.4f, 0.85f);
    BorderCard::RenderBorderCardOver(rCardBorder, box.mLft, box.mTop, box.mRgt, box.mBot, CARD_ALL,
                                     lit ? cxCardHighlight : cxCardColour);
}

void FlexMenu::HighlightOnlySlot(int slot)
{
    int i = 0;
    // The index counts plain buttons too, so it matches the slots of GetElementBySlot. No entry
    // has slot -1, so passing that turns every highlight off.
    for(void* entry = mButtonList->PushIterator(); entry; entry = mButtonList->AutoIterate(), i++)
        if(FlexButton* button = AsFlexButton(entry)) button->SetHighlight(i == slot);
}

void FlexMenu::SwapInPendingList()
{
    if(!mPendingList) return;
    // This destroys the old buttons, so it may only run while none of them is executing. Update
    // calls it before any button is touched and again as its last step.
    delete mButtonList;
    mButtonList = mPendingList;
    mPendingList = nullptr;
    mIsSorted = false;
    // The source pointed into the list just deleted. Left in place, it would dangle, and a new
    // button at the same address could pass for the one already described.
    mDescription.rSource = nullptr;
}

void FlexMenu::Update()
{
    // Either mode takes the whole tick, so a rebuild begun meanwhile stays pending until an Update
    // gets past both checks.
    if(mRebinding.mIsActive)
    {
        UpdateRebindingMode();
        return;
    }
    if(mLoading.mIsActive)
    {
        UpdateLoadingMode();
        return;
    }

    // A rebuild begun outside an update (by a script something else ran)
    // is completed now, before the flag that collects it is reset.
    if(mClearedThisTick) SwapInPendingList();
    mClearedThisTick = false;
    if(!mIsSorted) AutoSortButtons();

    ControlManager* controls = ControlManager::Fetch();
    Global* global = Global::Shared();

    if(mIsIntroActive)
    {
        mIntroTimer++;
        MapManager::xCandidateAlpha = static_cast<float>(mIntroTimer) / 120.0f;
        if(mIntroTimer > 119 || (controls && controls->IsAnyKeyPressed()))
        {
            mIsIntroActive = false;
            MapManager::xCandidateAlpha = 1.0f;
        }
        // Input is skipped for the rest of the tick, so the key that ends the intro does not also
        // press a button.
        return;
    }
    if(!controls) return;

    // The typed word of the treasure report: every key pressed since the
    // last tick, in order, by the character it types without Shift, as its
    // record holds it.
    controls->ForEachTickKeyPress([this](const TickInputPack& input) {
        const char typed[2] = {input.mPlainCharacter, '\0'};
        const int length = static_cast<int>(strlen(cxTreasureWord));
        if(typed[0] && HandleCheatCode(typed, mCheatProgress, length, cxTreasureWord))
        {
            // Starting again from zero lets the word be typed more than once.
            mCheatProgress = 0;
            CountTreasures();
        }
        return true;
    });

    // Mouse position relative to the panel.
    int mouseX = 0, mouseY = 0, mouseZ = 0;
    controls->GetMouseCoords(mouseX, mouseY, mouseZ);
    // Truncated to whole units, so a mouse at 500 over a panel starting at 400.5 gives 99. Working
    // in integers lets the hover check below compare exactly with the last position.
    const int x = static_cast<int>(static_cast<float>(mouseX) - mPanel.mLft);
    const int y = static_cast<int>(static_cast<float>(mouseY) - mPanel.mTop);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);

    for(void* entry = mButtonList->PushIterator(); entry; entry = mButtonList->AutoIterate())
        static_cast<AmberButton*>(entry)->Update(fx, fy);

    // Hover.
    if(x != mLastMouseX || y != mLastMouseY)
    {
        FlexButton* hovered = nullptr;
        int hoveredSlot = -1;
        int slot = 0;
        for(void* entry = mButtonList->PushIterator(); entry; entry = mButtonList->AutoIterate(), slot++)
        {
            FlexButton* button = AsFlexButton(entry);
            if(button && button->IsMouseOverMe(fx, fy))
            {
                hovered = button;
                hoveredSlot = slot;
                // A loop left early has to pop the iterator it pushed; loops that run to the end
                // do not.
                mButtonList->PopIterator();
                break;
            }
        }
        // Read before the highlights are cleared. Read afterwards it would always be false, and
        // the sound would play on every movement within one button.
        const bool wasHighlighted = hovered && hovered->IsHighlighted();
        HighlightOnlySlot(-1);
        if(hovered)
        {
            hovered->SetHighlight(true);
            mHighlightSlot = hoveredSlot;
            if(mDescription.rSource != hovered) RefreshDescriptionFrom(hovered);
            if(!wasHighlighted && static_cast<int64_t>(global->mTickCounter) >= xNoHighlightTimer)
                PlaySound("Menu|ChangeHighlight");
        }
        mLastMouseX = x;
        mLastMouseY = y;
    }

    // Keyboard.
    const int lastSlot = mButtonList->GetListSize() - 1;
    if(controls->IsFirstPress("Up") || controls->IsFirstPress("PageUp"))
    {
        // The selection stops at the ends instead of wrapping. From -1, the value left by Enter,
        // both Up and Down land on slot 0.
        mHighlightSlot--;
        if(mHighlightSlot < 0) mHighlightSlot = 0;
        HighlightOnlySlot(mHighlightSlot);
        PlaySound("Menu|ChangeHighlight");
    }
    if(controls->IsFirstPress("Down") || controls->IsFirstPress("PageDn"))
    {
        mHighlightSlot++;
        if(mHighlightSlot > lastSlot) mHighlightSlot = lastSlot;
        // An empty menu has a last slot of -1, and this brings the selection back to 0.
        if(mHighlightSlot < 0) mHighlightSlot = 0;
        HighlightOnlySlot(mHighlightSlot);
        PlaySound("Menu|ChangeHighlight");
    }
    if(controls->IsFirstPress("Enter"))
    {
        auto* button = static_cast<AmberButton*>(mButtonList->GetElementBySlot(mHighlightSlot));
        if(button) button->Execute();
        mHighlightSlot = -1;
    }

    // Click: the first button under the pointer, unless the keyboard just
    // rebuilt the menu.
    if(controls->IsFirstPress("MouseLft"))
    {
        if(!mClearedThisTick)
        {
            AmberButton* clicked = nullptr;
            for(void* entry = mButtonList->PushIterator(); entry; entry = mButtonList->AutoIterate())
            {
                auto* button = static_cast<AmberButton*>(entry);
                if(button->GetDimensions().IsPointWithin(fx, fy))
                {
                    clicked = button;
                    mButtonList->PopIterator();
                    break;
                }
            }
            if(clicked)
            {
                // Keeps the hover sound from playing right on top of the click sound. A click at
                // tick 1000 silences it through tick 1014.
                xNoHighlightTimer = static_cast<int32_t>(global->mTickCounter + 15);
                PlaySound("Menu|Select");
                clicked->Execute();
            }
        }
    }
    else if(controls->IsFirstRelease("MouseLft"))
    {
        mLoading.mIsDraggingScrollbar = false;
    }

    // A button's script rebuilt the menu: the new buttons take over now.
    if(mClearedThisTick) SwapInPendingList();
}

// Only the buttons lose their highlight; mHighlightSlot is kept, so the keyboard resumes from the
// same place.
void FlexMenu::UpdateInactive() { HighlightOnlySlot(-1); }

// ---- Drawing -----------------------------------------------------------------------------------
void FlexMenu::Render()
{
    if(!mImagesResolved) return;
    Global* global = Global::Shared();
    if(global->mSmallUIFont) global->mSmallUIFont->DrawText(0.0f, 0.0f, 0, 1.0f, global->mVersionString);
    if(mRebinding.mIsActive)
    {
        RenderRebindingMode();
        return;
    }
    if(mLoading.mIsActive)
    {
        RenderLoadingMode();
        return;
    }

    // Covers buttons or header lines added after this tick's Update, which would otherwise be
    // drawn without a place.
    if(!mIsSorted) AutoSortButtons();
    if(!mLayoutReady) return;

    // Everything up to the opposite translation at the end is drawn relative to the panel. A
    // return added in between would shift whatever is drawn next.
    gfx::Translate(mPanel.mLft, mPanel.mTop);
    const float alpha = mIsIntroActive ? static_cast<float>(mIntroTimer) / 120.0f : 1.0f;
    const float width = mPanel.GetWidth();
    const float height = mPanel.GetHeight();

    if(xUseClassicUI)
    {
        AmberBitmap::DrawRectFill(0.0f, 0.0f, width, height, QuillmossColor(0.7f, 0.7f, 0.7f, alpha));
        // The white fill is inset by mClassicBorder on each side, which leaves the grey below it
        // showing as a frame.
        AmberBitmap::DrawRectFill(mClassicBorder, mClassicBorder, width - mClassicBorder, height - mClassicBorder,
                                  QuillmossColor(1.0f, 1.0f, 1.0f, alpha));
        gfx::SetTexturing(true);
    }
    else
    {
        // The frame takes the menu's alpha too, so the intro hides it.
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        BorderCard::RenderBorderCardOver(rCardBorder, 0.0f, 0.0f, width, height, CARD_ALL,
                                         QuillmossColor(0.0f, 0.0f, 0.0f, 0.85f * alpha));
    }
    RenderHeaderLines(alpha);

    for(void* entry = mButtonList->PushIterator(); entry; entry = mButtonList->AutoIterate())
    {
        // Set anew for every button, so a colour left behind by one button's drawing cannot tint
        // the next.
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        if(FlexButton* button = AsFlexButton(entry)) button->Render();
    }

    // The classic panel is white: its description is black like the rest of its text.
    if(xUseClassicUI) QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, alpha);
    else QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    RenderDescription();

    QuillmossColor::ClearMixer();
    gfx::Translate(-mPanel.mLft, -mPanel.mTop);
    gfx::SetBlend(gfx::Blend::Alpha);
}

void FlexMenu::RenderHeaderLines(float alpha)
{
    if(!rMainFont || !mHeader.mLines) return;
    const float lineHeight = static_cast<float>(rMainFont->GetTextHeight());
    // Both looks place each line by its top in the band the layout reserved for it (the header height
    // counts the lines from the top margin down), the classic look in black on its white panel. Moving
    // down before drawing would put the last line over the first button.
    float y = mTopMargin;
    if(xUseClassicUI) QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, alpha);
    else QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    for(int i = 0; i < mHeader.mCount; i++)
    {
        // A line without text takes no space, so the lines after it move up.
        if(!mHeader.mLines[i].mText) continue;
        rMainFont->DrawText(mLeftMargin, y, 0, mHeader.mLines[i].mScale, mHeader.mLines[i].mText);
        // Each line advances by its own scale: with a top margin of 10, a text height of 20 and a
        // first line at 1.5, the second line starts at 40.
        y += lineHeight * mHeader.mLines[i].mScale;
    }
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
}

void FlexMenu::RenderDescription()
{
    if(!mDescription.mIsOn) return;
    if(mDescription.rImage) mDescription.rImage->Draw(mDescriptionImagePosition.mLft, mDescriptionImagePosition.mTop);
    if(!rMainFont) return;
    const float lineHeight = static_cast<float>(rMainFont->GetTextHeight());
    for(int i = 0; i < cxDescriptionLines; i++)
    {
        // The position comes from the index, so an empty line leaves a gap instead of pulling up
        // the text below it.
        if(mDescription.mLines[i][0])
            rMainFont->DrawText(mDescriptionBox.mLft, mDescriptionBox.mTop + lineHeight * static_cast<float>(i), 0,
                                1.0f, mDescription.mLines[i]);
    }
}
