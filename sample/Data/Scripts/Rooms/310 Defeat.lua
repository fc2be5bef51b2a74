-- After Wren has fallen and a key was pressed: back to the title. The next
-- visit makes her anew.
MapM_BackToTitle()
