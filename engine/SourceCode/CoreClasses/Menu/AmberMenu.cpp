/*
 * Keeps a menu's buttons in an owning list, so clearing or destroying the menu also deletes the
 * buttons registered with it.
 */
#include "CoreClasses/Menu/AmberMenu.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "CoreClasses/Menu/AmberButton.h"

AmberMenu::AmberMenu() : mButtonList(new AmberLinkedList(true)) { mType = kTypeAmberMenu; }

AmberMenu::~AmberMenu() { delete mButtonList; }

void AmberMenu::Clear() { mButtonList->ClearList(); }

void AmberMenu::RegisterButton(AmberButton* button)
{
    if(button) mButtonList->AddElementAsTail(button->GetName(), button, &AmberButton::DeleteThis);
}
