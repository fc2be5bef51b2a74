// Marks an object as running code that may run scripts (its tick, a command,
// a queue walk) for as long as the mark lives. Marks nest. An owner that lets
// go of a marked object through RootObject::DeleteThis (the map manager, a
// level holding a suspended one, a menu stack) does not delete it under its
// own feet: it goes when the outermost mark ends.
#pragma once

class RootObject;

class RootObjectBusy
{
public:
    explicit RootObjectBusy(RootObject* object);
    ~RootObjectBusy();
    RootObjectBusy(const RootObjectBusy&) = delete;
    RootObjectBusy& operator=(const RootObjectBusy&) = delete;

    // Whether a mark is alive on the object, and whether an owner has let go
    // of it meanwhile (it should stop what it is doing at the first chance).
    static bool IsBusy(const RootObject* object);
    static bool IsDeletionPending(const RootObject* object);

private:
    RootObject* rObject;
};
