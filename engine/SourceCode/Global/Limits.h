// The largest counts the engine accepts where a script sizes a table it
// allocates or a loop it runs (and one range of ticks). A count above its
// limit is refused with an error line naming the function, the property and
// the limit, and changes nothing.
// docs/game-makers-guide.md lists them for game makers; keep the two in step.
#pragma once

namespace limits
{
// Adventure level.
constexpr int kImageLayers = 256;       // "Allocate Backgrounds", "Allocate Foregrounds"
constexpr int kRemappings = 4096;       // "Remappings Total", the menu's "Text Image Remaps Total"
constexpr int kShakeTicks = 1000000000; // "Screen Shake Periodicity" ticks are clamped to +-this
// Combat.
constexpr int kDescriptionLines = 64;  // "Allocate Description Strings", prediction strings
constexpr int kImagesPerLine = 64;     // "Allocate Short Text Images", "Allocate Description Images",
                                       // "Prediction Set String Images Total"
constexpr int kAnimationFrames = 4096; // "Allocate Frames", "TotalFrames", "Set Dancer Move Frames",
                                       // "Set Animation From Pattern"
constexpr int kLevels = 10000;         // "Max Levels" (the experience table)
constexpr int kTagsAtOnce = 10000;     // "Add Tag", "Remove Tag": how many in one call
// Menus, controls, cameras and the rest.
constexpr int kMenuOptions = 1024;     // "Option Count", FlexMenu_SetHeaderSize
constexpr int kGemWords = 1024;        // the gem cutter's "Register Adjective" word count
constexpr int kControlImages = 1024;   // "Allocate Control Image Packs"
constexpr int kCameraZones = 4096;     // "ZonesTotal"
constexpr int kGeneratorFloors = 1024; // "Floors Total"
constexpr int kFontSize = 1024;        // Font_Register's size, in pixels
// Text adventure.
constexpr int kAnimationCell = 65536; // "Register Animation": base column and row within +-this
// Room levels.
constexpr int kSystemLines = 1024; // BL_SetSystemLines with a count
constexpr int kUnderlays = 1024;   // BL_AllocateUnderlays with a count
}

// True when count is at most limit. Otherwise prints
// "<where>: Error, "<what>" asks for <count>, the limit is <limit>.\n" and answers false.
bool CountWithinLimit(const char* where, const char* what, long long count, long long limit);
