-- Called by the corrupter menu with the summon's number (0) and MP cost (1):
-- takes the MP and calls the monster into Wren's room.
local iNumber = LM_GetScriptArgument(0, "N")
local iCost = LM_GetScriptArgument(1, "N")
local iMP = CM_GetProperty("MP")
if(iNumber ~= 1 or iMP < iCost) then return end
CM_SetProperty("MP", iMP - iCost)

giImpsSummoned = (giImpsSummoned or 0) + 1
local sName = "Imp"
if(giImpsSummoned > 1) then sName = "Imp " .. giImpsSummoned end
EM_PushEntity("Wren")
    local sRoom = Actor_GetProperty("CurrentRoom")
DL_PopActiveObject()
Actor_Spawn(sName)
    Actor_SetProperty("CurrentRoom", sRoom)
    Actor_SetProperty("Team", 1)
    Actor_SetProperty("RenderType", 1)
    Actor_SetProperty("Description", "A small red devil, yours to command.")
    Actor_SetProperty("Color", 0.9, 0.3, 0.3, 1.0)
    RE_DefineData("sMonsterCommand", "S", "Standing Orders")
    RE_DefineData("sIconPath", "S", "Root/Images/GUI/Corrupter/ImpIcon")
DL_PopActiveObject()
BL_WriteToConsole("An imp pops out of the floorboards, giggling.")
