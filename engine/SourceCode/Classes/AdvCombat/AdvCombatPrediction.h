// The prediction boxes of the running battle, the cluster whose boxes the
// ability's script is building, and the frame and font they are made with.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

class AmberBitmap;
class AmberFont;
struct TargetCluster;

struct CombatPrediction
{
    TargetCluster* rPredictionTargetCluster = nullptr;
    // Hidden boxes are deleted once they have faded out.
    bool mIsClearingBoxes = false;
    // Owning, by box name.
    RecordList mPredictionBoxes{true};
};

// Where new boxes take their frame and font from.
struct CombatPredictionLook
{
    static constexpr const char* cxFramePath = "Root/Images/AdventureUI/Combat/PlayerInterface|PredictionBox";
    static constexpr const char* cxFontName = "Adventure Combat Prediction";
    static constexpr float cxBorderSize = 6.0f;
};
