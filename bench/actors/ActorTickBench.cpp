// Many walkers on the sample's meadow: the main thread's processor time per
// tick with 400 and 1,600 extra actors walking among each other, each tick
// one engine tick plus one step of every walker (every step tests the clips
// of the actor's leading sides), beside the same meadow with no extra
// walkers measured in the same run. Reported, never failing.
#include "EngineHarness.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Managers/Game/EntityManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// The median main-thread milliseconds of a tick with this many walkers, or a
// negative figure when the meadow was not reached.
double MedianTickMs(int walkers, int ticks)
{
    std::unique_ptr<quilltest::EngineHarness> engine(new quilltest::EngineHarness("sample"));
    if(!engine->Boot() || !engine->StartNewGame()) return -1.0;
    AdventureLevel* level = AdventureLevel::Fetch();
    TilemapActor* player = level ? level->LocatePlayerActor() : nullptr;
    if(!player) return -1.0;
    const float cx = player->GetWorldX();
    const float cy = player->GetWorldY();

    // A square of walkers 12 pixels apart around the player, each walking
    // a diagonal of its own that turns every 45 ticks, so neighbours meet.
    std::vector<TilemapActor*> actors;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(walkers))));
    for(int i = 0; i < walkers; i++)
    {
        TilemapActor* actor = new TilemapActor();
        const std::string name = "BenchWalker" + std::to_string(i);
        actor->SetName(name.c_str());
        actor->SetPositionByPixel(cx + 12.0f * static_cast<float>(i % side - side / 2),
                                  cy + 12.0f * static_cast<float>(i / side - side / 2) + 24.0f);
        actor->SetCollisionFlag(true);
        EntityManager::Fetch()->RegisterPointer(name.c_str(), actor);
        actors.push_back(actor);
    }
    std::vector<double> times;
    for(int t = 0; t < ticks; t++)
    {
        const double start = ThreadMs();
        engine->Tick(1);
        for(size_t i = 0; i < actors.size(); i++)
        {
            const int way = static_cast<int>((i + t / 45) % 4);
            actors[i]->EmulateMovement(way == 0 || way == 3, way < 2, way == 1 || way == 2, way >= 2);
        }
        times.push_back(ThreadMs() - start);
    }
    for(TilemapActor* actor : actors) EntityManager::Fetch()->LiberatePointerP(actor);
    engine->Shutdown();
    engine.reset();
    for(TilemapActor* actor : actors) delete actor;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main()
{
    const double floor = MedianTickMs(0, 180);
    const int counts[] = {400, 1600};
    if(floor < 0.0)
    {
        printf("actors tick: (the meadow was not reached)\n");
        return 0;
    }
    printf("actors tick, meadow with no extra walkers (floor): %.3f ms of the main thread\n", floor);
    for(int count : counts)
    {
        const double ms = MedianTickMs(count, 180);
        if(ms < 0.0) continue;
        printf("actors tick, meadow with %d walkers: %.3f ms of the main thread (%.3f ms over the floor)%s\n", count,
               ms, ms - floor, count == 1600 ? "; target at most 5 ms" : "");
        fflush(stdout);
    }
    return 0;
}
