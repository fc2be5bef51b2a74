// A palette-swap set: source colours and named palettes that replace each of
// them, loaded into the palette-swap shader on request.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"

class AmberLinkedList;

class AmberPalette
{
public:
    AmberPalette();
    ~AmberPalette();
    AmberPalette(const AmberPalette&) = delete;
    AmberPalette& operator=(const AmberPalette&) = delete;
    static void DeleteThis(void* palette);

    int GetTotalColors() const { return mColors.mTotal; }
    const QuillmossColor* GetSourceColors() const { return mColors.mSource; }
    // Null when the name is unknown.
    const QuillmossColor* GetPalette(const char* name);
    int GetTotalPalettes() const;
    const char* GetLastName() const { return mColors.mLastName; }

    void SetTotalColors(int count);
    void SetSourceColor(int slot, const QuillmossColor& colour);
    void AddPalette(const char* name);
    void SetPaletteColor(const char* name, int slot, const QuillmossColor& colour);
    void Clear();

    void ActivatePaletteShader(const char* name);
    static void DeactivatePaletteShader();

    // Most colour pairs sent to the shader.
    static constexpr int cxMaxShaderColors = 128;

private:
    // The colours every palette swaps from, and the palette last written to.
    struct Colors
    {
        int mTotal = 0;
        QuillmossColor* mSource = nullptr;
        char* mLastName = nullptr;
        QuillmossColor* rLast = nullptr;
    };
    Colors mColors;
    AmberLinkedList* mPaletteList;
};
