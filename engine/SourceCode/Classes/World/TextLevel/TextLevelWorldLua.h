// The `TL_GetProperty` and `TL_SetProperty` rows that reach the text level's
// world: the map builder's queries and steps, the automap's rooms, doors,
// indicators and fades, the tile animations, the overlays and the player
// map. Each handler takes the world the text level owns and reads its Lua
// arguments with the binding kit's readers; a null world answers as empty.
//
// The two lists below give every row as (property name, total argument
// count with the name, handler, what it takes and gives), for a family's
// row table:
//
//   #define TL_WORLD_ROW(name, args, handler, usage) \
//       {name, args, [](lua_State* L, TextLevel* level) { return tlworldlua::handler(L, level->GetWorld()); }, 0, usage},
//   const luabind::Row<TextLevel> kSetRows[] = { ..., QUILL_TL_WORLD_SET_ROWS(TL_WORLD_ROW) };
#pragma once

// The declarations below use both types only through pointers, so naming them is enough and
// neither the Lua headers nor the world's header is pulled in. lua_State has to be declared in the
// global namespace, as Lua itself declares it; inside tlworldlua it would be a different type, and
// the handlers would no longer match the state a binding passes. Code that expands the rows as in
// the example above also needs the full definition of TextLevel, because the lambda calls GetWorld
// on it.
struct lua_State;
class TextLevelWorld;

// The count in a row includes the property name, so it equals the highest Lua index the handler
// reads. "Room Door At" has 5: the name at 1, x, y and z at 2 to 4, and the door at 5. An extent
// reads nothing more and has 1. The usage text is never looked at by the handlers, so it and the
// count must be kept in step with them by hand. Each line but the last needs its closing backslash
// with nothing after it, and a // comment inside the list would swallow the rows that follow.
#define QUILL_TL_WORLD_GET_ROWS(ROW)                                                                                   \
    ROW("Map Lft Extent", 1, GetLftExtent, "-> int")                                                                   \
    ROW("Map Top Extent", 1, GetTopExtent, "-> int")                                                                   \
    ROW("Map Rgt Extent", 1, GetRgtExtent, "-> int")                                                                   \
    ROW("Map Bot Extent", 1, GetBotExtent, "-> int")                                                                   \
    ROW("Map ZLo Extent", 1, GetZLoExtent, "-> int")                                                                   \
    ROW("Map ZHi Extent", 1, GetZHiExtent, "-> int")                                                                   \
    ROW("Room Exists At", 4, RoomExistsAt, "x: int, y: int, z: int -> bool")                                           \
    ROW("Room Is Unenterable", 4, RoomIsUnenterable, "x: int, y: int, z: int -> bool")                                 \
    ROW("Room Is No See", 4, RoomIsNoSee, "x: int, y: int, z: int -> bool")                                            \
    ROW("Room Name At", 4, RoomNameAt, "x: int, y: int, z: int -> text")                                               \
    ROW("Room Identity At", 4, RoomIdentityAt, "x: int, y: int, z: int -> text")                                       \
    ROW("Room Connectivity At", 4, RoomConnectivityAt, "x: int, y: int, z: int -> text")                               \
    ROW("Room Openess At", 4, RoomOpenessAt, "x: int, y: int, z: int -> text")                                         \
    ROW("Room Audio At", 4, RoomAudioAt, "x: int, y: int, z: int -> text")                                             \
    ROW("Stranger Grouping At", 4, StrangerGroupingAt, "x: int, y: int, z: int -> text")                               \
    ROW("Room Door At", 5, RoomDoorAt, "x: int, y: int, z: int, door: int -> text")                                    \
    ROW("Room Animation At", 5, RoomAnimationAt, "x: int, y: int, z: int, animation: int -> text")                     \
    ROW("Pathnode Identity", 2, PathnodeIdentity, "patrol: int -> text")                                               \
    ROW("Pathnode Type", 2, PathnodeType, "patrol: int -> text")                                                       \
    ROW("Pathnode Position", 3, PathnodePosition, "patrol: int, node: int -> text")                                    \
    ROW("Location Type", 2, LocationType, "location: int -> text")                                                     \
    ROW("Location Room Name", 2, LocationRoomName, "location: int -> text")                                            \
    ROW("Vis Override At", 5, VisOverrideAt, "x: int, y: int, z: int, facing: int -> int")                             \
    ROW("Vis Down At", 4, VisDownAt, "x: int, y: int, z: int -> int")

