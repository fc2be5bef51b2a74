/*
 * Keeps a formatted text as a row of segments, each a run of text with an optional image drawn
 * right after it. SetString parses the text but records only slot numbers; CrossreferenceImages
 * then copies the bitmap and vertical offset of those slots into the segments, so it has to run
 * after both SetString and the filling of the slots. GetLength and DrawText walk the same segments
 * with the same advances. The string owns its segments and slot arrays, while the bitmaps are only
 * referenced.
 */
#include "CoreClasses/Fonts/QuillmossString.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Turns a slice from the middle of a buffer into a terminated string of its own, to be released
// with free(). Gives null when the allocation fails.
char* CopyRange(const char* text, size_t length)
{
    char* copy = static_cast<char*>(malloc(length + 1));
    if(!copy) return nullptr;
    if(length) memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}
}

// ---- Segments -------------------------------------------------------------------------
void QuillmossStringBreakpoint::Initialize() { *this = {}; }

// Counts the bare image width, without the extra pixel that GetLength and DrawText add after an
// image.
float QuillmossStringBreakpoint::ComputeLength(AmberFont* font)
{
    if(!font) return 0.0f;
    float length = static_cast<float>(font->GetTextWidth(mText));
    if(rImage) length += static_cast<float>(rImage->GetTrueWidth());
    return length;
}

// Segments come from malloc() in SetString, hence free() and not delete. The list receives this
// function along with each segment. rImage is left alone because the segment does not own it.
void QuillmossStringBreakpoint::DeleteThis(void* breakpoint)
{
    QuillmossStringBreakpoint* segment = static_cast<QuillmossStringBreakpoint*>(breakpoint);
    if(!segment) return;
    free(segment->mText);
    free(segment);
}

// ---- The string -------------------------------------------------------------------------
QuillmossString::QuillmossString() : mSegments(new AmberLinkedList(true)) { mType = kTypeQuillmossString; }

QuillmossString::~QuillmossString()
{
    delete mSegments;
    FreeImages();
}

// Releases the two arrays but not the bitmaps they point to. Resetting mImages puts mTotal back to
// 0, so the slot checks refuse every index until the next allocation, and a repeated call frees
// only nulls.
void QuillmossString::FreeImages()
{
    free(mImages.mOffsets);
    free(mImages.mList);
    mImages = {};
}

// Earlier slots are dropped first and must be filled again afterwards; a count below 1 leaves
// none.
void QuillmossString::AllocateImages(int count)
{
    FreeImages();
    if(count < 1) return;
    mImages.mOffsets = static_cast<float*>(calloc(count, sizeof(float)));
    mImages.mList = static_cast<AmberBitmap**>(calloc(count, sizeof(AmberBitmap*)));
    if(!mImages.mOffsets || !mImages.mList)
    {
        FreeImages();
        return;
    }
    // Set last, so mTotal is above 0 only while both arrays exist. The range checks in the setters
    // and in CrossreferenceImages rely on that.
    mImages.mTotal = count;
}

// Without a library or a path the slot stores null and draws no image. Segments resolved earlier
// keep their old bitmap until CrossreferenceImages runs again.
void QuillmossString::SetImageS(int slot, float offset, const char* path)
{
    if(slot < 0 || slot >= mImages.mTotal) return;
    DataLibrary* library = DataLibrary::Fetch();
    mImages.mOffsets[slot] = offset;
    mImages.mList[slot] = (library && path) ? library->GetBitmap(path) : nullptr;
}

void QuillmossString::SetImageP(int slot, float offset, AmberBitmap* bitmap)
{
    if(slot < 0 || slot >= mImages.mTotal) return;
    mImages.mOffsets[slot] = offset;
    mImages.mList[slot] = bitmap;
}

