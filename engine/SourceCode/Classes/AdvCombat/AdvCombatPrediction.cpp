// Prediction boxes: the controller's calls into them. The boxes themselves
// are not built yet; every call answers as empty.
#include "Classes/AdvCombat/AdvCombat.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

void AdvCombat::UpdatePredictionBoxes() {}
void AdvCombat::ClearPredictionBoxes()
{
    mPrediction.mPredictionBoxes.ClearList();
}
void AdvCombat::PredictionCreateBox(const char*) {}
void AdvCombat::PredictionSetHost(const char*, uint32_t) {}
void AdvCombat::PredictionSetOffsets(const char*, float, float) {}
void AdvCombat::PredictionAllocateStrings(const char*, int) {}
void AdvCombat::PredictionSetStringText(const char*, int, const char*) {}
void AdvCombat::PredictionSetStringImagesTotal(const char*, int, int) {}
void AdvCombat::PredictionSetStringImage(const char*, int, int, float, const char*) {}
