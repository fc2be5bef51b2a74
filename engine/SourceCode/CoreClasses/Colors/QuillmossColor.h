// The engine's one colour type (four floats, copied by value) and the
// drawing-colour mixer that tints everything drawn after it.
#pragma once

class QuillmossColor
{
public:
    float r;
    float g;
    float b;
    float a;

    QuillmossColor() = default;
    constexpr QuillmossColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    static const QuillmossColor cxWhite;
    static const QuillmossColor cxGrey;
    static const QuillmossColor cxBlack;

    // Setters. No component is clamped.
    void SetDefault();
    void SetRGBI(int red, int green, int blue);
    void SetRGBAI(int red, int green, int blue, int alpha);
    void SetRGBF(float red, float green, float blue);
    void SetRGBAF(float red, float green, float blue, float alpha);
    void CloneFrom(const QuillmossColor& other);
    QuillmossColor Clone() const;

    // Mixer.
    void SetAsMixer() const;
    void SetAsMixerAlpha(float alpha) const;
    static void SetMixer(float red, float green, float blue, float alpha);
    static void ClearMixer();
    static void ConditionalMixer(bool flag, const QuillmossColor& whenSet, const QuillmossColor& otherwise);

    // Makers.
    static QuillmossColor MapRGBI(int red, int green, int blue);
    static QuillmossColor MapRGBAI(int red, int green, int blue, int alpha);
    static QuillmossColor MapRGBF(float red, float green, float blue);
    static QuillmossColor MapRGBAF(float red, float green, float blue, float alpha);

    // Where the mixer sends its colour. The default sends it to OpenGL
    // (glColor4f, or glColor3f for the three-component form); tests install a
    // recorder because they have no context to draw in.
    using MixerSink = void (*)(float red, float green, float blue, float alpha, bool threeComponent);
    static MixerSink xMixerSink;
    static void SendToOpenGL(float red, float green, float blue, float alpha, bool threeComponent);
};
