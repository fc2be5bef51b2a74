-- Runs when the meadow stall's shop has faded out.
gbMeadowShopVisited = true
