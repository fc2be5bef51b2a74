-- In the orchard Bramble and Juniper come on stage. The tags in the lines put
-- them in place, change their emotions and move the focus, so the speaker
-- slides to the centre; the last line sends both off again.
LM_ExecuteScript("Data/Scripts/NovelCast/Cast.lua")
Dia_SetProperty("Add Tag Remap", "[BOTH]", "[SHOWCHAR|Juniper|Neutral]")

fnSampleNovelLine("[SHOWCHAR|Bramble|Neutral]Bramble: Oh! [PLAYERNAME], you came after all.")
-- Juniper's line prints as it shows: the speaker stands at the centre, so she
-- comes on there while Bramble slides to the left (and back with her next line).
fnSampleNovelQueue(string.format("Dia_SetProperty('Set Dialogue', %q)\n" ..
                                 "Debug_ForcePrint('Sample game: Juniper speaks.\\n')",
                                 "[BOTH]Juniper: [E|Happy]We saved the best tree for you."))
fnSampleNovelQueue("Debug_ForcePrint('Sample game: Bramble and Juniper are on stage.\\n')")
fnSampleNovelLine("[EMOTION|Juniper|Neutral]Bramble: [E|Happy]Look how many there are!")
fnSampleNovelLine("[FOCUSMOD|Juniper|true]Thought: [ITALICS]They both wave me over.[ENDITALICS]")
fnSampleNovelLine("[FOCUSMOD|Juniper|false][HIDEALL]Thought: They run ahead between the rows.")
