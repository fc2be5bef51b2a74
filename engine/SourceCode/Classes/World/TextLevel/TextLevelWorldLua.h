// The `TL_GetProperty` and `TL_SetProperty` rows that reach the text level's
// world: the map builder's queries and steps, the automap's rooms, doors,
// indicators and fades, the tile animations, the overlays and the player
// map. Each handler takes the world the text level owns and reads its Lua
// arguments with the binding kit's readers; a null world answers as empty.
//
// The two lists below give every row as (property name, total argument
// count with the name, handler), for a family's row table:
//
//   #define TL_WORLD_ROW(name, args, handler) \
//       {name, args, [](lua_State* L, TextLevel* level) { return tlworldlua::handler(L, level->GetWorld()); }},
//   const luabind::Row<TextLevel> kSetRows[] = { ..., QUILL_TL_WORLD_SET_ROWS(TL_WORLD_ROW) };
#pragma once

struct lua_State;
class TextLevelWorld;

#define QUILL_TL_WORLD_GET_ROWS(ROW)                        \
    ROW("Map Lft Extent", 1, GetLftExtent)                  \
    ROW("Map Top Extent", 1, GetTopExtent)                  \
    ROW("Map Rgt Extent", 1, GetRgtExtent)                  \
    ROW("Map Bot Extent", 1, GetBotExtent)                  \
    ROW("Map ZLo Extent", 1, GetZLoExtent)                  \
    ROW("Map ZHi Extent", 1, GetZHiExtent)                  \
    ROW("Room Exists At", 4, RoomExistsAt)                  \
    ROW("Room Is Unenterable", 4, RoomIsUnenterable)        \
    ROW("Room Is No See", 4, RoomIsNoSee)                   \
    ROW("Room Name At", 4, RoomNameAt)                      \
    ROW("Room Identity At", 4, RoomIdentityAt)              \
    ROW("Room Connectivity At", 4, RoomConnectivityAt)      \
    ROW("Room Openess At", 4, RoomOpenessAt)                \
    ROW("Room Audio At", 4, RoomAudioAt)                    \
    ROW("Stranger Grouping At", 4, StrangerGroupingAt)      \
    ROW("Room Door At", 5, RoomDoorAt)                      \
    ROW("Room Animation At", 5, RoomAnimationAt)            \
    ROW("Pathnode Identity", 2, PathnodeIdentity)           \
    ROW("Pathnode Type", 2, PathnodeType)                   \
    ROW("Pathnode Position", 3, PathnodePosition)           \
    ROW("Location Type", 2, LocationType)                   \
    ROW("Location Room Name", 2, LocationRoomName)          \
    ROW("Vis Override At", 5, VisOverrideAt)                \
    ROW("Vis Down At", 4, VisDownAt)

#define QUILL_TL_WORLD_SET_ROWS(ROW)                                          \
    ROW("Automap Tilset", 4, AutomapTileset)                                  \
    ROW("Automap Fade Positions", 13, AutomapFadePositions)                   \
    ROW("Automap Alarm Positions", 5, AutomapAlarmPositions)                  \
    ROW("Parse ALF", 3, ParseALF)                                             \
    ROW("Build Temporary World", 1, BuildTemporaryWorld)                      \
    ROW("Register Animation", 7, RegisterAnimation)                           \
    ROW("Register Room", 5, RegisterRoom)                                     \
    ROW("Register Connection", 3, RegisterConnection)                         \
    ROW("Set Room Explored", 5, SetRoomExplored)                              \
    ROW("Set Room Visible", 5, SetRoomVisible)                                \
    ROW("Set Room Flags", 8, SetRoomFlags)                                    \
    ROW("Add Room Tile Layer", 8, AddRoomTileLayer)                           \
    ROW("Set Room Door State", 6, SetRoomDoorState)                           \
    ROW("Set Room Door Indicator", 7, SetRoomDoorIndicator)                   \
    ROW("Clear Room Flags", 4, ClearRoomFlags)                                \
    ROW("Register Entity Indicator", 8, RegisterEntityIndicator)              \
    ROW("Unregister Entity Indicator", 5, UnregisterEntityIndicator)          \
    ROW("Unregister All Entity Indicators", 1, UnregisterAllEntityIndicators) \
    ROW("Modify Entity Indicator", 8, ModifyEntityIndicator)                  \
    ROW("Modify Entity Indicator Hosility", 7, ModifyEntityIndicatorHostility) \
    ROW("Move Entity Indicator", 8, MoveEntityIndicator)                      \
    ROW("Finalize World", 1, FinalizeWorld)                                   \
    ROW("Purge Temp Data", 1, PurgeTempData)                                  \
    ROW("Reresolve Fades", 1, ReresolveFades)                                 \
    ROW("Register Animation To Room", 5, RegisterAnimationToRoom)             \
    ROW("Set Rendering Z Level", 2, SetRenderingZLevel)                       \
    ROW("Set Under Rendering Z Level", 3, SetUnderRenderingZLevel)            \
    ROW("Activate Overlays", 1, ActivateOverlays)                             \
    ROW("Deactivate Overlays", 1, DeactivateOverlays)                         \
    ROW("Clear Overlays", 1, ClearOverlays)                                   \
    ROW("Register Overlay", 10, RegisterOverlay)                              \
    ROW("Modify Overlay", 3, ModifyOverlay)                                   \
    ROW("Register Map Layer", 4, RegisterMapLayer)                            \
    ROW("Set Layer Visible", 3, SetLayerVisible)                              \
    ROW("Show Player Map", 1, ShowPlayerMap)

namespace tlworldlua
{
#define QUILL_TL_WORLD_DECLARE(name, args, handler) int handler(lua_State* L, TextLevelWorld* world);
QUILL_TL_WORLD_GET_ROWS(QUILL_TL_WORLD_DECLARE)
QUILL_TL_WORLD_SET_ROWS(QUILL_TL_WORLD_DECLARE)
#undef QUILL_TL_WORLD_DECLARE
}
