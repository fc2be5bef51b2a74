// Capturing blue spheres enclosed by red ones on the sphere level's wrapping
// grid. A capture is a box whose border is all red (red or touched) and whose
// inside is all blue; it is found from the sphere that was just collected.
// The search floods each candidate blue region once, so one capture costs
// time linear in the grid's size whatever the layout.
#pragma once

#include <cstdint>

// Grid cells are stored column by column: cell (x, y) is grid[x * ySize + y].
// (x, y) is the cell that was just collected (already touched). Every box
// captured from it is emptied of its blue and touched spheres (its red ones
// stay). Answers whether anything was emptied.
//
// A box is captured when its inside is one whole rectangular blue region,
// its border is all red, and either the collected cell lies on the border, or
// the collected cell's whole row (or column) is red and the box's top or
// bottom row (or left or right column) lies on it.
bool CaptureSphereLoops(int32_t* grid, int xSize, int ySize, int x, int y);
