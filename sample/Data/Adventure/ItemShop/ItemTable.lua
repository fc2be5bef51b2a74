-- The sample's items, by name: what the item script makes and what the
-- purse report counts. Run once by the item script when it first needs them.
gzaSampleItems = {
    ["Potion"] = {iValue = 10, bStack = true, sDesc = "Restores a little health."},
    ["Ether"] = {iValue = 25, bStack = true, sDesc = "Restores a little more health."},
    ["Iron Sword"] = {iValue = 60, sDesc = "A plain, heavy blade."},
    ["Meadow Map"] = {iValue = -1, bKey = true, sDesc = "A hand-drawn map of the meadow."},
}
