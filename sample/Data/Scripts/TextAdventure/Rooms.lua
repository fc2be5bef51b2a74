-- The lighthouse's rooms: what "look" says, where each way leads and what
-- the player can examine there.
gzTextRooms = {
    Hall = { sLook = "A round hall at the foot of the tower. Stairs wind up to the north; a door leads east to the yard.",
             zExits = { north = "Stairs", east = "Yard" },
             zObjects = { door = "The door is shut fast against the wind." } },
    Stairs = { sLook = "A narrow stair. The lamp room is above; the hall is back to the south.",
               zExits = { south = "Hall", north = "Lamp Room", up = "Lamp Room" },
               zObjects = { rail = "An iron rail, cold and wet with sea air." } },
    ["Lamp Room"] = { sLook = "The lamp room. The great lens is dark. A small brass lamp sits on the sill.",
                      zExits = { south = "Stairs", down = "Stairs" },
                      zObjects = { lens = "The great lens, taller than you, dark and dusty.",
                                   lamp = "A small brass lamp, still warm." } },
    Yard = { sLook = "A wet yard. Waves break on the rocks below. The hall is back to the west.",
             zExits = { west = "Hall" },
             zObjects = { rocks = "Black rocks, and the sea breaking white over them." } },
}
