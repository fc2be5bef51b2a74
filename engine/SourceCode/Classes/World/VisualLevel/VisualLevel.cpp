#include "Classes/World/VisualLevel/VisualLevel.h"

bool VisualLevel::xUseAlternateUI = false;
bool VisualLevel::xAllowDamageOverlay = false;

VisualLevel* VisualLevel::Fetch() { return nullptr; }
