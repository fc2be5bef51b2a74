#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/World/ZoneEditor/ZoneEditor.h"

bool VisualLevel::xUseAlternateUI = false;
bool VisualLevel::xAllowDamageOverlay = false;
VisualLevel* VisualLevel::xrConstructionLevel = nullptr;
bool VisualLevel::xRadarRotatesWithPlayer = true;

VisualLevel::VisualLevel() : mZoneEditor(new ZoneEditor()) {}

VisualLevel::~VisualLevel()
{
    if(xrConstructionLevel == this) xrConstructionLevel = nullptr;
    delete mZoneEditor;
}

VisualLevel* VisualLevel::Fetch() { return nullptr; }

ZoneNode* VisualLevel::GetNodeByID(uint32_t id) const { return id && mZoneEditor ? mZoneEditor->GetNode(id) : nullptr; }

ZoneNode* VisualLevel::GetNodeByName(const char* name) const
{
    return name && mZoneEditor ? mZoneEditor->GetNode(name) : nullptr;
}
