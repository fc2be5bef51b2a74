-- The title's Quit button: ends the program (the options are written back).
Game_Quit()
