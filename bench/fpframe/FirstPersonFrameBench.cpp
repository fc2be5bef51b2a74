// First-person frames on freedoom2's MAP02 (a real map nobody here wrote),
// drawn the way a first-person level draws its world under the default
// profile (the display list), on the booted sample: the eye standing at the
// player's start, and walking (60 frames, the eye moving across the map's
// floor polygons and turning). Each is drawn twice in the same run: calling
// only the items the view's frustum holds, and replaying the whole map's list
// (the drawing the cost followed the map's size with), so the ratio holds on
// any GL; beside them a cleared frame with nothing drawn, the floor. Each
// frame ends in glFinish. Prints the first frame (the lists compiled) apart.
// Then, on MAP02, MAP12, MAP15 and MAP24, the CPU per frame of the whole
// process standing and walking beside a source port's on the same map
// (PortPeer.h): both programs play the same demo (DemoWalk.h: 1,400 tics
// standing at the player's start, and a five-place walk out and back), draw
// a 1366x768 window from the same place with the same field of view and
// swap every frame; the median of three runs each, and the longest frame of
// the walk. Skipped when the WAD is not at hand; reported, never failing.
#include "EngineHarness.h"

#include "DemoWalk.h"
#include "FrameCapture.h"
#include "FreedoomWad.h"
#include "NodeWalk.h"
#include "PortPeer.h"

#include "Classes/World/WADFile/WADFile.h"
#include "Classes/World/WADFile/WadStructures.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <ctime>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

struct Eye
{
    float x, y, z, heading;
};

// The port draws the map's pixels 1.2 times as tall as wide (the classic
// 320x200 picture shown at 4:3): at the same width its view spans less
// height. The frames beside it are drawn so.
constexpr float cxPortStretch = 1.2f;

// The level's projection and camera: level point (x, y, z) at eye height,
// looking level along the heading; stretch makes the view that much taller
// at the same width. The frame ends in glFinish, or with swap in the
// window's swap.
void DrawFrom(WADFile& level, const Eye& eye, bool swap = false, float stretch = 1.0f)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = 1366.0f / 768.0f;
    glFrustum(-0.1 * 0.75 * aspect, 0.1 * 0.75 * aspect, 0.075 / stretch, -0.075 / stretch, 0.1, 4000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(0.05f, 0.05f, 0.05f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(eye.heading, 0.0f, 0.0f, 1.0f);
    glTranslatef(-eye.x, -eye.y, -(eye.z + 41.0f));
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    level.Render();
    glDisable(GL_DEPTH_TEST);
    if(swap) DisplayManager::Fetch()->SwapBuffers();
    else glFinish();
}

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The process's CPU seconds so far, every thread (the software GL's among
// them), as the peer's figure counts them.
double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// This thread's CPU ms so far: the engine's own drawing, without the
// software GL's threads.
double MainThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Run
{
    double first = 0.0, standing = 0.0, walking = 0.0, longest = 0.0;
    double cpuStanding = 0.0, cpuWalking = 0.0;
    int items = 0, calledStanding = 0;
};

Run Measure(const std::string& wad, bool culled, const std::vector<Eye>& walk)
{
    WADFile::xDrawWhatTheViewHolds = culled ? 1 : 0;
    auto level = std::make_unique<WADFile>();
    {
        QuietStderr quiet;
        level->Clear(false);
        level->ParseFile(wad.c_str());
        level->BeginLevel(1);
    }
    Run run;
    const Eye start = walk.front();
    Clock::time_point t = Clock::now();
    DrawFrom(*level, start);
    run.first = Ms(t);
    std::vector<double> standing, walking;
    double cpu = CpuMs();
    for(int i = 0; i < 30; i++)
    {
        t = Clock::now();
        DrawFrom(*level, start);
        standing.push_back(Ms(t));
    }
    run.cpuStanding = (CpuMs() - cpu) / 30.0;
    run.items = level->GetDrawItemsTotal();
    run.calledStanding = level->GetDrawItemsCalled();
    cpu = CpuMs();
    for(const Eye& eye : walk)
    {
        t = Clock::now();
        DrawFrom(*level, eye);
        walking.push_back(Ms(t));
        run.longest = std::max(run.longest, walking.back());
    }
    run.cpuWalking = (CpuMs() - cpu) / static_cast<double>(walk.size());
    run.standing = Median(standing);
    run.walking = Median(walking);
    level.reset();
    WADFile::xDrawWhatTheViewHolds = 1;
    return run;
}
}

