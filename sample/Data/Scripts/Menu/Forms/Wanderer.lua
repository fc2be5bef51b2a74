-- The companion becomes the wanderer again.
LM_ExecuteScript("Data/Scripts/Menu/Forms/Apply.lua", "Wanderer")
