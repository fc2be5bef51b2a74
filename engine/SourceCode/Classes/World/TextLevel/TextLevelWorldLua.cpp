/*
 * Each handler turns one script call into one call on the text level's world, or on the map
 * builder, overlays or player map reached through it. Lua index 1 holds the property name, so a
 * handler's own arguments start at index 2. Queries go through the builder and push one value,
 * which becomes a zero, false or a fixed text when there is no world or builder. Setters return no
 * values and quietly do nothing in that case. Handlers keep no state of their own, but the text
 * queries share the builder's single string buffer.
 */
#include "Classes/World/TextLevel/TextLevelWorldLua.h"

#include "Classes/World/TextLevel/TextLevelMapBuilder.h"
#include "Classes/World/TextLevel/TextLevelOverlays.h"
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Managers/External/LuaBind.h"

#include <lua.hpp>

#include <cstdint>
#include <utility>

using luaargs::ToBool;
using luaargs::ToFloat;
using luaargs::ToInt;
using luaargs::ToText;
using luabind::PushBool;
using luabind::PushInt;

namespace
{
// Folds a missing world and a missing builder into one null, so callers need a single check for
// both.
TextLevelMapBuilder* Builder(TextLevelWorld* world) { return world ? world->GetBuilder() : nullptr; }

// An extent, or 0 without a builder.
template <int (TextLevelMapBuilder::*Get)() const>
int Extent(lua_State* L, TextLevelWorld* world)
{
    // The getter is a template argument, so each extent handler is its own instantiation and no
    // member pointer is passed at run time.
    TextLevelMapBuilder* b = Builder(world);
    return PushInt(L, b ? (b->*Get)() : 0);
}

// A text query: the builder fills its buffer from the whole-number
// arguments from 2 on, one for each of the filler's; without a builder, the
// empty answer.
template <typename... Ints, size_t... I>
void FillFromArguments(lua_State* L, TextLevelMapBuilder* b, void (TextLevelMapBuilder::*fill)(Ints...),
                       std::index_sequence<I...>)
{
    (b->*fill)(ToInt(L, static_cast<int>(2 + I))...);
}
// The integer types are deduced from the filler's signature, which therefore decides how many Lua
// arguments are read. A filler with three ints gets indices 2, 3 and 4, and one with four also
// gets 5. Adding a parameter to a filler makes its handler read one more argument without any edit
// here, so the argument count in the header's row has to grow with it.
template <typename... Ints>
int BuilderText(lua_State* L, TextLevelWorld* world, void (TextLevelMapBuilder::*fill)(Ints...), const char* empty)
{
    TextLevelMapBuilder* b = Builder(world);
    // The fill has to come before the buffer is read below, because the buffer holds whatever the
    // previous query left in it.
    if(b) FillFromArguments(L, b, fill, std::index_sequence_for<Ints...>());
    // Lua makes its own copy of the string, so the next query may overwrite the builder's buffer
    // without changing a value a script already holds.
    lua_pushstring(L, b ? b->GetBuilderStringBuffer() : empty);
    return 1;
}
} // namespace

