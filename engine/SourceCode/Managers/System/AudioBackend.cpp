#include "Managers/System/AudioBackend.h"

using quillaudio::Attribute;
using quillaudio::ChannelState;
using quillaudio::ChannelSyncProc;
using quillaudio::ErrorCode;
using quillaudio::Handle;

namespace
{
bool NoDevice() { return false; }
void NoClose() {}
Handle NoSample(const char*, int) { return 0; }
Handle NoStream(const char*) { return 0; }
// Shared by Free, Pause and Stop, which have the same signature.
bool NoHandle(Handle) { return false; }
Handle NoVoice(Handle) { return 0; }
int NoVoices(Handle, Handle*, int) { return 0; }
bool NoPlay(Handle, bool) { return false; }
// Stopped rather than Playing, so code that waits for a channel to end does not wait forever.
ChannelState NoState(Handle) { return ChannelState::Stopped; }
bool NoSet(Handle, Attribute, float) { return false; }
bool NoSlide(Handle, Attribute, float, int) { return false; }
// Serves both position and length; -1 is the error value, as 0 would be a valid position.
int64_t NoBytes(Handle) { return -1; }
bool NoSeek(Handle, int64_t) { return false; }
Handle NoSync(Handle, int64_t, ChannelSyncProc, void*) { return 0; }
bool NoRemove(Handle, Handle) { return false; }
ErrorCode NoError() { return ErrorCode::NoDevice; }

AudioBackend MakeEmpty()
{
    // Field by field, so that a new call is one more line here.
    AudioBackend backend{};
    // A member missing from this list would stay null from the braces above, and calling it would
    // crash.
    backend.OpenDevice = &NoDevice;
    backend.CloseDevice = &NoClose;
    backend.LoadSample = &NoSample;
    backend.OpenStream = &NoStream;
    backend.Free = &NoHandle;
    backend.SampleVoice = &NoVoice;
    backend.SampleVoices = &NoVoices;
    backend.Play = &NoPlay;
    backend.Pause = &NoHandle;
    backend.Stop = &NoHandle;
    backend.State = &NoState;
    backend.SetAttribute = &NoSet;
    backend.SlideAttribute = &NoSlide;
    backend.GetPosition = &NoBytes;
    backend.SetPosition = &NoSeek;
    backend.GetLength = &NoBytes;
    backend.SetPositionSync = &NoSync;
    backend.RemoveSync = &NoRemove;
    backend.LastError = &NoError;
    return backend;
}
}

AudioBackend& Audio()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static AudioBackend xBackend = MakeEmpty();
    return xBackend;
}

// Assigns into the same object, so references obtained earlier stay valid. It closes no device and
// frees no handles.
void ResetAudioBackend() { Audio() = MakeEmpty(); }
