-- The lighthouse's rooms: what "look" says and what the player can examine
-- there. Where each way leads is read from the floor archives (World.lua
-- fills zExits from the map builder's grid); zAliases gives a way another
-- word ("up" on the stairs is north), zLocks a way that stays shut until a
-- flag of gzTextVar is set.
gzTextRooms = {
    Hall = { sLook = "A round hall at the foot of the tower. Stairs wind up to the north; a door leads east to the yard. " ..
                     "A trapdoor is set in the floor.",
             zObjects = { door = "The door is shut fast against the wind.",
                          trapdoor = "A heavy trapdoor in the floor, held shut by an iron padlock." },
             zLocks = { down = { sFlag = "zTrapdoorOpen", sText = "The trapdoor is locked fast." } } },
    Stairs = { sLook = "A narrow stair. The lamp room is above; the hall is back to the south.",
               zAliases = { up = "north" },
               zObjects = { rail = "An iron rail, cold and wet with sea air." } },
    ["Lamp Room"] = { sLook = "The lamp room. The great lens is dark. A small brass lamp sits on the sill.",
                      zAliases = { down = "south" },
                      zObjects = { lens = "The great lens, taller than you, dark and dusty. Its reservoir is dry." } },
    Yard = { sLook = "A wet yard. Waves break on the rocks below. The hall is back to the west.",
             zObjects = { rocks = "Black rocks, and the sea breaking white over them." } },
    Cellar = { sLook = "A low cellar of wet stone under the hall. Shelves line the walls; steps lead back up.",
               sDark = "It is pitch dark. Water drips somewhere; the steps lead back up.",
               zObjects = { shelves = "Rough shelves, sagging with old rope and empty jars." } },
}

-- What the player can take: where it lies, its name once carried, the flag
-- of gzTextVar that says it was taken, and what examining it says.
gzTextThings = {
    lamp = { sRoom = "Lamp Room", sItem = "brass lamp", sFlag = "zLampTaken",
             sText = "A small brass lamp, still warm.", sTake = "You take the brass lamp. It is still warm." },
    key = { sRoom = "Yard", sItem = "rusty key", sFlag = "zKeyTaken",
            sText = "A rusty iron key, wedged between the rocks.", sTake = "You work the rusty key free of the rocks." },
    oil = { sRoom = "Cellar", sItem = "can of oil", sFlag = "zOilTaken", bNeedsLight = true,
            sText = "A can of lamp oil, heavy and full.", sTake = "You take the can of lamp oil." },
}
