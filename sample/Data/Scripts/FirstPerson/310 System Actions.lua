-- What the first-person level's system menu buttons do: 1 back to the title, 2 resume.
local iAction = LM_GetScriptArgument(0, "N")
MapM_PushMenuStackHead()
    FlexMenu_FlagClose()
DL_PopActiveObject()
if(iAction == 1) then MapM_BackToTitle() end
