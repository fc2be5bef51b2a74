-- The options screen's Save was pressed: the map's soft edges take the
-- page's new colour.
gfnTextAutomapTiles()