// A walk over five nodes, the way a first-person level walks between its
// zone nodes: from each node the eye turns to face the next (12 frames) and
// walks to it (36 frames), the level opened afresh so its first frame counts.
struct Walk
{
    double first = 0.0, longest = 0.0;
    std::vector<std::pair<int, double>> slow;
    int frames = 0;
};

Walk WalkNodes(const std::string& wad, const std::vector<Eye>& nodes)
{
    Walk walk;
    if(nodes.size() < 2) return walk;
    auto level = std::make_unique<WADFile>();
    {
        QuietStderr quiet;
        level->Clear(false);
        level->ParseFile(wad.c_str());
        level->BeginLevel(1);
    }
    auto frame = [&](const Eye& eye) {
        const Clock::time_point t = Clock::now();
        DrawFrom(*level, eye);
        const double ms = Ms(t);
        if(walk.frames == 0) walk.first = ms;
        else
        {
            walk.longest = std::max(walk.longest, ms);
            if(ms > 100.0) walk.slow.push_back({walk.frames, ms});
        }
        walk.frames++;
    };
    Eye eye = nodes.front();
    for(size_t n = 1; n < nodes.size(); n++)
    {
        const Eye& to = nodes[n];
        const float heading = atan2f(to.x - eye.x, to.y - eye.y) * 57.29578f;
        float turn = fmodf(heading - eye.heading + 540.0f, 360.0f) - 180.0f;
        const Eye from = eye;
        for(int i = 1; i <= 12; i++)
        {
            eye.heading = from.heading + turn * static_cast<float>(i) / 12.0f;
            frame(eye);
        }
        for(int i = 1; i <= 36; i++)
        {
            const float t = static_cast<float>(i) / 36.0f;
            eye.x = from.x + (to.x - from.x) * t;
            eye.y = from.y + (to.y - from.y) * t;
            eye.z = from.z + (to.z - from.z) * t;
            frame(eye);
        }
    }
    level.reset();
    return walk;
}

// The walk through a first-person level's own nodes: its ticks (movement,
// arrivals, the teleport) and whole-screen frames.
void PrintNodeWalk(quilltest::EngineHarness& engine, const std::string& wad)
{
    const nodewalk::Figures nodes5 = nodewalk::Walk(engine, wad);
    if(!nodes5.why.empty()) printf("(the node walk through the level: %s)\n", nodes5.why.c_str());
    if(nodes5.frames > 0)
    {
        printf("first-person MAP01 five-node walk through the level: %d frames, %d arrivals (%d by teleport), first "
               "%.1f ms, longest after the first %.1f ms (frame %d: tick %.1f ms, render %.1f ms, CPU %.1f ms, %d of "
               "%d item "
               "lists called), %d over 100 ms%s",
               nodes5.frames, nodes5.arrivals, nodes5.teleports, nodes5.first, nodes5.longest, nodes5.longestFrame,
               nodes5.longestTick, nodes5.longestRender, nodes5.longestCpu, nodes5.longestItems, nodes5.items,
               static_cast<int>(nodes5.slow.size()), nodes5.slow.empty() ? "" : ":");
        for(const auto& [index, ms] : nodes5.slow) printf(" frame %d %.0f ms", index, ms);
        printf(" (target: none over 100 ms after the first)\n");
        printf("first-person MAP01 five-node walk through the level, CPU: most after the first %.1f ms (frame %d), %d "
               "frames over 100 ms of CPU\n",
               nodes5.mostCpu, nodes5.mostCpuFrame, nodes5.overCpu);
    }
    fflush(stdout);
}

std::unique_ptr<WADFile> OpenMap(const std::string& wad, int map)
{
    auto level = std::make_unique<WADFile>();
    QuietStderr quiet;
    level->Clear(false);
    level->ParseFile(wad.c_str());
    level->BeginLevel(map - 1);
    return level;
}

// The eye of a demo's pose: the map's y runs the other way in the level, and
// a heading of 0 looks along the map's y.
Eye EyeAt(const demowalk::Pose& pose)
{
    return {static_cast<float>(pose.x), static_cast<float>(-pose.y), static_cast<float>(pose.z),
            static_cast<float>(pose.angle - 90.0)};
}

// What the drawing did in one frame, for QUILL_FPFRAME_LOG.

struct FrameNote
{
    int called = 0, inFrustum = 0;
    const char* unanswered = nullptr;
};

