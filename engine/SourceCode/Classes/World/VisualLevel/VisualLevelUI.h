// The first-person level's interface images (looked up by VisualLevelUI.cpp),
// borrowed from the data library, and whether all seven were found.
#pragma once

class AmberBitmap;

struct VisualLevelImages
{
    AmberBitmap* rCardBorder = nullptr;
    AmberBitmap* rSelfMenuBtn = nullptr;
    AmberBitmap* rSystemMenuBtn = nullptr;
    AmberBitmap* rWeaponIcon = nullptr;
    AmberBitmap* rArmorIcon = nullptr;
    AmberBitmap* rSkipTurnBtn = nullptr;
    AmberBitmap* rHitOverlay = nullptr;
    bool mResolved = false;
};
