// The room level's navigation pad: its seven buttons, whether they have been
// placed, and where a left click on the pad went down.
#pragma once

class AmberBitmap;

// One button of the navigation pad: the instruction it sends, its square on
// the canvas and how bright it is (0 dim .. 16 lit).
struct ButtonStruct
{
    bool mDisabled = false;
    int mID = 0;
    float mX = 0.0f, mY = 0.0f;
    int mHighlight = 0;
    AmberBitmap* rImage = nullptr;
    void Set(int id, float x, float y, AmberBitmap* image);
};

struct BrackenholdLevelPad
{
    static constexpr int cButtons = 7;
    ButtonStruct mButtons[cButtons];
    bool mHasSetupButtons = false;
    bool mPressed = false;
    float mPressX = 0.0f;
    float mPressY = 0.0f;
};
