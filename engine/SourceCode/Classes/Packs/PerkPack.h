// Spells, perks and transformations share one header.
#pragma once

#include "Classes/Packs/CorrupterPacks.h"
