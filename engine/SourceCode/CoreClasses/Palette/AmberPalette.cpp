#include "CoreClasses/Palette/AmberPalette.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

AmberPalette::AmberPalette()
    : mPaletteList(new AmberLinkedList(true))
{
    mPaletteList->SetCaseSensitivity(true);
}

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
    Clear();
    if(count < 1) return;
    mSourceColors = static_cast<QuillmossColor*>(calloc(static_cast<size_t>(count), sizeof(QuillmossColor)));
    if(mSourceColors) mTotalColors = count;
}

void AmberPalette::SetSourceColor(int slot, const QuillmossColor& colour)
{
    if(slot < 0 || slot >= mTotalColors) return;
    mSourceColors[slot] = colour;
}

void AmberPalette::AddPalette(const char* name)
{
    if(!name || mTotalColors < 1) return;
    auto* colours = static_cast<QuillmossColor*>(calloc(static_cast<size_t>(mTotalColors), sizeof(QuillmossColor)));
    if(!colours) return;
    mPaletteList->AddElementAsTail(name, colours, &FreeThis);
    ResetString(mLastName, name);
    rLastColors = colours;
}

void AmberPalette::SetPaletteColor(const char* name, int slot, const QuillmossColor& colour)
{
    if(!name || slot < 0 || slot >= mTotalColors) return;
    if(!mLastName || strcmp(mLastName, name) != 0)
    {
        auto* colours = static_cast<QuillmossColor*>(mPaletteList->GetElementByName(name));
        if(!colours) return;
        ResetString(mLastName, name);
        rLastColors = colours;
    }
    rLastColors[slot] = colour;
}

void AmberPalette::Clear()
{
    mTotalColors = 0;
    free(mSourceColors);
    mSourceColors = nullptr;
    mPaletteList->ClearList();
    free(mLastName);
    mLastName = nullptr;
    rLastColors = nullptr;
}

void AmberPalette::ActivatePaletteShader(const char* name)
{
    const QuillmossColor* colours = GetPalette(name);
    if(!colours) return;
    DisplayManager* display = DisplayManager::Fetch();
    if(!display) return;
    display->ActivateProgram("XPaletteSwap");
    unsigned program = display->mActiveProgram;
    aglUniform1i(aglGetUniformLocation(program, "uTotalColors"), mTotalColors);
    int sent = mTotalColors < cxMaxShaderColors ? mTotalColors : cxMaxShaderColors;
    char uniform[32];
    for(int i = 0; i < sent; i++)
    {
        snprintf(uniform, sizeof(uniform), "uSrcColor[%i]", i);
        aglUniform4f(aglGetUniformLocation(program, uniform), mSourceColors[i].r, mSourceColors[i].g, mSourceColors[i].b, 1.0f);
        snprintf(uniform, sizeof(uniform), "uDstColor[%i]", i);
        aglUniform4f(aglGetUniformLocation(program, uniform), colours[i].r, colours[i].g, colours[i].b, 1.0f);
    }
}

void AmberPalette::DeactivatePaletteShader()
{
    DisplayManager* display = DisplayManager::Fetch();
    if(display) display->ActivateProgram(nullptr);
}
