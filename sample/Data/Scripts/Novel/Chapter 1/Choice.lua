-- The reader's decision: the script argument names the choice. The decision
-- is the story's checkpoint: making it saves the slot, and a loaded slot
-- replays the story by running this script again with the saved choice
-- (ZLaunch.lua's lines before it pass unseen), which ends the replay here.
local sChoice = LM_GetScriptArgument(0)
if(VelvetchimeLevel_IsLoading()) then
    VelvetchimeLevel_FlagCheckpoint("Choice")
    Debug_ForcePrint("Sample game: the short story has caught up with its checkpoint.\n")
else
    VelvetchimeLevel_SaveCheckpoint("Choice", gsSampleNovelFolder .. "/Chapter 1/Choice.lua", sChoice)
    Debug_ForcePrint("Sample game: the short story is saved.\n")
end
Debug_ForcePrint("Sample game: the short story's choice was " .. sChoice .. ".\n")
-- The slot card shows the reader's name and play time as they stood when the
-- slot was last written, so the story writes its checkpoint again later on:
-- once the reader is named (a loaded slot's pencil asks for a new name while
-- the first line after the decision waits) and at the story's end.
gsSampleNovelChoice = sChoice
function fnSampleNovelResave(sWhen)
    fnSampleNovelQueue(string.format(
        "VelvetchimeLevel_SaveCheckpoint('Choice', %q, %q)\n" ..
        "Debug_ForcePrint('Sample game: the short story is saved again %s.\\n')",
        gsSampleNovelFolder .. "/Chapter 1/Choice.lua", gsSampleNovelChoice, sWhen))
end
-- Who is reading, once the first line after the decision is clicked away.
local function fnSayWhoReads()
    fnSampleNovelQueue("Debug_ForcePrint('Sample game: the reader is called ' .. " ..
                       "VM_GetVar('Root/Variables/System/Player/Playername', 'S') .. '.\\n')")
    fnSampleNovelResave("once the reader is named")
end

if(sChoice == "Orchard") then
    fnSampleNovelQueue("VelvetchimeLevel_SetBackground('Root/Images/Backgrounds/All/Orchard')\n" ..
                       "VM_SetVar('Root/Variables/Gallery/All/Orchard', 'N', 1.0)")
    fnSampleNovelLine("Mira: The apples are early this year. Take one!")
    fnSayWhoReads()
    LM_ExecuteScript("Data/Scripts/NovelCast/Orchard Scene.lua")
    fnSampleNovelLine("Thought: The evening smells of grass and sugar.")
else
    -- Staying behind opens the classroom for examining; its go-home icon
    -- goes on with the story ("Classroom/Go Home.lua").
    fnSampleNovelLine("Mira: Suit yourself. I will save you an apple.")
    fnSayWhoReads()
    fnSampleNovelQueue(string.format("LM_ExecuteScript(%q)", gsSampleNovelFolder .. "/Chapter 1/Classroom/Begin.lua"))
    return
end
LM_ExecuteScript(gsSampleNovelFolder .. "/Chapter 1/Ending.lua")
