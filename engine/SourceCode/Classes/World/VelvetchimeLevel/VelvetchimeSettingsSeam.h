// Where the visual-novel level and title reach the settings panel. The panel
// has its own class, which is not in the engine yet: until it is, the panel
// is never open, opening it does nothing and it draws nothing.
#pragma once

namespace velvetchime
{
inline bool IsSettingsPanelOpen() { return false; }
// Opening the panel: nothing yet.
inline void OpenSettingsPanel() {}
// One tick of the open panel / of the closed one (it fades out): nothing yet.
inline void UpdateSettingsPanel() {}
inline void NotUpdateSettingsPanel() {}
inline void RenderSettingsPanel() {}
}