// For example "HP [IMG0] left" becomes a segment "HP " with slot 0 and a segment " left" with slot
// -1. A null format returns right after the clear.
void QuillmossString::SetString(const char* format, ...)
{
    mSegments->ClearList();
    if(!format) return;
    char buffer[cxBufferSize];
    va_list args;
    va_start(args, format);
    int printed = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if(printed > cxBufferSize - 1)
        fprintf(stderr, "== Warning, QuillmossString vsprintf() printed %i letters, buffer was %i.\n", printed,
                cxBufferSize);
    // A negative result means the formatting failed, so the text is treated as empty.
    if(printed < 0) buffer[0] = '\0';

    const size_t length = strlen(buffer);
    size_t pending = 0;
    bool endedOnMarker = false;
    for(size_t i = 0; i < length; i++)
    {
        if(strncmp(&buffer[i], "[IMG", 4)) continue;
        QuillmossStringBreakpoint* segment =
            static_cast<QuillmossStringBreakpoint*>(malloc(sizeof(QuillmossStringBreakpoint)));
        // malloc() runs no constructor, so the member defaults, above all slot -1, have to be
        // assigned here.
        segment->Initialize();
        segment->mText = CopyRange(&buffer[pending], i > pending ? i - pending : 0);
        // The slot number runs up to the next "]" (at most 31 characters are read).
        const char* start = &buffer[i + 4];
        const char* close = strchr(start, ']');
        size_t numberLength = close ? static_cast<size_t>(close - start) : strlen(start);
        char number[32];
        size_t kept = numberLength < 31 ? numberLength : 31;
        memcpy(number, start, kept);
        number[kept] = '\0';
        // strtol() yields 0 when it finds no digits, so "[IMG]" selects slot 0.
        segment->mImageSlot = static_cast<int32_t>(strtol(number, nullptr, 10));
        mSegments->AddElementAsTail("X", segment, &QuillmossStringBreakpoint::DeleteThis);
        if(close)
        {
            pending = static_cast<size_t>(close - buffer) + 1;
            // The loop's increment then lands on the first character after the bracket. In "HP
            // [IMG0] left" the bracket closes at 8, so pending is 9 and i becomes 8.
            i = pending - 1;
            endedOnMarker = pending == length;
        }
        else
        {
            endedOnMarker = false;
        }
    }

    // Stores the text behind the last marker. An empty text still gets one empty segment, while a
    // text ending in a closed marker gets nothing extra.
    if(mSegments->GetListSize() == 0 || (!endedOnMarker && pending < length))
    {
        QuillmossStringBreakpoint* segment =
            static_cast<QuillmossStringBreakpoint*>(malloc(sizeof(QuillmossStringBreakpoint)));
        segment->Initialize();
        segment->mText = CopyRange(&buffer[pending], length - pending);
        mSegments->AddElementAsTail("X", segment, &QuillmossStringBreakpoint::DeleteThis);
    }
}

void QuillmossString::CrossreferenceImages()
{
    for(int i = 0; i < mSegments->GetListSize(); i++)
    {
        QuillmossStringBreakpoint* segment = static_cast<QuillmossStringBreakpoint*>(mSegments->GetElementBySlot(i));
        // Slot -1, which marks plain text, ends up here together with numbers beyond the allocated
        // slots.
        if(segment->mImageSlot < 0 || segment->mImageSlot >= mImages.mTotal)
        {
            segment->rImage = nullptr;
            continue;
        }
        segment->mYOffset = mImages.mOffsets[segment->mImageSlot];
        segment->rImage = mImages.mList[segment->mImageSlot];
    }
}

// Text widths of 20 and 30 around an image 16 wide give 20 + 17 + 30 = 67. The advances must stay
// equal to those in DrawText, or centred and right-aligned rows shift.
float QuillmossString::GetLength(AmberFont* font)
{
    if(!font) return 1.0f;
    float total = 0.0f;
    for(int i = 0; i < mSegments->GetListSize(); i++)
    {
        QuillmossStringBreakpoint* segment = static_cast<QuillmossStringBreakpoint*>(mSegments->GetElementBySlot(i));
        total += static_cast<float>(font->GetTextWidth(segment->mText));
        if(segment->rImage) total += static_cast<float>(segment->rImage->GetTrueWidth() + 1);
    }
    return total;
}

QuillmossStringBreakpoint* QuillmossString::GetBreakpoint(int slot)
{
    return static_cast<QuillmossStringBreakpoint*>(mSegments->GetElementBySlot(slot));
}

int QuillmossString::GetBreakpointsTotal() { return mSegments->GetListSize(); }

void QuillmossString::DrawText(float x, float y, int flags, float scale, AmberFont* font)
{
    if(!font) return;
    const float total = GetLength(font);
    if(flags & AMFONT_CENTER_X) x -= total / 2.0f;
    if(flags & AMFONT_RIGHT) x -= total;
    if(flags & AMFONT_CENTER_Y) y -= static_cast<float>(font->GetTextHeight()) / 2.0f;
    // The whole row has been aligned by now; flags left set would reach the font again with every
    // single segment.
    flags &= ~(AMFONT_CENTER_X | AMFONT_RIGHT | AMFONT_CENTER_Y);

    float pen = x;
    for(int i = 0; i < mSegments->GetListSize(); i++)
    {
        QuillmossStringBreakpoint* segment = static_cast<QuillmossStringBreakpoint*>(mSegments->GetElementBySlot(i));
        font->DrawText(pen, y, flags, 1.0f, segment->mText);
        pen += static_cast<float>(font->GetTextWidth(segment->mText));
        if(segment->rImage)
        {
            // The offset moves only the image; the text segments all stay at y.
            segment->rImage->Draw(pen, y + segment->mYOffset);
            pen += static_cast<float>(segment->rImage->GetTrueWidth() + 1);
        }
    }
}
