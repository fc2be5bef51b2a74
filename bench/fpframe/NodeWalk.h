// The walk a player of a first-person level feels: a VisualLevel built over
// a freedoom map the way a game's launch script builds one (a zone-node file,
// one room standing on each node, the player in the first), walked node to
// node by the engine's own ticks and frames. The third node carries arrivals
// from the second on to the fourth by a teleport, so the walk takes the
// jump and the walk on by itself. Each frame is one logic tick (the node
// movement, the arrivals, the turn system's room moves) and one render of
// the whole screen, ended in glFinish. QUILL_NODEWALK_TRACE=1 prints a line
// a frame: "trace", its index, wall ms, tick ms, the process's CPU ms, the
// item lists the view called and the node the eye stands on.
#pragma once

#include "EngineHarness.h"
#include "FreedoomWad.h"

#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/WADFile/WADFile.h"
#include "Classes/World/WADFile/WadStructures.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "Managers/External/LuaManager.h"

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace nodewalk
{
// The process's CPU milliseconds so far, every thread.
inline double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// A place of a map: where (map units), the floor under it, and which of
// the spread it is (-1: the player's start).
struct Place
{
    float x, y, floor;
    int index;
};

struct Figures
{
    int frames = 0, arrivals = 0, teleports = 0;
    double first = 0.0, longest = 0.0;
    // The longest frame's tick and render (with its finish) apart, the
    // process's CPU in it (every thread, the software GL's among them) and
    // the item lists its view called of the map's.
    double longestTick = 0.0, longestRender = 0.0, longestCpu = 0.0;
    int longestItems = 0, items = 0;
    // On a loaded machine a frame's wall time holds the waits for a core:
    // the frame of the most CPU after the first and how many took over 100 ms
    // of it.
    double mostCpu = 0.0;
    int mostCpuFrame = -1, overCpu = 0;
    int longestFrame = -1;
    std::vector<std::pair<int, double>> slow;
    std::string why;
};

// Places of the map at the level slot (0 the first): the player's start,
// then the centres of the floor polygons i x polygons / spread, for i from
// first to spread - 1 (a polygon without points left out). Empty when the
// file does not load.
inline std::vector<Place> MapPlaces(const std::string& wad, int slot, int first, int spread)
{
    std::vector<Place> places;
    WADFile level;
    QuietStderr quiet;
    level.Clear(false);
    if(!level.ParseFile(wad.c_str())) return places;
    level.BeginLevel(slot);
    Place start{0, 0, 0, -1};
    for(int i = 0; i < level.GetWorldSpritesTotal(); i++)
        if(level.GetWorldSprites()[i].type == 1)
            start = {level.GetWorldSprites()[i].x, level.GetWorldSprites()[i].y, 0.0f, -1};
    start.floor = level.GetHeightAtPoint(start.x, start.y);
    places.push_back(start);
    const int polygons = level.GetFloorPolysTotal();
    for(int i = first; i < spread && polygons > 0; i++)
    {
        const WAD_FloorPoly& polygon = level.GetFloorPolys()[(i * polygons) / spread];
        if(!polygon.vertices || polygon.verticesTotal < 1) continue;
        float x = 0.0f, y = 0.0f;
        for(int k = 0; k < polygon.verticesTotal; k++) x += polygon.vertices[k].x, y += polygon.vertices[k].y;
        places.push_back(
            {x / polygon.verticesTotal, y / polygon.verticesTotal, static_cast<float>(polygon.heightFloor), i});
    }
    return places;
}

// The zone-node file of the places: node n+1 at place n (node y is the map's
// -y), facing the nodes before and after it; node 3 teleports arrivals from
// node 2 on to node 4.
inline bool WriteNodes(const std::vector<Place>& places, const std::string& path)
{
    ZoneEditor nodes;
    const int count = static_cast<int>(places.size());
    for(int i = 0; i < count; i++)
    {
        auto* node = new ZoneNode();
        node->SetName(("Walk" + std::to_string(i + 1)).c_str());
        node->SetUniqueID(static_cast<uint32_t>(i + 1));
        node->SetPosition(places[i].x, -places[i].y, places[i].floor + 48.0f);
        for(int other : {i + 1, i - 1})
        {
            if(other < 0 || other >= count) continue;
            const float a = std::atan2(places[other].y - places[i].y, places[other].x - places[i].x);
            float heading = 270.0f - a * 57.29578f;
            while(heading >= 360.0f) heading -= 360.0f;
            node->AddFacing(90.0f, 0.0f, heading);
            node->SetFacingConnection(node->GetFacingsTotal() - 1, static_cast<uint32_t>(other + 1));
        }
        if(i == 2 && count > 3)
        {
            node->AddAutoTransition(2, 4);
            node->ToggleTeleportCase();
        }
        nodes.AppendNode(node);
    }
    AmberAutoBuffer buffer;
    if(!nodes.WriteToBuffer(&buffer)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(buffer.GetRawData()), buffer.GetCursor());
    return static_cast<bool>(out);
}

// The level built by a launch script (as a game builds one) in the booted
// engine, then walked from node 1 to node 5.
inline Figures Walk(quilltest::EngineHarness& engine, const std::string& wad)
{
    using Clock = std::chrono::steady_clock;
    Figures figures;
    // The player's start and four floor polygons spread over the first map.
    const std::vector<Place> places = MapPlaces(wad, 0, 1, 5);
    if(places.size() < 5)
    {
        figures.why = "the map has too few places for five nodes";
        return figures;
    }
    const std::string nodesPath = engine.Dir() + "/walk.nodes", scriptPath = engine.Dir() + "/walk.lua";
    if(!WriteNodes(places, nodesPath))
    {
        figures.why = "the node file could not be written";
        return figures;
    }
    {
        std::ofstream script(scriptPath);
        script << "VL_BeginLevelConstruction('" << wad << "')\n"
               << "VL_SetProperty('Node Data Path', '" << nodesPath << "')\n"
               << "VL_SetProperty('Load Nodes Now')\n";
        for(size_t i = 0; i < places.size(); i++)
            script << "VL_AddRoom('Walk Room " << i + 1 << "') VR_SetProperty('Position Node', 'Walk" << i + 1
                   << "') DL_PopActiveObject()\n";
        script << "VL_FinishConstruction()\n"
               << "Actor_Spawn('Walker') Actor_SetProperty('CurrentRoom', 'Walk Room 1')\n"
               << "Actor_SetProperty('PlayerControlled', true) DL_PopActiveObject()\n"
               << "if(MapM_PushMenuStackHead ~= nil) then MapM_PushMenuStackHead() FlexMenu_FlagClose() "
                  "DL_PopActiveObject() end\n";
    }
    {
        QuietStderr quiet;
        LuaManager::Fetch()->ExecuteLuaFile(scriptPath.c_str());
        // The title menu closes and the first tick places the eye.
        engine.Tick(5);
    }
    VisualLevel* level = VisualLevel::Fetch();
    if(!level || !level->GetWADFile() || level->IsPlacementPending())
    {
        figures.why = "the level did not open on its nodes";
        return figures;
    }

    // One frame: a tick (walking on to the next node when the eye stands
    // still) and a render, finished.
    uint32_t node = level->GetCurrentNodeID();
    const int limit = 2000;
    while(figures.frames < limit)
    {
        if(!level->IsMoving() && !level->IsTeleporting())
        {
            if(level->GetCurrentNodeID() >= places.size()) break;
            level->StartMovementTo(level->GetCurrentNodeID() + 1);
        }
        const double cpu = ProcessCpuMs();
        const Clock::time_point t = Clock::now();
        Clock::time_point ticked = t;
        {
            QuietStderr quiet;
            engine.Tick(1);
            ticked = Clock::now();
            engine.Render();
            glFinish();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        const double tickMs = std::chrono::duration<double, std::milli>(ticked - t).count();
        const double cpuMs = ProcessCpuMs() - cpu;
        if(VisualLevel::Fetch() != level)
        {
            figures.why = "the level closed during the walk";
            return figures;
        }
        if(figures.frames == 0) figures.first = ms;
        else
        {
            if(ms > figures.longest)
            {
                figures.longest = ms, figures.longestFrame = figures.frames;
                figures.longestTick = tickMs, figures.longestRender = ms - tickMs, figures.longestCpu = cpuMs;
                figures.longestItems = level->GetWADFile()->GetDrawItemsCalled();
            }
            if(ms > 100.0) figures.slow.push_back({figures.frames, ms});
            if(cpuMs > figures.mostCpu) figures.mostCpu = cpuMs, figures.mostCpuFrame = figures.frames;
            if(cpuMs > 100.0) figures.overCpu++;
            if(getenv("QUILL_NODEWALK_TRACE"))
                fprintf(stdout, "trace %d %.1f %.2f %.1f %d %u\n", figures.frames, ms, tickMs, cpuMs,
                        level->GetWADFile()->GetDrawItemsCalled(), level->GetCurrentNodeID());
        }
        figures.frames++;
        const uint32_t now = level->GetCurrentNodeID();
        if(now != node)
        {
            figures.arrivals++;
            if(now > node + 1) figures.teleports++;
            node = now;
        }
    }
    figures.items = level->GetWADFile()->GetDrawItemsTotal();
    if(level->GetCurrentNodeID() != places.size()) figures.why = "the walk did not reach the last node";
    return figures;
}
}
