-- Shows the loading screen for the rest of the boot. The engine boots with
-- the screen suppressed and counts the boot's steps against the option
-- "ExpectedLoad_BootSequence", measured on the previous run.
LI_SetSuppression(false)
LI_Interrupt()
