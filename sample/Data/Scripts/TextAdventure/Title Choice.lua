-- What the lighthouse's own title hands back: "Tutorial", "New Game|...",
-- "New Game NoTut|..." or "Load Game|<save>". Every choice opens the
-- adventure again; a load then reads the adventure's save.
local sChoice = LM_GetScriptArgument(0)
Debug_ForcePrint("Sample game: the text adventure's title chose " .. sChoice .. ".\n")
gbTextOpenedFromItsTitle = true
LM_ExecuteScript(gsTextAdventureRoot .. "Open.lua")
gbTextOpenedFromItsTitle = nil
if(string.sub(sChoice, 1, 9) == "Load Game" and TL_Exists("Saves/TextAdventure.tls")) then
    TL_Load("Saves/TextAdventure.tls")
    TL_SetProperty("Append", "You pick up where you left off.")
end
