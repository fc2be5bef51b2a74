// What the markup and the WD_ rows ask of the portraits on stage and of the
// visual-novel placement. No portrait stands on the stage yet: every slot is
// empty, so these find nothing and change nothing. The actors' own file takes
// these over when portraits come to the box.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

void WorldDialogue::SetActorEmotionS(const char*, const char*) {}
void WorldDialogue::AddActorToSlot(const char*, int) {}
void WorldDialogue::MoveActorToSlotS(const char*, int) {}
void WorldDialogue::RemoveActorsNamed(const char*) {}
void WorldDialogue::RemoveActor(int) {}
int WorldDialogue::GetSlotOfActor(const char*) { return -1; }
int WorldDialogue::GetFirstEmptySlot() { return -1; }
