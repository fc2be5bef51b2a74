-- The skills and jobs screen's images ("Fonts/SkillsFonts.lua" gives its
-- fonts): the menu art script ("MenuArt.lua") drew its own pieces (a piece
-- still missing gets the menu archive's blank square), and it borrows the
-- battle screen's player-bar frames and portrait ring.
local sSkills = "Root/Images/AdventureUI/SkillsMenu/"
DL_AddPath(sSkills)
-- The moving highlight is the battle screen's ability frame, so the row's
-- text shows through it.
ALF_Open("Data/CombatUI.alf")
DL_ExtractBitmap("PlayerInterface|AbilityHighlight", sSkills .. "Highlight")
ALF_Close()
ALF_Open("Data/MenuUI.alf")
for i, sName in ipairs({"ClassActive", "ClassMaster", "Header", "Highlight", "PaneJobs", "PaneSkills",
                        "ScrollbarFront", "ScrollbarJobs", "ScrollbarSkills", "SkillEquipped"}) do
    if(DL_Exists(sSkills .. sName) == false) then
        DL_ExtractBitmap("Menu|Blank", sSkills .. sName)
    end
end
ALF_Close()
