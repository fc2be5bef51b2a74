// A script-visible menu that owns buttons by name and can ask to be closed.
#pragma once

#include "Classes/Root/RootObject.h"

class AmberButton;
class AmberLinkedList;

class AmberMenu : public RootObject
{
public:
    AmberMenu();
    ~AmberMenu() override;
    virtual void Clear();
    virtual void RegisterButton(AmberButton* button);
    virtual bool HasPendingClose() { return mPendingClose; }
    void SetClosingFlag(bool closing) { mPendingClose = closing; }
    AmberLinkedList* GetButtonList() { return mButtonList; }

protected:
    bool mPendingClose = false;
    AmberLinkedList* mButtonList;
};
