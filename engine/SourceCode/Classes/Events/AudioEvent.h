// An event that plays a music or a sound after a delay.
#pragma once

#include "Classes/Events/RootEvent.h"

class AudioEvent : public RootEvent
{
public:
    AudioEvent();
    ~AudioEvent() override;
    bool IsOfType(int type) override;
    bool IsComplete() override;
    void Update() override;

    void SetDelay(int ticks) { mDelay = ticks; }
    int GetDelay() const { return mDelay; }
    void SetSound(const char* name);
    void SetMusic(const char* name);
    bool IsMusic() const { return mIsMusic; }
    const char* GetAudioName() const { return mAudioName; }

    static void HookToLuaState(lua_State* L);

private:
    bool mIsMusic = false;
    // Owned by the event and freed in the destructor. While it is null, Update plays nothing.
    char* mAudioName = nullptr;
    // Updates left to wait. IsComplete is true below 1, so the default of 0 is complete from the
    // start.
    int mDelay = 0;
};
