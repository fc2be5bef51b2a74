// Installs the managers a test asks for into the global record, and sets
// static flags, for as long as it lives; at its end it deletes what it was
// given to own and puts every field and flag back as it found it, the last
// one set first. Usable as a member of a gtest fixture (declare it after the
// members whose managers it should outlive) or on the stack of one test.
#pragma once

#include "Global/Global.h"

#include <functional>
#include <utility>
#include <vector>

class ControlManager;

namespace quilltest
{
// Sets a static variable for the life of the object and then puts the old
// value back.
template <class T>
class ScopedStatic
{
public:
    template <class V>
    ScopedStatic(T& variable, V&& value) : mVariable(variable), mSaved(variable)
    {
        variable = std::forward<V>(value);
    }
    ~ScopedStatic() { mVariable = mSaved; }
    ScopedStatic(const ScopedStatic&) = delete;
    ScopedStatic& operator=(const ScopedStatic&) = delete;

private:
    T& mVariable;
    T mSaved;
};
template <class T, class V>
ScopedStatic(T&, V&&) -> ScopedStatic<T>;

class Managers
{
public:
    enum class Record
    {
        Keep,  // leave the record as it stands; only what is installed changes
        Fresh, // zero the record and the debug flags first, and zero the record again at the end
    };

    explicit Managers(Record start = Record::Keep);
    ~Managers() { Release(); }
    Managers(const Managers&) = delete;
    Managers& operator=(const Managers&) = delete;

    // A new T() in that field of the record, deleted at the end.
    template <class T>
    T* Make(T* Global::*field)
    {
        return Own(field, new T());
    }

    // Puts object in that field. At the end whatever the field then holds
    // is deleted (a test may have swapped or deleted and cleared it), and
    // the field gets its old value back.
    template <class T>
    T* Own(T* Global::*field, T* object)
    {
        return Own(Global::Shared()->*field, object);
    }

    // The same for a static pointer that owns what it points at.
    template <class T>
    T* Own(T*& slot, T* object)
    {
        T* previous = slot;
        slot = object;
        mUndo.push_back([&slot, previous]() {
            delete slot;
            slot = previous;
        });
        return object;
    }

    // Puts object in that field for the fixture's life; the test keeps it.
    template <class T>
    T* Lend(T* Global::*field, T* object)
    {
        Set(field, object);
        return object;
    }

    // Any field of the record (sizes, counters, flags) for the fixture's life.
    template <class T, class V>
    void Set(T Global::*field, V&& value)
    {
        Keep(Global::Shared()->*field, std::forward<V>(value));
    }

    // A static flag or value for the fixture's life.
    template <class T, class V>
    void Keep(T& variable, V&& value)
    {
        T previous = variable;
        variable = std::forward<V>(value);
        mUndo.push_back([&variable, previous]() { variable = previous; });
    }

    // A static the test may change: it gets its present value back at the end.
    template <class T>
    void Preserve(T& variable)
    {
        Keep(variable, T(variable));
    }

    // Anything else to run at the end, in the same last-first order.
    void AtEnd(std::function<void()> undo) { mUndo.push_back(std::move(undo)); }

    // Ends early: undoes everything, last first. Safe to call twice.
    void Release();

private:
    std::vector<std::function<void()>> mUndo;
    Record mStart;
};

// A control manager with the default bindings, owned by managers and put in
// the global record.
ControlManager* InstallControls(Managers& managers);
}
