// Where the visual-novel level and title reach the settings panel.
#pragma once

#include "Classes/World/VelvetchimeLevel/VelvetchimeSettingsMenu.h"

namespace velvetchime
{
inline bool IsSettingsPanelOpen() { return VelvetchimeSettingsMenu::Fetch()->IsOpen(); }
inline void OpenSettingsPanel() { VelvetchimeSettingsMenu::Fetch()->Open(); }
// One tick of the open panel / of the closed one (it fades out).
inline void UpdateSettingsPanel() { VelvetchimeSettingsMenu::Fetch()->Update(); }
inline void NotUpdateSettingsPanel() { VelvetchimeSettingsMenu::Fetch()->NotUpdate(); }
inline void RenderSettingsPanel() { VelvetchimeSettingsMenu::Fetch()->Render(); }
}
