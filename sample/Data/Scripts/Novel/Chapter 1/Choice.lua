-- The reader's decision: the script argument names the choice.
local sChoice = LM_GetScriptArgument(0)
Debug_ForcePrint("Sample game: the short story's choice was " .. sChoice .. ".\n")

if(sChoice == "Orchard") then
    fnSampleNovelQueue("VelvetchimeLevel_SetBackground('Root/Images/Backgrounds/All/Orchard')")
    fnSampleNovelLine("Mira: The apples are early this year. Take one!")
    LM_ExecuteScript("Data/Scripts/NovelCast/Orchard Scene.lua")
    fnSampleNovelLine("Thought: The evening smells of grass and sugar.")
else
    fnSampleNovelLine("Mira: Suit yourself. I will save you an apple.")
    fnSampleNovelLine("Thought: The pages turn, and the light goes gold.")
end
fnSampleNovelLine("Info: The End. Thank you for reading.")

-- Back to the novel's title once the last line is clicked away.
fnSampleNovelQueue("Debug_ForcePrint('Sample game: the short story has ended.\\n')\n" ..
                   "VelvetchimeMenu_SetProperty('Activate')")
