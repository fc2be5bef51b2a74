#include "Classes/World/FlexMenu/FlexMenu.h"

bool FlexMenu::xUseClassicUI = false;

FlexMenu::FlexMenu() { mType = 4001; }
