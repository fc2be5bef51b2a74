#include "Classes/World/FlexMenu/FlexMenu.h"

bool FlexMenu::xUseClassicUI = false;

FlexMenu::FlexMenu() {}
