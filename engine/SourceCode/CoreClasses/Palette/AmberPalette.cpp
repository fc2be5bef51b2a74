/*
 * Keeps one array of source colours and a list of named arrays of the same length, and hands both
 * to the palette-swap shader as pairs matched by slot. SetTotalColors comes first, as it fixes
 * that length; AddPalette then makes a zeroed array and SetPaletteColor fills it. The last palette
 * written to is remembered, so a run of writes to one name needs a single list lookup.
 */
#include "CoreClasses/Palette/AmberPalette.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

AmberPalette::AmberPalette() : mPaletteList(new AmberLinkedList(true)) { mPaletteList->SetCaseSensitivity(true); }

AmberPalette::~AmberPalette()
{
    Clear();
    delete mPaletteList;
}

void AmberPalette::DeleteThis(void* palette) { delete static_cast<AmberPalette*>(palette); }

int AmberPalette::GetTotalPalettes() const { return mPaletteList->GetListSize(); }

const QuillmossColor* AmberPalette::GetPalette(const char* name)
{
    if(!name) return nullptr;
    return static_cast<QuillmossColor*>(mPaletteList->GetElementByName(name));
}

void AmberPalette::SetTotalColors(int count)
{
    // Existing palettes were sized for the old total, so they are dropped along with the source
    // colours.
    Clear();
    if(count < 1) return;
    mColors.mSource = static_cast<QuillmossColor*>(calloc(static_cast<size_t>(count), sizeof(QuillmossColor)));
    // The total stays 0 when the allocation fails, so a slot that passes the range checks
    // elsewhere has memory behind it.
    if(mColors.mSource) mColors.mTotal = count;
}

void AmberPalette::SetSourceColor(int slot, const QuillmossColor& colour)
{
    if(slot < 0 || slot >= mColors.mTotal) return;
    mColors.mSource[slot] = colour;
}

void AmberPalette::AddPalette(const char* name)
{
    if(!name || mColors.mTotal < 1) return;
    auto* colours = static_cast<QuillmossColor*>(calloc(static_cast<size_t>(mColors.mTotal), sizeof(QuillmossColor)));
    if(!colours) return;
    mPaletteList->AddElementAsTail(name, colours, &FreeThis);
    ResetString(mColors.mLastName, name);
    mColors.rLast = colours;
}

void AmberPalette::SetPaletteColor(const char* name, int slot, const QuillmossColor& colour)
{
    if(!name || slot < 0 || slot >= mColors.mTotal) return;
    // strcmp is case-sensitive, as the list is set to be. A null name, left by Clear or by a
    // failed copy, forces a fresh lookup.
    if(!mColors.mLastName || strcmp(mColors.mLastName, name) != 0)
    {
        auto* colours = static_cast<QuillmossColor*>(mPaletteList->GetElementByName(name));
        if(!colours) return;
        ResetString(mColors.mLastName, name);
        mColors.rLast = colours;
    }
    mColors.rLast[slot] = colour;
}

void AmberPalette::Clear()
{
    free(mColors.mSource);
    free(mColors.mLastName);
    // Also forgets rLast, which points into an array the list holds and must not outlive the
    // ClearList below.
    mColors = {};
    mPaletteList->ClearList();
}

void AmberPalette::ActivatePaletteShader(const char* name)
{
    const QuillmossColor* colours = GetPalette(name);
    if(!colours) return;
    DisplayManager* display = DisplayManager::Fetch();
    if(!display) return;
    display->ActivateProgram("XPaletteSwap");
    // Read after ActivateProgram, so that the uniforms go to the program just made active.
    unsigned program = display->mActiveProgram;
    gfx::SetUniform(program, "uTotalColors", mColors.mTotal);
    int sent = mColors.mTotal < cxMaxShaderColors ? mColors.mTotal : cxMaxShaderColors;
    char uniform[32];
    for(int i = 0; i < sent; i++)
    {
        snprintf(uniform, sizeof(uniform), "uSrcColor[%i]", i);
        gfx::SetUniform(program, uniform, mColors.mSource[i].r, mColors.mSource[i].g, mColors.mSource[i].b, 1.0f);
        snprintf(uniform, sizeof(uniform), "uDstColor[%i]", i);
        gfx::SetUniform(program, uniform, colours[i].r, colours[i].g, colours[i].b, 1.0f);
    }
}

void AmberPalette::DeactivatePaletteShader()
{
    DisplayManager* display = DisplayManager::Fetch();
    if(display) display->ActivateProgram(nullptr);
}
