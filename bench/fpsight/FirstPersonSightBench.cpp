// First-person frames on freedoom2's MAP02, MAP12, MAP15, MAP24 and MAP30,
// drawn as a first-person level draws its world under the default profile,
// on the booted sample, two ways in the same run: the item lists the view's
// frustum holds (the drawing before), and of those only the lists of the
// sectors the eye can see through the map's openings, nearest first (the
// drawing now). The eye stands at the player's start (30 frames) and then
// visits the centres of 60 floor polygons spread over the map, turning 6
// degrees a place. Prints the first frame (the lists compiled) apart; the
// CPU per frame of the whole process (the software GL's threads among it)
// standing and walking, the longest walking frame's CPU and how many walking
// frames took over 33 ms of CPU; the lists called; and how often the eye's
// search answered (an eye outside the map, or too near a wall, falls back to
// the frustum). Skipped when the WAD is not at hand; reported, never failing.
#include "EngineHarness.h"

#include "FreedoomWad.h"
#include "NodeWalk.h"

#include "Classes/World/WADFile/WADFile.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

struct Eye
{
    float x, y, z, heading;
};

// The level's projection and camera: level point (x, y, z) at eye height,
// looking level along the heading, the GL's standard state (blending and the
// alpha test on) as a running level has it.
void DrawFrom(WADFile& level, const Eye& eye)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DisplayManager::ApplyStandardState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = 1366.0f / 768.0f;
    glFrustum(-0.1 * 0.75 * aspect, 0.1 * 0.75 * aspect, 0.075, -0.075, 0.1, 4000.0);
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
    glFinish();
}

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

struct Run
{
    double first = 0.0, standing = 0.0, walking = 0.0, longest = 0.0;
    int over33 = 0, frames = 0, answered = 0, items = 0;
    // Why the search did not answer: standing, and over the walk.
    std::string standingUnanswered;
    std::map<std::string, int> walkUnanswered;
    double calledStanding = 0.0, calledWalking = 0.0;
};

Run Measure(const std::string& wad, int slot, bool eyeSees, const std::vector<Eye>& walk)
{
    const uint8_t before = WADFile::xDrawWhatTheEyeSees;
    WADFile::xDrawWhatTheEyeSees = eyeSees ? 1 : 0;
    auto level = std::make_unique<WADFile>();
    {
        QuietStderr quiet;
        level->Clear(false);
        level->ParseFile(wad.c_str());
        level->BeginLevel(slot);
    }
    Run run;
    const Eye start = walk.front();
    double cpu = CpuMs();
    DrawFrom(*level, start);
    run.first = CpuMs() - cpu;
    cpu = CpuMs();
    for(int i = 0; i < 30; i++)
    {
        DrawFrom(*level, start);
        run.calledStanding += level->GetDrawItemsCalled() / 30.0;
    }
    run.standing = (CpuMs() - cpu) / 30.0;
    if(const char* why = level->GetSightUnanswered()) run.standingUnanswered = why;
    run.items = level->GetDrawItemsTotal();
    const double walkStart = CpuMs();
    for(const Eye& eye : walk)
    {
        const double before = CpuMs();
        DrawFrom(*level, eye);
        const double ms = CpuMs() - before;
        run.longest = std::max(run.longest, ms);
        run.over33 += ms > 33.0;
        run.frames++;
        run.answered += level->GetDrawItemsSeenByEye();
        if(const char* why = level->GetSightUnanswered()) run.walkUnanswered[why]++;
        run.calledWalking += level->GetDrawItemsCalled();
    }
    run.walking = (CpuMs() - walkStart) / static_cast<double>(walk.size());
    run.calledWalking /= static_cast<double>(walk.size());
    level.reset();
    WADFile::xDrawWhatTheEyeSees = before;
    return run;
}
}

int main()
{
    const std::string wad = FindFreedoom2Wad();
    if(wad.empty())
    {
        printf("(freedoom2.wad is not at hand: no first-person sight figures)\n");
        return 0;
    }
    quilltest::EngineHarness engine("sample");
    if(!engine.Boot())
    {
        printf("(the sample did not boot: no first-person sight figures)\n");
        return 0;
    }
    const int slots[] = {1, 11, 14, 23, 29};
    for(int slot : slots)
    {
        std::vector<Eye> walk;
        for(const nodewalk::Place& place : nodewalk::MapPlaces(wad, slot, 0, 60))
            walk.push_back(
                {place.x, place.y, place.floor, place.index < 0 ? 0.0f : 6.0f * static_cast<float>(place.index)});
        if(walk.empty())
        {
            printf("(freedoom2.wad MAP%02d did not load)\n", slot + 1);
            continue;
        }
        const Run before = Measure(wad, slot, false, walk);
        const Run after = Measure(wad, slot, true, walk);
        printf("first-person MAP%02d first frame CPU: %.1f ms the frustum, %.1f ms what the eye sees\n", slot + 1,
               before.first, after.first);
        printf(
            "first-person MAP%02d standing CPU per frame: %.2f ms the frustum, %.2f ms what the eye sees; ratio %.2f "
            "(lists called %.0f vs %.0f of %d)\n",
            slot + 1, before.standing, after.standing, after.standing / before.standing, before.calledStanding,
            after.calledStanding, after.items);
        printf("first-person MAP%02d walking CPU per frame: %.2f ms the frustum, %.2f ms what the eye sees; ratio %.2f "
               "(lists called %.0f vs %.0f; the eye's search answered %d of %d frames)\n",
               slot + 1, before.walking, after.walking, after.walking / before.walking, before.calledWalking,
               after.calledWalking, after.answered, after.frames);
        if(!after.standingUnanswered.empty() || !after.walkUnanswered.empty())
        {
            printf("first-person MAP%02d unanswered:", slot + 1);
            if(!after.standingUnanswered.empty()) printf(" standing (%s);", after.standingUnanswered.c_str());
            for(const auto& [why, count] : after.walkUnanswered) printf(" %d walking (%s);", count, why.c_str());
            printf("\n");
        }
        printf("first-person MAP%02d longest walking frame CPU: %.1f ms the frustum, %.1f ms what the eye sees; frames "
               "over 33 ms: %d vs %d of %d (target: none)\n",
               slot + 1, before.longest, after.longest, before.over33, after.over33, after.frames);
        fflush(stdout);
    }
    return 0;
}
