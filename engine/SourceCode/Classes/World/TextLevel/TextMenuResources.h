// Small helpers the text adventure's menus share: borrowing their fonts and
// images from the data library, copying a text into a fixed buffer, the
// display modes' names, and applying the volumes and the display mode.
#pragma once

#include "Libraries/DataLibrary.h"

#include <cstdio>

class AmberBitmap;
class AmberFont;

namespace textmenu
{
inline AmberBitmap* Image(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && path ? library->GetBitmap(path) : nullptr;
}

inline AmberFont* Font(const char* alias)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && alias ? library->GetFont(alias) : nullptr;
}

// Keeps at most size - 1 characters; null copies as empty.
inline void CopyText(char* out, size_t size, const char* text) { snprintf(out, size, "%s", text ? text : ""); }

inline int Clamp100(int v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }

// "%ix%i %ihz" of a display mode; empty without a display.
void ModeText(char* out, size_t size, int index);
// The active display mode's index; 0 without a display.
int ActiveModeIndex();
// Index moved by one (-1 or +1), wrapping over the display modes.
int CycleMode(int index, int step);
// Sets the music and sound volumes (0 to 100), switches the display to the
// mode when it is not the active one, and gives the options manager
// "WinSizeX" and "WinSizeY" (of the mode then active), "MusicVolume" and
// "SoundVolume". The caller writes the configuration scripts.
void ApplyVolumesAndMode(int music, int sound, int modeIndex);
}
