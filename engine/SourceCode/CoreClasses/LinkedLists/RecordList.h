// A list held by value inside a record that is reset by assigning a fresh
// one: the assignment empties the list in place, so a caller that holds the
// list keeps a valid (now empty) one, and ownership stays as constructed.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

class RecordList : public AmberLinkedList
{
public:
    explicit RecordList(bool owns) : AmberLinkedList(owns) {}
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&)
    {
        ClearList();
        return *this;
    }
};
