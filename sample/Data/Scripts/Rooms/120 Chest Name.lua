-- Names the chest in the great hall.
Container_SetNextName("Oak Chest")
Container_SetNextDescription("A heavy oak chest, its lock long rusted away.")
