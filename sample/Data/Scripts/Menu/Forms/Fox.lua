-- The companion becomes a fox.
LM_ExecuteScript("Data/Scripts/Menu/Forms/Apply.lua", "Fox")
