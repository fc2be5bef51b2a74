-- The scenes the campfire can play again: run each time the menu enters
-- campfire mode, after the relive list was emptied.
local sFolder = string.match(LM_GetCallStack(0) or "", "^(.*/)") or ""
AM_SetProperty("Register Relive Script", "The First Campfire", sFolder .. "ReliveFirstCampfire.lua",
               "Root/Images/AdventureUI/CampfireServices/FirstCampfire")
