-- Meeting the warden in the dark vault, told as story pages: each key
-- writes the next page, and a key after the last closes the pages.
local iPage = LM_GetScriptArgument(0, "N")
local sSelf = gsFirstPersonRoot .. "200 Meet The Warden.lua"
local saPages = {
    {"The ramp ends in a low vault. Your lamp finds a tall figure by the far wall.",
     "\"Few cross the bridge these days,\" says the warden. \"Fewer still bring a light.\""},
    {"He lifts a lamp that went out long ago and holds it towards you.",
     "You touch your wick to it. The vault's shadows draw back a little."},
    {"\"Go back the way you came when you are ready,\" he says. \"The bridge will hold.\""},
}
if(iPage == 0) then
    VL_ActivateStoryDisplay()
    -- The warden stands over the pages.
    Actor_OverridePortrait("ByPath", gsFirstPersonWarden)
end
local saLines = saPages[iPage + 1]
if(saLines == nil) then return end
for i, sLine in ipairs(saLines) do BL_WriteToConsole(sLine) end
Debug_ForcePrint("First person: story page " .. math.floor(iPage + 1) .. ".\n")
if(iPage + 1 < #saPages) then BL_SetWaitForKeypress(sSelf, iPage + 1) end
