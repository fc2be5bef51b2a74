-- The reader's decision: the script argument names the choice.
local sChoice = LM_GetScriptArgument(0)
Debug_ForcePrint("Sample game: the short story's choice was " .. sChoice .. ".\n")

if(sChoice == "Orchard") then
    fnSampleNovelQueue("VelvetchimeLevel_SetBackground('Root/Images/Backgrounds/All/Orchard')")
    fnSampleNovelLine("Mira: The apples are early this year. Take one!")
    LM_ExecuteScript("Data/Scripts/NovelCast/Orchard Scene.lua")
    fnSampleNovelLine("Thought: The evening smells of grass and sugar.")
else
    -- Staying behind opens the classroom for examining; its go-home icon
    -- goes on with the story ("Classroom/Go Home.lua").
    fnSampleNovelLine("Mira: Suit yourself. I will save you an apple.")
    fnSampleNovelQueue(string.format("LM_ExecuteScript(%q)", gsSampleNovelFolder .. "/Chapter 1/Classroom/Begin.lua"))
    return
end
LM_ExecuteScript(gsSampleNovelFolder .. "/Chapter 1/Ending.lua")
