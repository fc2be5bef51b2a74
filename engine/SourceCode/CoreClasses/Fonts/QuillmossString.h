// A formatted text cut at "[IMGn]" markers into segments drawn in one row,
// each followed by the image of its slot.
#pragma once

#include "Classes/Root/RootObject.h"

class AmberBitmap;
class AmberFont;
class AmberLinkedList;

struct QuillmossStringBreakpoint
{
    int32_t mImageSlot = -1;
    char* mText = nullptr;
    float mYOffset = 0.0f;
    AmberBitmap* rImage = nullptr;

    void Initialize();
    float ComputeLength(AmberFont* font);
    static void DeleteThis(void* breakpoint);
};

class QuillmossString : public RootObject
{
public:
    static constexpr int cxBufferSize = 1024;

    QuillmossString();
    ~QuillmossString() override;

    void AllocateImages(int count);
    void SetImageS(int slot, float offset, const char* path);
    void SetImageP(int slot, float offset, AmberBitmap* bitmap);
    void SetString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void CrossreferenceImages();
    float GetLength(AmberFont* font);
    QuillmossStringBreakpoint* GetBreakpoint(int slot);
    int GetBreakpointsTotal();
    void DrawText(float x, float y, int flags, float scale, AmberFont* font);

private:
    void FreeImages();

    AmberLinkedList* mSegments;
    // The images the text draws inline, with their offsets.
    struct Images
    {
        int32_t mTotal = 0;
        float* mOffsets = nullptr;
        AmberBitmap** mList = nullptr;
    };
    Images mImages;
};
