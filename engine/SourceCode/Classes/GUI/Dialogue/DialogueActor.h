// One portrait character of the world dialogue box: its portraits by emotion,
// the speaker names that identify it, which portrait is shown, and whether it
// is darkened because someone else speaks. The box's bench owns every actor;
// the box decides who stands where and who is lit, the actor stores that and
// draws itself with its bottom centre at the point the box gives.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;

class DialogueActor : public RootObject
{
public:
    DialogueActor();
    ~DialogueActor() override;

    // Highlight fade length in ticks.
    static constexpr int cxHighlightTicks = 15;
    // Names of a layered emotion hold at most this many characters.
    static constexpr int cxLayerNameLength = 127;

    const char* GetName() const { return mName.c_str(); }
    void SetName(const char* name);
    void AddAlias(const char* name);
    void RemoveAlias(const char* name);
    bool IsSpeaking(const char* name) const;
    const std::vector<std::string>& GetAliases() const { return mAliases; }

    void AddPortrait(const char* emotion, const char* path, bool narrow);
    void AddPortraitRev(const char* emotion, const char* path, bool narrow);
    void RemovePortrait(const char* emotion);
    void SetActivePortrait(const char* text);
    AmberBitmap* GetActiveImage() const { return rActiveImage; }
    // The portrait of the emotion (null when there is none).
    AmberBitmap* GetPortrait(const char* emotion) const;
    int GetPortraitCount() const { return static_cast<int>(mPortraits.size()); }
    // The emotion name at the index of the portrait list (null outside it).
    const char* GetPortraitEmotion(int index) const;
    bool IsPortraitNarrow(int index) const;
    const std::vector<AmberBitmap*>& GetLayers() const { return mLayers; }

    void SetDarkenedState(bool dark) { mDarkened = dark; }
    void SetDarkeningFromName(const char* speaker);
    bool IsDarkened() const { return mDarkened; }
    bool IsFullDark() const { return mHighlightTimer == 0; }
    int GetHighlightTimer() const { return mHighlightTimer; }
    void Update();

    void RenderAt(float x, float y, float alpha, int flags);
    void RenderAt(AmberBitmap* image, float x, float y, float alpha, int flags);
    void RenderAtLayered(float x, float y, float alpha, int flags);
    void RenderAtVN(float x, float y, float alpha, int flags);
    void RenderAtVN(AmberBitmap* image, float x, float y, float alpha, int flags);

    static void HookToLuaState(lua_State* L);

private:
    struct Portrait
    {
        std::string mEmotion;
        AmberBitmap* rImage;
        bool mNarrow;
    };
    static void AddTo(std::vector<Portrait>& list, const char* emotion, const char* path, bool narrow);
    static const Portrait* FindIn(const std::vector<Portrait>& list, const char* emotion);
    // The pulse scale of the highlight for the amplitude.
    float PulseScale(float base, float amplitude) const;
    void SetDarkMixer(float alpha) const;

    std::string mName = "Unnamed Dialogue Actor";
    std::vector<std::string> mAliases;
    AmberBitmap* rActiveImage = nullptr;
    // Each portrait carries its narrow flag, so the two can never fall out of step.
    std::vector<Portrait> mPortraits;
    std::vector<Portrait> mMirroredPortraits;
    std::vector<AmberBitmap*> mLayers;
    int32_t mHighlightTimer = 0;
    bool mDarkened = false;
};
