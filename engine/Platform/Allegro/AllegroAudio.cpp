/*
 * Plays the shared mixer's sound through an Allegro audio stream fed by a background thread.
 * OpenStream sets up the stream and its event queue before starting the thread, Feed renders into
 * each fragment that falls free, and CloseStream takes it all down again. The stream and queue
 * pointers carry no lock: they are set before the thread starts and cleared only after it has been
 * joined.
 */
#include "AllegroAudio.h"

#include "AudioMixer.h"
#include "MixerAudio.h"

#include "Managers/System/AudioBackend.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
// At 44100 Hz a fragment of 1024 frames lasts about 23 ms, so four buffer about 93 ms; each stereo
// fragment holds 2048 floats.
constexpr int cxFragments = 4;
constexpr int cxFragmentFrames = 1024;

ALLEGRO_AUDIO_STREAM* xStream = nullptr;
ALLEGRO_EVENT_QUEUE* xFeedQueue = nullptr;
std::thread xFeeder;
std::atomic<bool> xFeeding{false};

// Fills each fragment the stream hands back with the mixer's next frames.
void Feed()
{
    while(xFeeding.load())
    {
        ALLEGRO_EVENT event;
        // The 50 ms limit lets the loop recheck xFeeding when no event comes, so the join in
        // CloseStream cannot wait on a silent queue.
        if(!al_wait_for_event_timed(xFeedQueue, &event, 0.05f)) continue;
        if(event.type != ALLEGRO_EVENT_AUDIO_STREAM_FRAGMENT) continue;
        void* fragment = al_get_audio_stream_fragment(xStream);
        if(!fragment) continue;
        quillaudio::Mixer::Shared().Render(static_cast<float*>(fragment), cxFragmentFrames);
        al_set_audio_stream_fragment(xStream, fragment);
    }
}

void CloseStream()
{
    // The thread must be stopped and joined first, as it uses both the stream and the queue. Each
    // step checks its own object, so a half-finished OpenStream can call this too.
    xFeeding.store(false);
    if(xFeeder.joinable()) xFeeder.join();
    if(xStream) al_destroy_audio_stream(xStream);
    xStream = nullptr;
    if(xFeedQueue) al_destroy_event_queue(xFeedQueue);
    xFeedQueue = nullptr;
    if(al_is_audio_installed()) al_uninstall_audio();
}

bool OpenStream()
{
    if(xStream) return true;
    if(!al_is_system_installed() || !al_install_audio())
    {
        fprintf(stderr, "Audio mixer: no audio system: Allegro's audio could not be installed\n");
        return false;
    }
    // Reserving zero samples still makes Allegro create its default mixer, which the stream is
    // attached to below.
    if(!al_reserve_samples(0) || !al_get_default_mixer())
    {
        fprintf(stderr, "Audio mixer: cannot open the audio device: no default Allegro mixer\n");
        al_uninstall_audio();
        return false;
    }
    xStream = al_create_audio_stream(cxFragments, cxFragmentFrames, 44100, ALLEGRO_AUDIO_DEPTH_FLOAT32,
                                     ALLEGRO_CHANNEL_CONF_2);
    xFeedQueue = al_create_event_queue();
    if(!xStream || !xFeedQueue || !al_attach_audio_stream_to_mixer(xStream, al_get_default_mixer()))
    {
        fprintf(stderr, "Audio mixer: cannot open the audio device: no Allegro audio stream\n");
        CloseStream();
        return false;
    }
    al_register_event_source(xFeedQueue, al_get_audio_stream_event_source(xStream));
    xFeeding.store(true);
    xFeeder = std::thread(&Feed);
    return true;
}
}

void InstallAllegroMixerAudio()
{
    // The shared calls go in first so that the two device pointers set below are the ones that
    // stay.
    InstallMixerAudioCalls();
    AudioBackend& backend = Audio();
    backend.OpenDevice = &OpenStream;
    backend.CloseDevice = &CloseStream;
}
