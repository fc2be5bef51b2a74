// The combat animations registered with the controller and their instances.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"

// True as soon as one registered animation has an instance, including one whose clock is still
// below 0 and shows nothing yet.
bool AdvCombat::IsAnythingAnimating()
{
    for(int i = 0; i < mAnimations.mCombatAnimations.GetListSize(); i++)
    {
        AdvCombatAnimation* animation =
            static_cast<AdvCombatAnimation*>(mAnimations.mCombatAnimations.GetElementBySlot(i));
        if(animation && animation->HasAnyInstances()) return true;
    }
    return false;
}

void AdvCombat::RegisterAnimation(const char* name, AdvCombatAnimation* animation)
{
    if(!name || !animation) return;
    // The list gets DeleteThis to dispose of the animation, so the caller must not delete it after
    // registering.
    mAnimations.mCombatAnimations.AddElementAsTail(name, animation, &RootObject::DeleteThis);
}

void AdvCombat::CreateAnimationInstance(const char* animationName, const char* instanceName, int startTick, float x,
                                        float y)
{
    if(!animationName || !instanceName) return;
    AdvCombatAnimation* animation =
        static_cast<AdvCombatAnimation*>(mAnimations.mCombatAnimations.GetElementByName(animationName));
    // An unknown animation name does nothing. The instance name need not be unique, as instances
    // are simply appended.
    if(animation) animation->CreateInstance(instanceName, startTick, x, y);
}
