// A pixel-stepping mover of a collision box against the active level's clip.
// Nothing in the engine moves its entities with it (the tile-map actors and
// the room player have movers of their own); it is kept for game code that
// wants a box walked through a clip map with slopes.
//
// The box covers the pixels left .. right - 1 by top .. bottom - 1, read from
// its first four fields; its sub-pixel remainders (the tenth and eleventh
// fields) carry what is left of a move below one pixel. Whole pixels are taken
// one at a time, x before y, through the map manager's clip scans:
// - a pixel to the side that is blocked is tried one pixel higher, walking up
//   a slope, when the box has room above;
// - a free pixel to the side that leaves a box that stood on ground hanging
//   one pixel over it steps the box one pixel down, walking down a slope;
// - an axis that is blocked drops its remainder.
// With no map manager or no active level nothing is clipped.
#pragma once

#include "Macros/Geometry.h"

// Adds the move to the box's remainders and resolves them (the slope counts
// start again for the move).
void MoveEntity(ThreeDimensionReal& box, float dx, float dy);
// Takes whole pixels off both remainders until less than one is left on each.
// A move that needs more than 100 passes gives up with "Movement loop got
// caught" and keeps only the fractions.
void ResolveRemainders(ThreeDimensionReal& box);
// One pass: at most one pixel on each axis. True while a remainder of a whole
// pixel or more is left on either axis.
bool ResolveRemainderOnce(ThreeDimensionReal& box);
// The slope steps up and down the current move has taken, and their reset.
void GetSlopeSteps(int& up, int& down);
void ResetSlopeStatics();