FrameNote NoteOf(const WADFile& level)
{
    return {level.GetDrawItemsCalled(), level.GetDrawItemsInFrustum(), level.GetSightUnanswered()};
}

// QUILL_FPFRAME_LOG=DIR: each frame of a demo's first run, a line each in
// DIR/MAPnn-standing.txt or -walking.txt: frame, CPU ms, wall ms, main thread CPU ms, the eye (x, y, z,
// heading), lists called and in the frustum, and why the eye's search did
// not answer.
void LogFrames(int map, const char* what, const demowalk::Demo& demo, const std::vector<portpeer::Stamp>& stamps,
               const std::vector<FrameNote>& notes)
{
    const char* dir = getenv("QUILL_FPFRAME_LOG");
    if(!dir || stamps.size() != notes.size() || stamps.size() != demo.poses.size()) return;
    char name[32];
    snprintf(name, sizeof name, "/MAP%02d-%s.txt", map, what);
    FILE* file = fopen((std::string(dir) + name).c_str(), "w");
    if(!file) return;
    for(size_t i = 1; i < stamps.size(); i++)
    {
        const Eye eye = EyeAt(demo.poses[i]);
        fprintf(file, "%zu %.2f %.2f %.2f %.0f %.0f %.0f %.0f %d %d %s\n", i, stamps[i].cpuMs - stamps[i - 1].cpuMs,
                stamps[i].wallMs - stamps[i - 1].wallMs, stamps[i].mainMs - stamps[i - 1].mainMs, eye.x, eye.y, eye.z,
                eye.heading, notes[i].called, notes[i].inFrustum, notes[i].unanswered ? notes[i].unanswered : "-");
    }
    fclose(file);
}

// Our frames along a demo's poses, each drawn as DrawFrom draws and
// swapped: the figures after the same skipped frames as the port's (the
// median of three runs on one opened level).
portpeer::Figures OursAlong(int map, const std::string& wad, const demowalk::Demo& demo, const char* what)
{
    std::unique_ptr<WADFile> level = OpenMap(wad, map);
    std::vector<portpeer::Figures> runs;
    std::vector<portpeer::Stamp> stamps;
    std::vector<FrameNote> logged;
    for(int run = 0; run < 3; run++)
    {
        stamps.clear();
        const Clock::time_point start = Clock::now();
        for(const demowalk::Pose& pose : demo.poses)
        {
            DrawFrom(*level, EyeAt(pose), true, cxPortStretch);
            stamps.push_back({CpuMs(), Ms(start), MainThreadMs()});
            if(run == 0) logged.push_back(NoteOf(*level));
        }
        runs.push_back(portpeer::FromStamps(stamps, portpeer::cxSkipFrames - 1));
        if(run == 0) LogFrames(map, what, demo, stamps, logged);
    }
    return portpeer::Median(runs);
}