// The same rule for counts holds here: the fade positions take twelve numbers plus the name, which
// makes 13, and an overlay takes nine values plus the name, which makes 10. The property name is
// the key scripts use, so even a change of spelling changes the script interface. Long usage texts
// are split into neighbouring literals that the compiler joins, as in "x " followed by "5:
// number", which becomes "x 5: number"; a space lost at such a seam shows up in the text.
#define QUILL_TL_WORLD_SET_ROWS(ROW)                                                                                   \
    ROW("Automap Tilset", 4, AutomapTileset, "path: text, tile w: int, tile h: int")                                   \
    ROW("Automap Fade Positions", 13, AutomapFadePositions,                                                            \
        "x 1: number, y 1: number, x 2: number, y 2: number, x 3: number, y 3: number, x 4: number, y 4: number, x "   \
        "5: number, y 5: number, x 6: number, y 6: number")                                                            \
    ROW("Automap Alarm Positions", 5, AutomapAlarmPositions, "x 1: number, y 1: number, x 2: number, y 2: number")     \
    ROW("Parse ALF", 3, ParseALF, "path: text, z: int")                                                                \
    ROW("Build Temporary World", 1, BuildTemporaryWorld, "-> nothing")                                                 \
    ROW("Register Animation", 7, RegisterAnimation,                                                                    \
        "name: text, ticks per frame: int, base column: int, base row: int, frame count: int, frames per row: int")    \
    ROW("Register Room", 5, RegisterRoom, "name: text, x: number, y: number, z: number")                               \
    ROW("Register Connection", 3, RegisterConnection, "name a: text, name b: text")                                    \
    ROW("Set Room Explored", 5, SetRoomExplored, "x: number, y: number, z: number, flag: bool")                        \
    ROW("Set Room Visible", 5, SetRoomVisible, "x: number, y: number, z: number, flag: bool")                          \
    ROW("Set Room Flags", 8, SetRoomFlags,                                                                             \
        "x: number, y: number, z: number, flag 1: bool, flag 2: bool, flag 3: bool, flag 4: bool")                     \
    ROW("Add Room Tile Layer", 8, AddRoomTileLayer,                                                                    \
        "x: number, y: number, z: number, column: int, row: int, type: int, flip: int")                                \
    ROW("Set Room Door State", 6, SetRoomDoorState, "x: number, y: number, z: number, south edge: bool, open: bool")   \
    ROW("Set Room Door Indicator", 7, SetRoomDoorIndicator,                                                            \
        "x: number, y: number, z: number, south edge: bool, column: int, row: int")                                    \
    ROW("Clear Room Flags", 4, ClearRoomFlags, "x: number, y: number, z: number")                                      \
    ROW("Register Entity Indicator", 8, RegisterEntityIndicator,                                                       \
        "x: number, y: number, z: number, name: text, column: int, row: int, kind: int")                               \
    ROW("Unregister Entity Indicator", 5, UnregisterEntityIndicator, "x: number, y: number, z: number, name: text")    \
    ROW("Unregister All Entity Indicators", 1, UnregisterAllEntityIndicators, "-> nothing")                            \
    ROW("Modify Entity Indicator", 8, ModifyEntityIndicator,                                                           \
        "x: number, y: number, z: number, name: text, column: int, row: int, kind: int")                               \
    ROW("Modify Entity Indicator Hosility", 7, ModifyEntityIndicatorHostility,                                         \
        "x: number, y: number, z: number, name: text, column: int, row: int")                                          \
    ROW("Move Entity Indicator", 8, MoveEntityIndicator,                                                               \
        "x: number, y: number, z: number, name: text, new x: number, new y: number, new z: number")                    \
    ROW("Finalize World", 1, FinalizeWorld, "-> nothing")                                                              \
    ROW("Purge Temp Data", 1, PurgeTempData, "-> nothing")                                                             \
    ROW("Reresolve Fades", 1, ReresolveFades, "-> nothing")                                                            \
    ROW("Register Animation To Room", 5, RegisterAnimationToRoom, "x: number, y: number, z: number, name: text")       \
    ROW("Set Rendering Z Level", 2, SetRenderingZLevel, "z: int")                                                      \
    ROW("Set Under Rendering Z Level", 3, SetUnderRenderingZLevel, "low: int, high: int")                              \
    ROW("Activate Overlays", 1, ActivateOverlays, "-> nothing")                                                        \
    ROW("Deactivate Overlays", 1, DeactivateOverlays, "-> nothing")                                                    \
    ROW("Clear Overlays", 1, ClearOverlays, "-> nothing")                                                              \
    ROW("Register Overlay", 10, RegisterOverlay,                                                                       \
        "name: text, image path: text, mode: int, x: number, y: number, speed x: number, speed y: number, wrap w: "    \
        "number, wrap h: number")                                                                                      \
    ROW("Modify Overlay", 3, ModifyOverlay, "name: text, image path: text")                                            \
    ROW("Register Map Layer", 4, RegisterMapLayer, "name: text, priority: int, image path: text")                      \
    ROW("Set Layer Visible", 3, SetLayerVisible, "name: text, visible: bool")                                          \
    ROW("Show Player Map", 1, ShowPlayerMap, "-> nothing")

namespace tlworldlua
{
// Turns a row into a prototype from its handler field alone and drops the name, count and usage.
// The first row becomes int GetLftExtent(lua_State* L, TextLevelWorld* world); with the semicolon
// supplied by the macro, which is why the two expansions need none. It is undefined again straight
// after use so that it does not leak into including files, while the two row lists stay defined
// because the row tables expand them.
#define QUILL_TL_WORLD_DECLARE(name, args, handler, usage) int handler(lua_State* L, TextLevelWorld* world);
// Expanding the lists inside the namespace is what lets a table name a handler as
// tlworldlua::handler. Declarations and tables come from the same rows, so a new row brings its
// own prototype but still needs a definition. If that is left out, the header compiles and the
// link fails once a table refers to the handler. A definition with other parameter types only adds
// an overload and ends in the same link error.
QUILL_TL_WORLD_GET_ROWS(QUILL_TL_WORLD_DECLARE)
QUILL_TL_WORLD_SET_ROWS(QUILL_TL_WORLD_DECLARE)
#undef QUILL_TL_WORLD_DECLARE
}
