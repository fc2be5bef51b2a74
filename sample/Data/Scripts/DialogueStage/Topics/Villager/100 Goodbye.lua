-- Leaving the villager's topic menu: a last word, then the box closes.
WD_SetProperty("Major Sequence", true)
WD_SetProperty("Actor In Slot", 0, "Villager", "Happy")
WD_SetProperty("Append", "Villager: Safe travels!")
