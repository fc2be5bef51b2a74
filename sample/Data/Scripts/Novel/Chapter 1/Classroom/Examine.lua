-- A click on one of the classroom's spots: the argument names it. The
-- investigation pauses for its line and comes back once it is clicked away.
local sSpot = LM_GetScriptArgument(0)
local zLines = {
    Blackboard = "Thought: Someone has drawn an apple in the corner of the blackboard.",
    Desk = "Thought: Mira's desk. She has left her reading glasses behind.",
}
local sLine = zLines[sSpot]
if(sLine == nil) then return end
Debug_ForcePrint("Sample game: examined the " .. sSpot .. ".\n")
Dia_SetProperty("Stop Investigation")
fnSampleNovelLine(sLine)
fnSampleNovelQueue("Dia_SetProperty('Start Investigation')")