// Standing and walking on one map, ours beside the port's.
void CompareWithPort(const std::string& wad, int map)
{
    char name[8];
    snprintf(name, sizeof name, "MAP%02d", map);
    const demowalk::Map layout = demowalk::LoadMap(wad, name);
    if(!layout.why.empty())
    {
        printf("(first-person %s beside the port: %s)\n", name, layout.why.c_str());
        return;
    }
    // QUILL_FPFRAME_TICS=N: shorter demos, for a profiler's run.
    const int tics = getenv("QUILL_FPFRAME_TICS") && atoi(getenv("QUILL_FPFRAME_TICS")) > 0
                         ? atoi(getenv("QUILL_FPFRAME_TICS"))
                         : 1400;
    const demowalk::Demo standing = demowalk::Standing(layout, tics);
    const demowalk::Demo walking = demowalk::FivePlaceWalk(layout, 5, tics);
    if(!standing.why.empty() || !walking.why.empty())
    {
        printf("(first-person %s beside the port: %s)\n", name, (standing.why + walking.why).c_str());
        return;
    }
    portpeer::Port port(wad, QUILL_FPFRAME_SWAPCLOCK);
    // QUILL_FPFRAME_SHOTS=DIR: no figures, only the last frame of each demo
    // from both programs written there, to compare by eye (any turn the
    // port's player took off the walk's path shows in the last frame).
    if(const char* shots = getenv("QUILL_FPFRAME_SHOTS"))
    {
        std::unique_ptr<WADFile> level = OpenMap(wad, map);
        for(const auto& [what, demo] : {std::pair{"standing", &standing}, std::pair{"walking", &walking}})
        {
            const std::string prefix = std::string(shots) + "/" + name + "-" + what;
            DrawFrom(*level, EyeAt(demo->poses.back()), false, cxPortStretch);
            quilltest::WriteFramePng(quilltest::ReadBackBuffer(), prefix + "-ours.png");
            portpeer::Figures ignored;
            if(port.Usable()) port.Play(map, *demo, ignored, std::to_string(tics) + " " + prefix + "-port.ppm");
        }
        if(!port.Usable()) printf("(no frames of the port on %s: %s)\n", name, port.Why().c_str());
        return;
    }
    const portpeer::Figures oursStanding = OursAlong(map, wad, standing, "standing");
    const portpeer::Figures oursWalking = OursAlong(map, wad, walking, "walking");
    fflush(stdout);
    // QUILL_FPFRAME_OURS=1: our figures alone, main thread too (the port not run).
    if(const char* oursOnly = getenv("QUILL_FPFRAME_OURS"); oursOnly && oursOnly[0] == '1')
    {
        printf("first-person %s ours alone: standing %.2f ms CPU, main thread %.2f ms; walking %.2f ms CPU, main "
               "thread %.2f ms\n",
               name, oursStanding.cpuMs, oursStanding.mainMs, oursWalking.cpuMs, oursWalking.mainMs);
        return;
    }

    portpeer::Figures peerStanding, peerWalking;
    const bool measured =
        port.Usable() && port.Measure(map, standing, peerStanding) && port.Measure(map, walking, peerWalking);
    if(!measured)
    {
        printf("first-person %s standing: ours %.2f ms CPU (%.2f ms wall) per frame; walking: ours %.2f ms CPU "
               "(%.2f ms wall), longest frame %.1f ms (%.1f ms CPU)\n",
               name, oursStanding.cpuMs, oursStanding.wallMs, oursWalking.cpuMs, oursWalking.wallMs,
               oursWalking.longestMs, oursWalking.longestCpuMs);
        printf("(no ratio to the source port on %s: %s)\n", name, port.Why().c_str());
        return;
    }
    printf(
        "first-person %s standing beside the port (%d frames): ours %.2f ms CPU (%.2f ms wall), the port %.2f ms CPU "
        "(%.2f ms wall) per frame; ratio ours vs the port: %.2f\n",
        name, oursStanding.frames, oursStanding.cpuMs, oursStanding.wallMs, peerStanding.cpuMs, peerStanding.wallMs,
        oursStanding.cpuMs / peerStanding.cpuMs);
    printf("first-person %s walking beside the port (a %d-place walk out and back, %d frames): ours %.2f ms CPU "
           "(%.2f ms wall), the port %.2f ms CPU (%.2f ms wall) per frame; ratio ours vs the port: %.2f\n",
           name, walking.places, oursWalking.frames, oursWalking.cpuMs, oursWalking.wallMs, peerWalking.cpuMs,
           peerWalking.wallMs, oursWalking.cpuMs / peerWalking.cpuMs);
    for(const auto& [what, ours, peer] :
        {std::tuple{"standing", &oursStanding, &peerStanding}, std::tuple{"walking", &oursWalking, &peerWalking}})
        printf("first-person %s %s main thread beside the port: ours %.2f ms CPU, the port %.2f ms CPU per frame; "
               "ratio ours vs the port: %.2f\n",
               name, what, ours->mainMs, peer->mainMs, ours->mainMs / peer->mainMs);
    printf("first-person %s walk's longest frame: ours %.1f ms (%.1f ms CPU), the port %.1f ms (%.1f ms CPU); ratio "
           "ours vs the port: %.2f\n",
           name, oursWalking.longestMs, oursWalking.longestCpuMs, peerWalking.longestMs, peerWalking.longestCpuMs,
           oursWalking.longestMs / peerWalking.longestMs);
    fflush(stdout);
}

