/*
 * Shows a column of named entries and, for the chosen one, its picture with wrapped text beside
 * the list. AddEntry copies the strings into list records, and the last entry added acts as the
 * row that closes the gallery. Update turns a click into a row number and passes it to
 * SetSelectedEntry, which wraps the entry's text once into mTextLines. Render draws from those
 * lines and the selection, and keeps trying to resolve the border image and font until both are
 * found. A selection made while the font is unresolved is dropped, because wrapping needs its
 * measurements.
 */
#include "Classes/World/GalleryMenu/GalleryMenu.h"

#include "Classes/GUI/Interface/BorderCard.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const cxCardBorderPath = "Root/Images/GUI/3DUI/CardBorder";
const char* const cxFontAlias = "Gallery Menu Main";

// The background card and the name cards.
constexpr float cxBackLeft = 15.0f;
constexpr float cxBackTop = 15.0f;
constexpr float cxBackRight = 1351.0f;
constexpr float cxBackBottom = 753.0f;
// Together with cxNameTextX this sets the right margin. Text starts at 28 and the card ends at the
// name's width plus 32.5, which leaves 4.5 units, the same as the gap above the text.
constexpr float cxNameCardPad = 32.5f;
constexpr float cxNameTextX = 28.0f;
constexpr float cxNameTextDown = 4.5f;

// Pictures of the first six entries are shown at their own size.
constexpr int cxFirstFittedSelection = 6;

void HideGallery()
{
    if(MapManager* maps = MapManager::Fetch()) maps->HideGallery();
}
}

// ---- GalleryEntry ------------------------------------------------------------------------------
void GalleryEntry::Initialize() { *this = {}; }

// Releases a record and the two strings it owns. The image is only borrowed from the library and
// stays. The record is freed as plain memory and no destructor runs, so a member added to
// GalleryEntry that owns something must be released here by hand.
void GalleryEntry::DeleteThis(void* entry)
{
    if(!entry) return;
    auto* record = static_cast<GalleryEntry*>(entry);
    free(record->mName);
    free(record->mText);
    free(record);
}

// ---- Construction ------------------------------------------------------------------------------
GalleryMenu::GalleryMenu() : mEntries(new AmberLinkedList(true)) { mType = kTypeGalleryMenu; }

GalleryMenu::~GalleryMenu() { delete mEntries; }

void GalleryMenu::Construct()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    rCardBorder = library->GetBitmap(cxCardBorderPath);
    // The quiet lookup: an unresolved gallery asks again every frame.
    rFont = library->FontAliasExists(cxFontAlias) ? library->GetFont(cxFontAlias) : nullptr;
    // Both resources are needed. While one is missing this stays false, Render draws nothing and
    // calls Construct again on its next pass.
    mIsResolved = rCardBorder && rFont;
}

GalleryMenu* GalleryMenu::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetGalleryMenu() : nullptr;
}

// ---- Entries -----------------------------------------------------------------------------------
void GalleryMenu::ClearEntries()
{
    // The selection is an index into the list, so it must not outlive the entries. With -1 the old
    // text lines are not drawn either.
    mSelection = -1;
    mEntries->ClearList();
}

void GalleryMenu::AddEntry(const char* name, const char* text, const char* imagePath)
{
    if(!name || !text || !imagePath) return;
    SetMemoryData(__FILE__, __LINE__);
    auto* entry = reinterpret_cast<GalleryEntry*>(quilmemoryalloc(sizeof(GalleryEntry)));
    if(!entry) return;
    // The memory arrives raw, so the pointers need their defaults before ResetString works on
    // them.
    entry->Initialize();
    ResetString(entry->mName, name);
    ResetString(entry->mText, text);
    DataLibrary* library = DataLibrary::Fetch();
    // An entry whose image is not found is still listed. Choosing it shows neither picture nor
    // text, since Render stops at the missing image.
    entry->rImage = library ? library->GetBitmap(imagePath) : nullptr;
    // The list receives the deleter along with the record, which is how the copied strings get
    // released with their entry.
    mEntries->AddElementAsTail(name, entry, &GalleryEntry::DeleteThis);
}

int GalleryMenu::GetEntryCount() const { return mEntries->GetListSize(); }

GalleryEntry* GalleryMenu::GetEntry(int slot) const
{
    return static_cast<GalleryEntry*>(mEntries->GetElementBySlot(slot));
}

