// The combat screen's own state: introduction and inspector for the running
// battle, the interface resources for every battle.
#pragma once

struct CombatScreens
{
    bool mIsIntroduction = true;
    int mIntroTimer = 0;
    bool mIsInspectorOpen = false;
};

struct CombatResources
{
    bool mResourcesResolved = false;
};
