-- The short visual novel's load menu, settings panel, gallery and disclaimer:
-- their pieces come from NovelMenus.alf and take the entries the title and
-- the panel look up.
local zaPieces = {
    {"Root/Images/UI/LoadMenu/", {{"Backing", "LoadBacking"}, {"DeleteBtn", "LoadDeleteBtn"},
                                  {"Header", "LoadHeader"}, {"Pencil", "LoadPencil"}, {"PlayBtn", "LoadPlayBtn"},
                                  {"SelectedBacking", "LoadSelectedBacking"}}},
    {"Root/Images/UI/Settings/", {{"Backing", "SettingsBacking"}, {"BoxChecked", "SettingsBoxChecked"},
                                  {"BoxUnchecked", "SettingsBoxUnchecked"}, {"HeaderBox", "SettingsHeaderBox"},
                                  {"LowerBtnAccept", "SettingsAccept"}, {"LowerBtnClose", "SettingsClose"},
                                  {"LowerBtnDefaults", "SettingsDefaults"}, {"VolumeSliders", "SettingsSliders"}}},
    {"Root/Images/UI/Title/", {{"GalleryBlackBack", "GalleryBlackBack"}, {"GalleryBack", "GalleryBack"},
                               {"GalleryRgt", "GalleryRgt"}, {"GalleryLft", "GalleryLft"}}},
    {"Root/Images/UI/Derived/", {{"Disclaimer", "Disclaimer"},
                                 {"DisclaimerBtn|Ready|Selected", "DisclaimerReadySelected"},
                                 {"DisclaimerBtn|Ready|Unselected", "DisclaimerReadyUnselected"},
                                 {"DisclaimerBtn|NotReady|Selected", "DisclaimerNotReadySelected"},
                                 {"DisclaimerBtn|NotReady|Unselected", "DisclaimerNotReadyUnselected"}}},
}
ALF_Open("Data/NovelMenus.alf")
for i, zFolder in ipairs(zaPieces) do
    DL_AddPath(zFolder[1])
    for p, zPiece in ipairs(zFolder[2]) do
        DL_ExtractBitmap("NovelMenus|" .. zPiece[2], zFolder[1] .. zPiece[1])
    end
end
ALF_Close()
