// The gallery overlay owned by the map manager: a column of entry names on
// the left and, for the clicked entry, its picture centred in a large picture
// area with its text below. The last entry of the list is the close entry.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberFont;
class AmberLinkedList;

// One picture of the gallery.
struct GalleryEntry
{
    char* mName = nullptr;
    char* mText = nullptr;
    // Borrowed from the data library; null when the path named nothing.
    AmberBitmap* rImage = nullptr;

    void Initialize();
    static void DeleteThis(void* entry);
};

class GalleryMenu : public RootObject
{
public:
    static constexpr int cxTextLines = 10;
    static constexpr int cxTextLineSize = 256;

    // Layout on the canvas.
    static constexpr float cxColumnLeft = 23.5f;
    static constexpr float cxRowTop = 23.5f;
    static constexpr float cxPictureCentreX = 887.9f;
    static constexpr float cxPictureCentreY = 337.92f;
    static constexpr float cxPictureWidth = 887.9f;
    static constexpr float cxPictureHeight = 614.4f;
    static constexpr float cxTextX = 273.2f;
    static constexpr float cxTextY = 652.8f;
    static constexpr float cxTextScale = 0.85f;
    static constexpr float cxTextLineStep = 21.0f;
    // Text is wrapped as if drawn this many units high, against this width.
    static constexpr float cxWrapHeight = 18.0f;
    static constexpr float cxWrapWidth = 887.9f;

    GalleryMenu();
    ~GalleryMenu() override;

    // Looks up the card border and the font; resolved when both are found.
    void Construct();

    void ClearEntries();
    // Nothing when any argument is null.
    void AddEntry(const char* name, const char* text, const char* imagePath);
    void SetSelectedEntry(int index);

    // Mouse selection; called each tick while the gallery is shown.
    void Update();
    void Render();
    // Draws the stored text lines from y; the text itself is not used.
    void RenderAccompanyText(const char* text, float y);

    // The entry row under a canvas point: the row when x lies in the name
    // column, else -1.
    int GetIndexAt(float x, float y) const;
    // The scale a picture of w x h is drawn at as the given selection.
    static float ResolveImageScale(int selection, float width, float height);

    // ---- Inspection ----------------------------------------------------------------
    int GetSelection() const { return mSelection; }
    int GetEntryCount() const;
    GalleryEntry* GetEntry(int slot) const;
    const char* GetTextLine(int line) const;
    bool IsResolved() const { return mIsResolved; }
    float GetColumnWidth() const { return mColumnWidth; }
    float GetRowHeight() const { return mRowHeight; }

    // The map manager's gallery.
    static GalleryMenu* Fetch();
    static void HookToLuaState(lua_State* L);

private:
    void ClearTextLines();
    void WrapText(const char* text);
    float MeasureLine(const char* line) const;

    float mColumnWidth = 96.0f;
    float mRowHeight = 22.0f + 3.0f + 2.0f;
    int32_t mSelection = -1;
    AmberLinkedList* mEntries;
    char mTextLines[cxTextLines][cxTextLineSize] = {};
    bool mIsResolved = false;
    AmberBitmap* rCardBorder = nullptr;
    AmberFont* rFont = nullptr;
};
