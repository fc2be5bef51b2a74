#include "Classes/World/VisualLevel/VisualLevel.h"

VisualLevel* VisualLevel::Fetch() { return nullptr; }