const char* GalleryMenu::GetTextLine(int line) const
{
    if(line < 0 || line >= cxTextLines) return nullptr;
    return mTextLines[line];
}

// ---- Selection ---------------------------------------------------------------------------------
void GalleryMenu::SetSelectedEntry(int index)
{
    // With 5 entries, indices 0 to 3 select, 4 closes the gallery, and 5 or more or a negative
    // index clears the selection.
    const int count = mEntries->GetListSize();

    // The last entry closes the gallery; an empty gallery closes on the
    // first row too. The selection stays for the next opening.
    if((index == 0 && count == 0) || index == count - 1)
    {
        HideGallery();
        return;
    }
    // Choosing the same entry again keeps the lines already wrapped.
    if(index == mSelection) return;
    if(index < 0 || index >= count)
    {
        mSelection = -1;
        return;
    }

    // WrapText writes only as many lines as it needs, so without this the tail of a longer earlier
    // text would remain below a shorter one.
    ClearTextLines();
    mSelection = index;
    GalleryEntry* entry = GetEntry(index);
    if(!entry || !rFont)
    {
        // This goes one level deep at most. Reaching this point takes at least two entries, so -1
        // falls into the range check above, clears the selection and returns.
        SetSelectedEntry(-1);
        return;
    }
    WrapText(entry->mText);
}

void GalleryMenu::ClearTextLines()
{
    // An empty first character is enough, because RenderAccompanyText stops at the first empty
    // line.
    for(char* line : mTextLines) line[0] = '\0';
}

float GalleryMenu::MeasureLine(const char* line) const
{
    const float width = static_cast<float>(rFont->GetTextWidth(line));
    const float height = static_cast<float>(rFont->GetTextHeight());
    // A font without a line height is measured at its own size.
    if(height <= 0.0f) return width;
    // Scales the width as if the font were cxWrapHeight high, so lines break at the same places
    // whatever size the font was loaded at. A font twice that height counts at half its width.
    return width * cxWrapHeight / height;
}

// Fills the text lines: characters go into the current line one at a time;
// a character that makes the line too wide sends the line back to its last
// blank (or, with no blank, to before that character) and opens the next.
void GalleryMenu::WrapText(const char* text)
{
    if(!text || !rFont) return;
    // One place is kept for the terminator that is written after each added character.
    const size_t maxLength = cxTextLineSize - 1;
    size_t start = 0;
    size_t length = 0;
    int line = 0;
    while(line < cxTextLines)
    {
        const char c = text[start + length];
        // Ends when the text runs out or the line buffer is full. The current line is already
        // terminated at this point, so nothing needs closing.
        if(c == '\0' || length >= maxLength) return;
        char* buffer = mTextLines[line];
        buffer[length] = c;
        buffer[length + 1] = '\0';
        length++;
        if(MeasureLine(buffer) <= cxWrapWidth) continue;

        const char* blank = strrchr(buffer, ' ');
        if(blank)
        {
            // If the line becomes too wide at "red app", the blank is at 3, the line is cut to
            // "red" and start moves on by 4, to the "a". The blank itself appears on neither line.
            const size_t cut = static_cast<size_t>(blank - buffer);
            buffer[cut] = '\0';
            start += cut + 1;
        }
        else
        {
            // Drops the character that did not fit and starts the next line with it. When a single
            // character is already too wide, start does not move, but the line number still rises,
            // so the loop ends.
            buffer[length - 1] = '\0';
            start += length - 1;
        }
        length = 0;
        line++;
    }
}

// ---- Per tick ----------------------------------------------------------------------------------
int GalleryMenu::GetIndexAt(float x, float y) const
{
    // Both edges of the column count as inside. Any x beyond them gives -1, which SetSelectedEntry
    // takes as no selection.
    if(x < cxColumnLeft || x > cxColumnLeft + mColumnWidth) return -1;
    // The check after this is written as a negated comparison so that it also refuses a NaN, which
    // a zero row height could produce. Converting such a value, or a huge one, to int would be
    // undefined.
    const float row = (y - cxRowTop) / mRowHeight;
    // Truncated toward zero, so the band just above the first row is row 0.
    if(!(std::fabs(row) < 1.0e6f)) return -1;
    // A row value of 2.7 gives 2, -0.4 gives 0 and -1.5 gives -1. Rows past the end are not caught
    // here, as SetSelectedEntry knows the entry count.
    return static_cast<int>(row);
}

