// What the tile-map actor's own source files share: the tile size and the
// level the actor walks on.
#pragma once

#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"

// The tile size in pixels.
inline float TileLayerSize() { return TileLayer::cxSizePerTile; }

// The level the actor walks on: the active tile-map level (an adventure level
// in the game), or null.
inline TiledLevel* ActorLevel() { return TiledLevel::Fetch(); }
