-- The short story's first scene, begun by the novel title's New Game. Each
-- line is a queued event followed by a blocker, so the next line waits until
-- the reader has clicked the last one away.
gsSampleNovelFolder = VM_GetVar("Root/Paths/System/Startup/sVelvetchimePath", "S")

function fnSampleNovelQueue(sInstruction)
    Cutscene_CreateEvent("Story Line")
        REvent_SetProperty("InstructionExec", sInstruction)
    DL_PopActiveObject()
    Cutscene_CreateEvent("Blocker")
    DL_PopActiveObject()
end
function fnSampleNovelLine(sText)
    fnSampleNovelQueue(string.format("Dia_SetProperty('Set Dialogue', %q)", sText))
end

VelvetchimeLevel_SetBackground("Root/Images/Backgrounds/All/Classroom")
-- Each background the story shows unlocks its picture in the title's gallery
-- (the gallery file is written with the story's checkpoint).
VM_SetVar("Root/Variables/Gallery/All/Classroom", "N", 1.0)
fnSampleNovelLine("Thought: The last bell has rung, and the classroom is empty.")
fnSampleNovelLine("Mira: There you are, [PLAYERNAME]! Everyone has gone to the orchard already.")

-- The decision: both choices run "Choice.lua" with their own argument.
local sChoice = gsSampleNovelFolder .. "/Chapter 1/Choice.lua"
fnSampleNovelQueue(string.format(
    "Dia_SetProperty('Set Dialogue', 'Mira: Are you coming?')\n" ..
    "Dia_SetProperty('Activate Decisions')\n" ..
    "Dia_SetProperty('Append Decision', 'Go to the orchard', %q, 'Orchard')\n" ..
    "Dia_SetProperty('Append Decision', 'Stay and read', %q, 'Stay')\n" ..
    "Debug_ForcePrint('Sample game: the short story asks its question.\\n')", sChoice, sChoice))
Debug_ForcePrint("Sample game: the short story begins.\n")
