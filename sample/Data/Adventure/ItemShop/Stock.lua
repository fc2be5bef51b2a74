-- The meadow stall's stock: potions any number of times, one each of an
-- ether, a sword, a vest and a gem, and it buys what the party brings.
AM_SetShopProperty("Add Item", "Potion", true)
AM_SetShopProperty("Add Item", "Ether")
AM_SetShopProperty("Add Item", "Iron Sword")
AM_SetShopProperty("Add Item", "Leather Vest")
AM_SetShopProperty("Add Item", "Moss Gem")
AM_SetShopProperty("Set Sell Flag", true)