int main()
{
    const std::string wad = FindFreedoom2Wad();
    if(wad.empty())
    {
        printf("(freedoom2.wad is not at hand: no first-person frame figures)\n");
        return 0;
    }
    quilltest::EngineHarness engine("sample");
    if(!engine.Boot())
    {
        printf("(the sample did not boot: no first-person frame figures)\n");
        return 0;
    }
    // Frames swap as soon as they are drawn, as the port's do (its vsync is
    // off too).
    awglSwapIntervalEXT(0);
    // QUILL_FPFRAME_LISTS=1: our frames through a display list per item (the
    // drawing before the items' vertex buffer), to compare the two.
    if(const char* lists = getenv("QUILL_FPFRAME_LISTS"); lists && lists[0] == '1') WADFile::xDrawItemsFromBuffer = 0;

    // QUILL_FPFRAME_PORT=N: only the comparison with the port on MAP N.
    if(const char* only = getenv("QUILL_FPFRAME_PORT"); only && atoi(only) > 0)
    {
        CompareWithPort(wad, atoi(only));
        return 0;
    }

    // QUILL_FPFRAME_NODES=1: only the walk through the level's nodes (for a
    // profiler's run).
    if(const char* only = getenv("QUILL_FPFRAME_NODES"); only && only[0] == '1')
    {
        PrintNodeWalk(engine, wad);
        return 0;
    }

    // The walk: the player's start, then 60 floor polygons spread over the
    // map, turning 6 degrees a frame.
    std::vector<Eye> walk;
    for(const nodewalk::Place& place : nodewalk::MapPlaces(wad, 1, 0, 60))
        walk.push_back(
            {place.x, place.y, place.floor, place.index < 0 ? 0.0f : 6.0f * static_cast<float>(place.index)});
    if(walk.empty())
    {
        printf("(freedoom2.wad did not load: no first-person frame figures)\n");
        return 0;
    }

    // The five nodes: the player's start and four floor polygons spread over
    // the map.
    std::vector<Eye> nodes;
    for(size_t i = 0; i < walk.size() && nodes.size() < 5; i += walk.size() / 5 + 1)
        nodes.push_back({walk[i].x, walk[i].y, walk[i].z, 0.0f});

    // The floor: the same frame cleared and finished with nothing drawn.
    std::vector<double> cleared;
    for(int i = 0; i < 30; i++)
    {
        Clock::time_point t = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFinish();
        cleared.push_back(Ms(t));
    }
    const Run whole = Measure(wad, false, walk);
    const Run culled = Measure(wad, true, walk);
    // The same culled frames with each floor polygon's floor and ceiling
    // drawn in turn (two texture changes a polygon), the drawing before the
    // flats were drawn by face.
    WADFile::xGroupFlatsByFace = 0;
    const Run inTurn = Measure(wad, true, walk);
    WADFile::xGroupFlatsByFace = 1;
    printf("first-person MAP02 first frame: %.1f ms culled, %.1f ms whole list\n", culled.first, whole.first);
    printf("first-person MAP02 standing: %.2f ms culled, %.2f ms whole list; ratio culled vs whole list: %.2f\n",
           culled.standing, whole.standing, culled.standing / whole.standing);
    printf("first-person MAP02 walking: %.2f ms culled, %.2f ms whole list; ratio culled vs whole list: %.2f\n",
           culled.walking, whole.walking, culled.walking / whole.walking);
    printf("first-person MAP02 flats by face vs in turn: standing %.2f vs %.2f ms (CPU %.2f vs %.2f), walking %.2f vs "
           "%.2f ms (CPU %.2f vs %.2f); ratio standing %.2f, walking %.2f\n",
           culled.standing, inTurn.standing, culled.cpuStanding, inTurn.cpuStanding, culled.walking, inTurn.walking,
           culled.cpuWalking, inTurn.cpuWalking, culled.standing / inTurn.standing, culled.walking / inTurn.walking);
    printf("first-person MAP02 floor, a cleared frame: %.2f ms; ratio standing culled vs the floor: %.1f\n",
           Median(cleared), culled.standing / Median(cleared));
    printf("first-person MAP02 item lists: %d, %d of them called standing\n", culled.items, culled.calledStanding);
    printf("first-person MAP02 longest walking frame: %.1f ms culled, %.1f ms whole list\n", culled.longest,
           whole.longest);
    const Walk route = WalkNodes(wad, nodes);
    printf("first-person MAP02 five-node walk: %d frames, first %.1f ms, longest after the first %.1f ms, %d over "
           "100 ms%s",
           route.frames, route.first, route.longest, static_cast<int>(route.slow.size()),
           route.slow.empty() ? "" : ":");
    for(const auto& [index, ms] : route.slow) printf(" frame %d %.0f ms", index, ms);
    printf(" (target: none over 100 ms after the first)\n");
    fflush(stdout);

    // The same kind of walk through a first-person level's own nodes.
    PrintNodeWalk(engine, wad);

    // Beside the source port, map by map.
    for(int map : {2, 12, 15, 24}) CompareWithPort(wad, map);
    fflush(stdout);
    return 0;
}
