-- The campfire menu's and save-file selection's images, from "Data/CampfireUI.alf".
-- The pause menu's script registers blanks only for pieces still missing, so
-- these keep their art; a piece the menu art script drew already keeps that.
local sUI = "Root/Images/AdventureUI/"
local zaPieces = {
    {"CampfireMenu/", {{"Header", "Header"}, {"ICO|Frame", "IconFrame"}, {"ICO|Rest", "IconRest"},
                       {"ICO|Chat", "IconChat"}, {"ICO|Save", "IconSave"}, {"ICO|Costume", "IconCostume"},
                       {"ICO|Skills", "IconSkills"}, {"ICO|Transform", "IconTransform"}, {"ICO|Warp", "IconWarp"},
                       {"ICO|Relive", "IconRelive"}}},
    {"SaveMenu/", {{"ArrowLft", "ArrowLft"}, {"ArrowRgt", "ArrowRgt"}, {"Header", "Header"},
                   {"NewFileButton", "NewFileButton"}, {"GridBackingCh0", "GridBacking"}}},
}
ALF_Open("Data/CampfireUI.alf")
for i, zFolder in ipairs(zaPieces) do
    DL_AddPath(sUI .. zFolder[1])
    for p, zPiece in ipairs(zFolder[2]) do
        if(DL_Exists(sUI .. zFolder[1] .. zPiece[1]) == false) then
            DL_ExtractBitmap("Campfire|" .. zPiece[2], sUI .. zFolder[1] .. zPiece[1])
        end
    end
end
ALF_Close()
