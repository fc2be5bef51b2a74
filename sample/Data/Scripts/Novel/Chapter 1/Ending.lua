-- The story's last line, then back to the novel's title once it is clicked away.
fnSampleNovelLine("Info: The End. Thank you for reading.")
if(fnSampleNovelResave) then fnSampleNovelResave("at its end") end
fnSampleNovelQueue("Debug_ForcePrint('Sample game: the short story has ended.\\n')\n" ..
                   "VelvetchimeMenu_SetProperty('Activate')")