void GalleryMenu::Update()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls || !controls->IsFirstPress("MouseLft")) return;
    float x = 0.0f, y = 0.0f, wheel = 0.0f;
    controls->GetMouseCoordsF(x, y, wheel);
    // A click outside the column is passed on as -1 too, so clicking elsewhere in a filled gallery
    // removes the picture.
    SetSelectedEntry(GetIndexAt(x, y));
}

// ---- Drawing -----------------------------------------------------------------------------------
float GalleryMenu::ResolveImageScale(int selection, float width, float height)
{
    if(selection < cxFirstFittedSelection) return 1.0f;
    if(width <= 0.0f || height <= 0.0f) return 1.0f;
    const float wide = cxPictureWidth / width;
    const float high = cxPictureHeight / height;
    const bool tooWide = width > cxPictureWidth;
    const bool tooHigh = height > cxPictureHeight;
    // A picture twice as wide as the area but not too high is drawn at 0.5. One that is half the
    // area's width and a quarter of its height has ratios of 2 and 4 and reaches the last line,
    // where the smaller, 2, fills the width without overflowing the height.
    if(tooWide && !tooHigh) return wide;
    if(tooHigh && !tooWide) return high;
    // Larger or smaller both ways: the tighter fit, so small pictures grow.
    return wide < high ? wide : high;
}

void GalleryMenu::Render()
{
    if(!mIsResolved) Construct();
    if(!mIsResolved) return;

    QuillmossColor::ClearMixer();
    BorderCard::RenderBorderCardOver(rCardBorder, cxBackLeft, cxBackTop, cxBackRight, cxBackBottom, CARD_ALL);

    int slot = 0;
    for(void* data = mEntries->PushIterator(); data; data = mEntries->AutoIterate(), slot++)
    {
        auto* entry = static_cast<GalleryEntry*>(data);
        // Row positions must follow the same formula as GetIndexAt, or clicks would choose a
        // different entry from the one under the pointer.
        const float y = cxRowTop + static_cast<float>(slot) * mRowHeight;
        const float nameWidth = static_cast<float>(rFont->GetTextWidth(entry->mName));
        BorderCard::RenderBorderCardOver(rCardBorder, cxColumnLeft, y, nameWidth + cxNameCardPad, y + mRowHeight,
                                         CARD_FRAME);
        rFont->DrawText(cxNameTextX, y + cxNameTextDown, 0, 1.0f, entry->mName);
    }

    GalleryEntry* selected = mSelection >= 0 ? GetEntry(mSelection) : nullptr;
    // Text and picture go together, so an entry without an image leaves this part of the screen
    // empty.
    if(!selected || !selected->rImage) return;

    AmberBitmap* image = selected->rImage;
    const float w = static_cast<float>(image->GetTrueWidth());
    const float h = static_cast<float>(image->GetTrueHeight());
    const float scale = ResolveImageScale(mSelection, w, h);
    // Half of the scaled size is taken off the centre point, so pictures of any size stay centred
    // on the same spot.
    const float left = cxPictureCentreX - w * scale / 2.0f;
    const float top = cxPictureCentreY - h * scale / 2.0f;
    // The exact comparison works because ResolveImageScale returns the literal 1.0 for pictures
    // kept at their own size.
    if(scale == 1.0f) image->Draw(left, top);
    else image->DrawScaled(left, top, scale, scale);

    RenderAccompanyText(selected->mText, cxTextY);
}

// The text argument is left unnamed because the lines come from mTextLines, filled when the entry
// was selected. Changed entry text shows only after it has been wrapped again.
void GalleryMenu::RenderAccompanyText(const char*, float y)
{
    if(!rFont) return;
    for(int j = 0; j < cxTextLines && mTextLines[j][0] != '\0'; j++)
    {
        // The line step is scaled along with the letters, so spacing stays in proportion. The
        // third line sits two scaled steps below y.
        const float lineY = y + static_cast<float>(j) * cxTextLineStep * cxTextScale;
        rFont->DrawText(cxTextX, lineY, 0, cxTextScale, mTextLines[j]);
    }
}
