-- The villager's conversation topics: the glowing pond, at level 1 until the
-- player answers the villager's request (Choice.lua raises it to 2). A topic
-- registered again keeps a higher level it already has (from a save).
WD_SetProperty("Topic Directory", "Data/Scripts/DialogueStage/Topics")
WD_SetProperty("Register Topic", "Pond", "The glowing pond", 1)
WD_SetProperty("Register Topic For", "Pond", "Villager", 0)
