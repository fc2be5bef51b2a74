-- The deck editor's ten card kinds in its hand order, each with the card the
-- word battle deals for it (as Battles.lua lists cards), and how many of
-- each the player's deck holds (the battle's own deck to begin with).
gzTextDeckKinds = {
    {"Water", {1, 0, 2, "wave", 2}}, {"Fire", {1, 0, 2, "flame", 1}}, {"Wind", {1, 0, 1, "gust", 4}},
    {"Earth", {1, 0, 2, "stone", 8}}, {"Life", {1, 0, 1, "light", 16}}, {"Death", {1, 0, 2, "shade", 32}},
    {"Attack", {0, 0, 3, "strike"}}, {"Defend", {0, 1, 2, "guard"}}, {"And", {3, 0, 1, "and"}}, {"Of", {2, 0, 1, "of"}},
}
gzTextDeckCounts = gzTextDeckCounts or {1, 2, 1, 1, 1, 0, 2, 1, 2, 1}
