// Textured quads drawn in batches: consecutive quads that use the same
// texture under the same state (a string's glyphs, a run of bitmaps) are
// gathered in one vertex array and reach the GPU in one draw. Any other
// OpenGL call draws the pending quads first (GLGuard.h), so every state the
// quads were queued under is still current when they are drawn.
//
// A quad is queued at a spot: the model-view translated as glTranslatef
// would translate it. Its corners are carried through the model-view and
// projection on the CPU in the order the context composes and applies them,
// and drawn under identity matrices, so each corner lands on the same
// position, to the bit, as the quad drawn on its own under the translated
// matrix: the pixels match those of drawing quad by quad.
#pragma once

#include <cstdint>

namespace quadbatch
{
// True when a quad may be queued now: batching is on, no display list is
// being compiled and no shader program is in use. Callers draw directly
// otherwise.
bool IsOpen();

// Switches batching on (the default) or off; off draws what is pending.
// Off makes every caller draw quad by quad, as tests compare.
void SetEnabled(bool enabled);
bool IsEnabled();

// The model-view's last column after translations.
struct Spot
{
    float mColumn[4];
};
// The current model-view translated by (x, y).
Spot SpotAt(float x, float y);
// The spot translated once more by (dx, dy).
void MoveSpot(Spot& spot, float dx, float dy);

// Queues one quad bound to a texture, its corners relative to the spot; in
// drawing order they are (left, top), (right, top), (right, bottom),
// (left, bottom) with the texture coordinates (sl, st), (sr, st), (sr, sb),
// (sl, sb), all at depth z. The spot must come from SpotAt since the last
// other GL call.
void Quad(uint32_t texture, const Spot& spot, float left, float top, float right, float bottom, float sl, float st,
          float sr, float sb, float z = 0.0f);
// The same with the top edge's corners placed on their own (slanted glyphs).
void SlantedQuad(uint32_t texture, const Spot& spot, float topLeft, float topRight, float top, float bottomLeft,
                 float bottomRight, float bottom, float sl, float st, float sr, float sb);

// Called before each display list starts compiling (never from inside
// itself), for work that a list being compiled must find already done.
void SetBeforeListCompile(void (*hook)());

// The context is going away: pending quads are dropped and the bindings the
// batch remembers go back to a new context's defaults.
void Discard();

// Draws issued since the counter was last reset (one per flush), for
// benchmarks and tests.
int DrawsIssued();
void ResetDrawsIssued();
}
