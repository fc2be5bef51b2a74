-- The meadow stall's stock: potions any number of times, one sword, and it
-- buys what the party brings.
AM_SetShopProperty("Add Item", "Potion", true)
AM_SetShopProperty("Add Item", "Ether")
AM_SetShopProperty("Add Item", "Iron Sword")
AM_SetShopProperty("Set Sell Flag", true)
