// Centred text squeezed to a width.
#include "Global/Utilities.h"

#include "CoreClasses/Fonts/AmberFont.h"
#include "Managers/System/Draw2D.h"

#include <cstdarg>
#include <cstdio>

// Text wider than the maximum is narrowed horizontally and keeps its height: 400 wide with a
// maximum of 200 is drawn at scale 0.5, starting 100 left of centreX. Formatted text is cut at
// 8191 characters.
void RenderTextToFit(AmberFont* font, float centreX, float centreY, float maximumWidth, const char* format, ...)
{
    if(!font || !format || maximumWidth < 1.0f) return;
    static char buffer[8192];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    const float width = static_cast<float>(font->GetTextWidth(buffer));
    const float top = centreY - font->GetTextHeight() / 2.0f;
    if(width <= maximumWidth)
    {
        font->DrawText(centreX - width / 2.0f, top, 0, 1.0f, buffer);
        return;
    }
    const float squeeze = maximumWidth / width;
    const float left = centreX - maximumWidth / 2.0f;
    gfx::PushTransform();
    // Translating before scaling keeps the position itself from being squeezed.
    gfx::Translate(left, top);
    gfx::Scale(squeeze, 1.0f);
    font->DrawText(0.0f, 0.0f, 0, 1.0f, buffer);
    gfx::PopTransform();
}
