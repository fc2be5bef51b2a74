#include "Classes/World/FlexMenu/FlexMenu.h"

FlexMenu::FlexMenu() {}