namespace tlworldlua
{
// ---- Getters ----------------------------------------------------------------------------------------
int GetLftExtent(lua_State* L, TextLevelWorld* w) { return Extent<&TextLevelMapBuilder::GetLftExtent>(L, w); }
int GetTopExtent(lua_State* L, TextLevelWorld* w) { return Extent<&TextLevelMapBuilder::GetTopExtent>(L, w); }
int GetRgtExtent(lua_State* L, TextLevelWorld* w) { return Extent<&TextLevelMapBuilder::GetRgtExtent>(L, w); }
int GetBotExtent(lua_State* L, TextLevelWorld* w) { return Extent<&TextLevelMapBuilder::GetBotExtent>(L, w); }
int GetZLoExtent(lua_State* L, TextLevelWorld* w) { return Extent<&TextLevelMapBuilder::GetZLoExtent>(L, w); }
int GetZHiExtent(lua_State* L, TextLevelWorld* w) { return Extent<&TextLevelMapBuilder::GetZHiExtent>(L, w); }

// Without a builder the && stops before any argument is read, and the script gets false. The two
// room tests that follow work the same way.
int RoomExistsAt(lua_State* L, TextLevelWorld* w)
{
    TextLevelMapBuilder* b = Builder(w);
    return PushBool(L, b && b->DoesBuilderRoomExist(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)));
}
int RoomIsUnenterable(lua_State* L, TextLevelWorld* w)
{
    TextLevelMapBuilder* b = Builder(w);
    return PushBool(L, b && b->IsBuilderRoomUnenterable(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)));
}
int RoomIsNoSee(lua_State* L, TextLevelWorld* w)
{
    TextLevelMapBuilder* b = Builder(w);
    return PushBool(L, b && b->IsBuilderRoomNoSee(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)));
}
// The fallback is an empty string here, while the handlers from RoomAudioAt on use the text
// "Null". Both are Lua strings and so count as true in a condition; scripts must compare the text
// rather than test for nil.
int RoomNameAt(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderRoomName, "");
}
int RoomIdentityAt(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderRoomIdentity, "");
}
int RoomConnectivityAt(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderRoomConnectivity, "");
}
int RoomOpenessAt(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderRoomOpenEdges, "");
}
// From here on a missing builder is reported as the four-letter text "Null", not as Lua's nil.
int RoomAudioAt(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderRoomAudio, "Null");
}
int StrangerGroupingAt(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderRoomStrangerGroup, "Null");
}
int RoomDoorAt(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderRoomDoor, "Null");
}
int RoomAnimationAt(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderRoomAnimation, "Null");
}
int PathnodeIdentity(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderPatrolIdentity, "Null");
}
int PathnodeType(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderPatrolEnemyType, "Null");
}
// The filler takes two whole numbers, so Lua index 2 picks the patrol and index 3 the node within
// it.
int PathnodePosition(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderPatrolLocation, "Null");
}
int LocationType(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderLocationName, "Null");
}
int LocationRoomName(lua_State* L, TextLevelWorld* w)
{
    return BuilderText(L, w, &TextLevelMapBuilder::PopulateBuilderLocationRoom, "Null");
}
// Reads a facing at index 5 after the three coordinates, and pushes the builder's number directly,
// without the string buffer.
int VisOverrideAt(lua_State* L, TextLevelWorld* w)
{
    TextLevelMapBuilder* b = Builder(w);
    return PushInt(L, b ? b->GetBuilderVisOverrideAt(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5)) : 0);
}
int VisDownAt(lua_State* L, TextLevelWorld* w)
{
    TextLevelMapBuilder* b = Builder(w);
    return PushInt(L, b ? b->GetBuilderVisDown(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)) : 0);
}

