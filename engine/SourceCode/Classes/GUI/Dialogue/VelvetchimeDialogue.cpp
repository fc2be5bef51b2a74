#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"

#include "Global/Utilities.h"

#include <cstdlib>
#include <cstring>

VelvetchimeDialogue::VelvetchimeDialogue()
{ ResetString(mPlayerName, "Zir"); }

VelvetchimeDialogue::~VelvetchimeDialogue() { free(mPlayerName); }

VelvetchimeDialogue* VelvetchimeDialogue::Fetch()
{
    static VelvetchimeDialogue layer;
    return &layer;
}

void VelvetchimeDialogue::SetPlayerName(const char* name)
{
    if(!name) return;
    char cut[12];
    strncpy(cut, name, 11);
    cut[11] = '\0';
    ResetString(mPlayerName, cut);
}

char* VelvetchimeDialogue::ComposeCharacterList() { return InitializeString("%s", "Nobody"); }

void VelvetchimeDialogue::ShowCharacterBySet(const char*) {}
