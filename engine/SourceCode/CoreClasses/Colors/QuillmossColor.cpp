/*
 * Fills colours from integers or floats and sends the drawing colour through one replaceable
 * function pointer. The integer forms scale by 255 into the same float components, and the forms
 * without alpha pass on full opacity. The mixer calls all end at xMixerSink, so replacing it
 * redirects every one of them, and a null sink turns them into no-ops.
 */
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Managers/System/Draw2D.h"


const QuillmossColor QuillmossColor::cxWhite(1.0f, 1.0f, 1.0f, 1.0f);
const QuillmossColor QuillmossColor::cxGrey(0.5f, 0.5f, 0.5f, 1.0f);
const QuillmossColor QuillmossColor::cxBlack(0.0f, 0.0f, 0.0f, 1.0f);

// A function's address is a constant, so the sink is set before any run-time initialiser of
// another global could use the mixer.
QuillmossColor::MixerSink QuillmossColor::xMixerSink = &QuillmossColor::SendToOpenGL;

void QuillmossColor::SendToOpenGL(float red, float green, float blue, float alpha, bool threeComponent)
{
    if(threeComponent) gfx::SetColour(red, green, blue);
    else gfx::SetColour(red, green, blue, alpha);
}

// ---- Setters ------------------------------------------------------------------------
void QuillmossColor::SetDefault() { r = g = b = a = 1.0f; }

void QuillmossColor::SetRGBI(int red, int green, int blue) { SetRGBAI(red, green, blue, 255); }

void QuillmossColor::SetRGBAI(int red, int green, int blue, int alpha)
{
    // The float divisor avoids integer division: 128 gives about 0.502 instead of 0. An input of
    // 510 gives 2.0.
    r = red / 255.0f;
    g = green / 255.0f;
    b = blue / 255.0f;
    a = alpha / 255.0f;
}

void QuillmossColor::SetRGBF(float red, float green, float blue) { SetRGBAF(red, green, blue, 1.0f); }

void QuillmossColor::SetRGBAF(float red, float green, float blue, float alpha)
{
    r = red;
    g = green;
    b = blue;
    a = alpha;
}

void QuillmossColor::CloneFrom(const QuillmossColor& other) { *this = other; }
QuillmossColor QuillmossColor::Clone() const { return *this; }

// ---- Mixer ----------------------------------------------------------------------------
void QuillmossColor::SetAsMixer() const { SetMixer(r, g, b, a); }
// Replaces the alpha for drawing only; the colour's own component stays unchanged.
void QuillmossColor::SetAsMixerAlpha(float alpha) const { SetMixer(r, g, b, alpha); }

void QuillmossColor::SetMixer(float red, float green, float blue, float alpha)
{
    if(xMixerSink) xMixerSink(red, green, blue, alpha, false);
}

void QuillmossColor::ClearMixer()
{
    // White leaves later drawing untinted.
    if(xMixerSink) xMixerSink(1.0f, 1.0f, 1.0f, 1.0f, true);
}

void QuillmossColor::ConditionalMixer(bool flag, const QuillmossColor& whenSet, const QuillmossColor& otherwise)
{
    if(flag) whenSet.SetAsMixer();
    else otherwise.SetAsMixer();
}

// ---- Makers ----------------------------------------------------------------------------
QuillmossColor QuillmossColor::MapRGBI(int red, int green, int blue) { return MapRGBAI(red, green, blue, 255); }

QuillmossColor QuillmossColor::MapRGBAI(int red, int green, int blue, int alpha)
{
    // The defaulted constructor leaves the components unset, so SetRGBAI must write all four
    // before the copy is returned.
    QuillmossColor colour;
    colour.SetRGBAI(red, green, blue, alpha);
    return colour;
}

QuillmossColor QuillmossColor::MapRGBF(float red, float green, float blue) { return MapRGBAF(red, green, blue, 1.0f); }

QuillmossColor QuillmossColor::MapRGBAF(float red, float green, float blue, float alpha)
{
    return QuillmossColor(red, green, blue, alpha);
}
