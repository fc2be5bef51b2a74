// The Allegro 5 platform layer: installs its functions into the engine's hooks.
#pragma once

#define ALLEGRO_UNSTABLE
#include <allegro5/allegro.h>

// The program's platform objects, in place of the SDL layer's event buffer.
struct AllegroRecord
{
    ALLEGRO_DISPLAY* rDisplay = nullptr; // made by the display manager
    ALLEGRO_EVENT_SOURCE mUserSource;    // initialised at start, registered with the queue
    bool mUserSourceReady = false;
    ALLEGRO_EVENT_QUEUE* rQueue = nullptr;
    ALLEGRO_EVENT mCurrentEvent;          // the event the loop waited into
    ALLEGRO_TIMER* rSpeedTimer = nullptr; // 1/60 second: the logic ticks
};

AllegroRecord& Allegro();

void InstallAllegroPlatform();

// Sets what the next display is asked for: its flags, the buffers it
// suggests (those the request blocks are not asked for), the position and
// the title.
void ApplyAllegroDisplayOptions(const struct WindowRequest& request);
