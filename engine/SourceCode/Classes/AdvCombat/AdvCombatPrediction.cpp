// Prediction boxes: the ability's script builds them once per target cluster;
// only the highlighted cluster's boxes show, and they fade in and out.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatPrediction/AdvCombatPrediction.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"

namespace
{
// Boxes are stored in the lists as RootObject pointers, so they must come back out as that type
// before the downcast. Callers keep the slot within the list's size, since they use the result
// unchecked.
AdvCombatPrediction* BoxAt(AmberLinkedList& list, int slot)
{
    return static_cast<AdvCombatPrediction*>(static_cast<RootObject*>(list.GetElementBySlot(slot)));
}
}

// Gives null for a null name, and the setters below all test for null, so a script call naming a
// box that is not found does nothing.
AdvCombatPrediction* AdvCombat::GetPredictionBox(const char* name)
{
    if(!name) return nullptr;
    return static_cast<AdvCombatPrediction*>(
        static_cast<RootObject*>(mPrediction.mPredictionBoxes.GetElementByName(name)));
}

QuillmossString* AdvCombat::GetPredictionBoxString(const char* name, int line)
{
    AdvCombatPrediction* box = GetPredictionBox(name);
    return box ? box->GetString(line) : nullptr;
}

// The new box starts out showing with its fade timer at 0. The font, frame and lines are what give
// it something to draw, and its size comes later from RunPredictionBoxCalculations.
void AdvCombat::CreatePredictionBox(const char* name)
{
    if(!name) return;
    AdvCombatPrediction* box = new AdvCombatPrediction();
    DataLibrary* library = DataLibrary::Fetch();
    if(library)
    {
        box->SetBorderCard(library->GetBitmap(CombatPredictionLook::cxFramePath), CombatPredictionLook::cxBorderSize);
        box->SetFont(library->GetFont(CombatPredictionLook::cxFontName));
    }
    else box->SetBorderCard(nullptr, CombatPredictionLook::cxBorderSize);
    // This list owns the box through the DeleteThis deleter. The cluster's list below holds the
    // same pointer without a deleter, so the box is freed once; its "X" key is enough because that
    // list is read by slot and cleared by pointer.
    mPrediction.mPredictionBoxes.AddElementAsTail(name, static_cast<RootObject*>(box), &RootObject::DeleteThis);
    // Set only while BuildPredictionBoxes is calling the script. A box made at another time joins
    // no cluster, so SetClusterAsActive hides it and does not show it again.
    TargetCluster* cluster = mPrediction.rPredictionTargetCluster;
    if(cluster) cluster->mPredictionBoxes->AddElementAsTail("X", static_cast<RootObject*>(box));
}

void AdvCombat::SetPredictionBoxHostI(const char* name, uint32_t hostID)
{
    AdvCombatPrediction* box = GetPredictionBox(name);
    if(box) box->SetHostEntity(GetEntityByID(hostID));
}

void AdvCombat::SetPredictionBoxOffsets(const char* name, float x, float y)
{
    AdvCombatPrediction* box = GetPredictionBox(name);
    if(box) box->SetOffsets(x, y);
}

void AdvCombat::AllocatePredictionBoxStrings(const char* name, int count)
{
    AdvCombatPrediction* box = GetPredictionBox(name);
    if(box) box->AllocateStrings(count);
}

void AdvCombat::SetPredictionBoxStringText(const char* name, int line, const char* text)
{
    // Script text is shown as it stands, never read as a format.
    QuillmossString* string = GetPredictionBoxString(name, line);
    if(string) string->SetString("%s", text ? text : "");
}

void AdvCombat::SetPredictionBoxStringImagesTotal(const char* name, int line, int count)
{
    QuillmossString* string = GetPredictionBoxString(name, line);
    if(string) string->AllocateImages(count);
}

void AdvCombat::SetPredictionBoxStringImage(const char* name, int line, int slot, float offset, const char* path)
{
    QuillmossString* string = GetPredictionBoxString(name, line);
    if(string) string->SetImageS(slot, offset, path);
}

void AdvCombat::BuildPredictionBoxes()
{
    AdvCombatAbility* ability = mTargeting.rActiveAbility;
    if(!ability) return;
    for(int i = 0; i < mTargeting.mTargetClusters.GetListSize(); i++)
    {
        // The script has no cluster argument here; CreatePredictionBox picks the cluster up from
        // this field. It is reset after each call so that a box created later is not attached to a
        // cluster left over from the build.
        mPrediction.rPredictionTargetCluster = GetTargetClusterI(i);
        ability->CallCode(advcombat::cxAbilityPredict);
        mPrediction.rPredictionTargetCluster = nullptr;
    }
}

// Box sizes do not follow their text by themselves, so this has to run after the script has set
// the lines and images.
void AdvCombat::RunPredictionBoxCalculations()
{
    for(int i = 0; i < mPrediction.mPredictionBoxes.GetListSize(); i++)
        BoxAt(mPrediction.mPredictionBoxes, i)->RunCalculations();
}

void AdvCombat::SetClusterAsActive(int slot)
{
    // All boxes are hidden first and the chosen cluster's are then shown again. Only the flag
    // changes, not the fade timer, so a box in both the old and the new state keeps its opacity. A
    // slot without a cluster leaves everything hidden.
    for(int i = 0; i < mPrediction.mPredictionBoxes.GetListSize(); i++)
        BoxAt(mPrediction.mPredictionBoxes, i)->SetShowing(false);
    TargetCluster* cluster = GetTargetClusterI(slot);
    if(!cluster) return;
    for(int i = 0; i < cluster->mPredictionBoxes->GetListSize(); i++)
    {
        AdvCombatPrediction* box =
            static_cast<AdvCombatPrediction*>(static_cast<RootObject*>(cluster->mPredictionBoxes->GetElementBySlot(i)));
        if(box) box->SetShowing(true);
    }
}

void AdvCombat::ClearPredictionBoxes()
{
    // Nothing is deleted here. The flag lets UpdatePredictionBoxes remove each box once its fade
    // has ended.
    mPrediction.mIsClearingBoxes = true;
    for(int i = 0; i < mPrediction.mPredictionBoxes.GetListSize(); i++)
        BoxAt(mPrediction.mPredictionBoxes, i)->SetShowing(false);
}

void AdvCombat::UpdatePredictionBoxes()
{
    AmberLinkedList& boxes = mPrediction.mPredictionBoxes;
    for(int i = 0; i < boxes.GetListSize(); i++) BoxAt(boxes, i)->Update();
    if(!mPrediction.mIsClearingBoxes) return;
    // Walking backwards keeps the remaining indices right: removing slot 1 of three moves slot 2
    // down to 1, which has already been visited.
    for(int i = boxes.GetListSize() - 1; i >= 0; i--)
    {
        AdvCombatPrediction* box = BoxAt(boxes, i);
        // A box must be both told to hide and fully faded. One hidden at timer 5 reaches 0 on the
        // fifth update and is removed in that same call.
        if(box->IsVisible() || box->IsShowing()) continue;
        // The clusters still listing the box must not keep a dangling pointer.
        for(int c = 0; c < mTargeting.mTargetClusters.GetListSize(); c++)
            GetTargetClusterI(c)->mPredictionBoxes->RemoveElementP(static_cast<RootObject*>(box));
        boxes.RemoveElementI(i);
    }
}

void AdvCombat::RenderPredictionBoxes()
{
    for(int i = 0; i < mPrediction.mPredictionBoxes.GetListSize(); i++)
        BoxAt(mPrediction.mPredictionBoxes, i)->Render();
}