// ---- Setters ----------------------------------------------------------------------------------------
int AutomapTileset(lua_State* L, TextLevelWorld* w)
{
    // The tile size is read as whole numbers and widened to float only for the call. Returning 0,
    // here and in the other setters, tells Lua that no results were pushed.
    if(w) w->SetAutomapTileset(ToText(L, 2), static_cast<float>(ToInt(L, 3)), static_cast<float>(ToInt(L, 4)));
    return 0;
}
int AutomapFadePositions(lua_State* L, TextLevelWorld* w)
{
    // Twelve numbers from Lua indices 2 to 13 form six x, y pairs: pairs[0] and pairs[1] are the
    // first pair, pairs[10] and pairs[11] the last. The array lives on the stack for this call
    // only, so the world must copy whatever it wants to keep.
    float pairs[12];
    for(int i = 0; i < 12; i++) pairs[i] = ToFloat(L, 2 + i);
    if(w) w->SetTilesetFadePositions(pairs);
    return 0;
}
int AutomapAlarmPositions(lua_State* L, TextLevelWorld* w)
{
    // Two x, y pairs from Lua indices 2 to 5, laid out like the fade positions and just as
    // short-lived.
    float pairs[4];
    for(int i = 0; i < 4; i++) pairs[i] = ToFloat(L, 2 + i);
    if(w) w->SetTilesetAlarmPositions(pairs);
    return 0;
}
int ParseALF(lua_State* L, TextLevelWorld* w)
{
    if(Builder(w)) Builder(w)->ParseALFFile(ToText(L, 2), ToInt(L, 3));
    return 0;
}
// The Lua state is left unnamed because the step takes no arguments beyond the property name.
int BuildTemporaryWorld(lua_State*, TextLevelWorld* w)
{
    if(Builder(w)) Builder(w)->AssembleBuilderWorld();
    return 0;
}
int RegisterAnimation(lua_State* L, TextLevelWorld* w)
{
    if(w) w->RegisterAnimation(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), ToInt(L, 7));
    return 0;
}
int RegisterRoom(lua_State* L, TextLevelWorld* w)
{
    if(w) w->RegisterAutomapRoom(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5));
    return 0;
}
int RegisterConnection(lua_State* L, TextLevelWorld* w)
{
    if(w) w->RegisterRoomConnection(ToText(L, 2), ToText(L, 3));
    return 0;
}
// Room coordinates are passed on as floats here and in the other room setters, whereas the
// builder's queries take them as whole numbers.
int SetRoomExplored(lua_State* L, TextLevelWorld* w)
{
    if(w) w->SetRoomExplored(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToBool(L, 5));
    return 0;
}
int SetRoomVisible(lua_State* L, TextLevelWorld* w)
{
    if(w) w->SetRoomVisible(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToBool(L, 5));
    return 0;
}
int SetRoomFlags(lua_State* L, TextLevelWorld* w)
{
    if(w)
        w->SetRoomFlags(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToBool(L, 5), ToBool(L, 6), ToBool(L, 7),
                        ToBool(L, 8));
    return 0;
}
int AddRoomTileLayer(lua_State* L, TextLevelWorld* w)
{
    // The flip value is narrowed to eight bits, so only its low byte arrives: 20 stays 20, but 256
    // becomes 0. The flip bits the renderer tests, 1 to 16, all fit.
    if(w)
        w->AddRoomTilemapLayer(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToInt(L, 5), ToInt(L, 6), ToInt(L, 7),
                               static_cast<uint8_t>(ToInt(L, 8)));
    return 0;
}
int SetRoomDoorState(lua_State* L, TextLevelWorld* w)
{
    if(w) w->SetDoorState(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToBool(L, 5), ToBool(L, 6));
    return 0;
}
int SetRoomDoorIndicator(lua_State* L, TextLevelWorld* w)
{
    if(w) w->SetDoorIndicator(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToBool(L, 5), ToInt(L, 6), ToInt(L, 7));
    return 0;
}
int ClearRoomFlags(lua_State* L, TextLevelWorld* w)
{
    if(w) w->ClearRoomFlags(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4));
    return 0;
}
int RegisterEntityIndicator(lua_State* L, TextLevelWorld* w)
{
    if(w)
        w->RegisterTilemapIndicator(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5), ToInt(L, 6), ToInt(L, 7),
                                    ToInt(L, 8));
    return 0;
}
int UnregisterEntityIndicator(lua_State* L, TextLevelWorld* w)
{
    if(w) w->UnregisterTilemapIndicator(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5));
    return 0;
}
int UnregisterAllEntityIndicators(lua_State*, TextLevelWorld* w)
{
    if(w) w->UnregisterAllTilemapIndicators();
    return 0;
}
int ModifyEntityIndicator(lua_State* L, TextLevelWorld* w)
{
    if(w)
        w->ModifyTilemapIndicator(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5), ToInt(L, 6), ToInt(L, 7),
                                  ToInt(L, 8));
    return 0;
}
int ModifyEntityIndicatorHostility(lua_State* L, TextLevelWorld* w)
{
    if(w)
        w->ModifyTilemapIndicatorHostility(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5), ToInt(L, 6),
                                           ToInt(L, 7));
    return 0;
}
// Indices 2 to 4 give the position the indicator is filed under, 5 its name, and 6 to 8 the new
// position. Swapping the two triples would still compile, since all six are floats.
int MoveEntityIndicator(lua_State* L, TextLevelWorld* w)
{
    if(w)
        w->MoveTilemapIndicator(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5), ToFloat(L, 6), ToFloat(L, 7),
                                ToFloat(L, 8));
    return 0;
}
int FinalizeWorld(lua_State*, TextLevelWorld* w)
{
    if(w) w->FinalizeWorld();
    return 0;
}
// This works on the builder, unlike FinalizeWorld above, which works on the world.
int PurgeTempData(lua_State*, TextLevelWorld* w)
{
    if(Builder(w)) Builder(w)->CleanUpTempStructures();
    return 0;
}
int ReresolveFades(lua_State*, TextLevelWorld* w)
{
    if(w) w->RecomputeFadeVisibility();
    return 0;
}
int RegisterAnimationToRoom(lua_State* L, TextLevelWorld* w)
{
    if(w) w->RegisterAnimationToRoom(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5));
    return 0;
}
int SetRenderingZLevel(lua_State* L, TextLevelWorld* w)
{
    if(w) w->SetRenderingZ(ToInt(L, 2));
    return 0;
}
int SetUnderRenderingZLevel(lua_State* L, TextLevelWorld* w)
{
    if(w) w->SetUnderRenderingZ(ToInt(L, 2), ToInt(L, 3));
    return 0;
}
int ActivateOverlays(lua_State*, TextLevelWorld* w)
{
    if(w) w->GetOverlays()->ActivateOverlayMode();
    return 0;
}
int DeactivateOverlays(lua_State*, TextLevelWorld* w)
{
    if(w) w->GetOverlays()->DeactivateOverlayMode();
    return 0;
}
int ClearOverlays(lua_State*, TextLevelWorld* w)
{
    if(w) w->GetOverlays()->ClearOverlays();
    return 0;
}
int RegisterOverlay(lua_State* L, TextLevelWorld* w)
{
    // Nine arguments from index 2 to 10; the last six are position, speed and wrap size, each as
    // an x and y pair. The renderer divides by the wrap size for overlay modes other than 0, so
    // those modes need it to be nonzero.
    if(w)
        w->GetOverlays()->RegisterOverlay(ToText(L, 2), ToText(L, 3), ToInt(L, 4), ToFloat(L, 5), ToFloat(L, 6),
                                          ToFloat(L, 7), ToFloat(L, 8), ToFloat(L, 9), ToFloat(L, 10));
    return 0;
}
int ModifyOverlay(lua_State* L, TextLevelWorld* w)
{
    if(w) w->GetOverlays()->ModifyOverlay(ToText(L, 2), ToText(L, 3));
    return 0;
}
int RegisterMapLayer(lua_State* L, TextLevelWorld* w)
{
    // The priority sits between the two texts, so index 3 is a number and index 4 the image path.
    if(w) w->GetPlayerMap()->RegisterPlayerMapLayer(ToText(L, 2), ToInt(L, 3), ToText(L, 4));
    return 0;
}
int SetLayerVisible(lua_State* L, TextLevelWorld* w)
{
    if(w) w->GetPlayerMap()->SetPlayerMapLayerVisible(ToText(L, 2), ToBool(L, 3));
    return 0;
}
int ShowPlayerMap(lua_State*, TextLevelWorld* w)
{
    if(w) w->GetPlayerMap()->ActivatePlayerMap();
    return 0;
}
}
