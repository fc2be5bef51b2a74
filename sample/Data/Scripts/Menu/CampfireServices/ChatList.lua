-- Who sits at the campfire: run each time the menu enters campfire mode,
-- after the chat list was emptied.
local sFolder = string.match(LM_GetCallStack(0) or "", "^(.*/)") or ""
AM_SetProperty("Chat Member", "Wanderer", sFolder .. "ChatWanderer.lua",
               "Root/Images/AdventureUI/CampfireServices/Wanderer")
