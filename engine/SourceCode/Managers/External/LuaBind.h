// The binding kit every Lua family's property functions go through.
//
// A family is a table of rows (property name, total argument count with the
// name included, handler) and a source for the object the rows act on: the
// data library's active object checked against a type code, or a Fetch()
// function (given at run time, or built into the family's type). The kit
// reads the property name, finds the row through an index built once (a
// case-folded hash of the name; the rows of one name are met in table order,
// each checked for its count), looks up the object and calls the handler. What differs between families is written down as flags:
//
//   on a row:    kStatic        answered without the object (before it is looked up)
//                kAnyCount      the name matches whatever the argument count
//                kExactCase     the name is compared with its case
//   on a family: kCaseSensitive every row compares with its case
//                kStringNameOnly a number in argument 1 is not a name
//                kCallWithoutObject the handlers run with a null object
//                kQuietWithoutObject no object: return nothing, print nothing
//                kObjectBeforeName a name that is no text is reported after the object check
//                kObjectFirst   the object is checked before anything else, the count included
//                kNullName      a name that is no text is reported as an unknown name
//                               (null; the engine's reporter prints "NULL")
//                kNameAfterObject kObjectBeforeName | kNullName: the object is
//                               checked first, then a missing name is an unknown one
//
// "Static Dummy", which every family answers with any count, does nothing
// before the object check unless the family has a row of that name: a row
// flagged kStatic|kAnyCount when it returns something before the type check,
// kAnyCount alone when it is answered after it. A kObjectFirst family
// answers it once its object is there. Errors print through the engine's reporters unless a
// family gives its own (a few families word their errors their own way).
#pragma once

#include "Global/Limits.h"
#include "Managers/External/LuaArgs.h"

#include <lua.hpp>

#include <cstddef>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <vector>

class RootObject;

namespace luabind
{
using luaargs::ToBool;
using luaargs::ToFloat;
using luaargs::ToID;
using luaargs::ToInt;
using luaargs::ToNearestInt;
using luaargs::ToStringOnly;
using luaargs::ToText;

enum RowFlag : unsigned
{
    kStatic = 1u << 0,
    kAnyCount = 1u << 1,
    kExactCase = 1u << 2,
};

enum FamilyFlag : unsigned
{
    kCaseSensitive = 1u << 0,
    kStringNameOnly = 1u << 1,
    kCallWithoutObject = 1u << 2,
    kQuietWithoutObject = 1u << 3,
    kObjectBeforeName = 1u << 4,
    kObjectFirst = 1u << 5,
    kNullName = 1u << 6,
    kNameAfterObject = kObjectBeforeName | kNullName,
};

template <class T>
struct Row
{
    const char* mName;
    int mArgs; // total arguments, the name included
    int (*mHandler)(lua_State* L, T* object);
    unsigned mFlags = 0;
    // What the row takes after the name and what it gives back, for the
    // reference: "slot: int -> colour: int", "-> brightness: number",
    // "path: text" (gives nothing). Null: not written down yet.
    const char* mUsage = nullptr;
};

// What a family prints (and returns) when a call fails. Any entry left null
// uses the engine's reporter: fewer than one argument and a missing name
// report LuaArgError (under kNullName a missing name goes to mUnknown as
// null), no object LuaTypeError, an unmatched name LuaPropertyError with the
// name and the argument count ("NULL" for a null name).
struct Errors
{
    int (*mNoArgs)(lua_State* L, const char* function) = nullptr;
    int (*mNoName)(lua_State* L, const char* function, int args) = nullptr;
    int (*mNoObject)(lua_State* L, const char* function, int args) = nullptr;
    int (*mUnknown)(lua_State* L, const char* function, const char* property, int args) = nullptr;
    // The property function whose rows the unmatched names are handed on to
    // (through the reporters above), for the reference to list beside ours.
    const char* mSharesRowsOf = nullptr;
};

// The wording of the families that report any unmatched name, or a known one
// at the wrong count, as matching no property (LuaPropertyNoMatchError).
extern const Errors kNoMatchErrors;

// A row as a family's reference listing sees it.
struct RowInfo
{
    const char* mName;
    int mArgs;
    unsigned mFlags;
    const char* mUsage;
};

// The type-independent half of a family: its rows' names and counts, the
// lookup index, the error wording and the list every family enters.
class FamilyBase
{
public:
    FamilyBase(const char* function, unsigned flags, const Errors* errors);
    FamilyBase(const FamilyBase&) = delete;
    FamilyBase& operator=(const FamilyBase&) = delete;
    ~FamilyBase();

    const char* Function() const { return mFunction; }
    unsigned Flags() const { return mFlags; }
    const std::vector<RowInfo>& Rows() const { return mRows; }
    const char* SharesRowsOf() const { return mErrors.mSharesRowsOf; }

    // Every family built in this program, in no set order.
    static const std::vector<const FamilyBase*>& All();

    // The slot of the row for this name and count, or -1.
    int Find(const char* property, size_t length, int args) const;

    // Find() for the name in argument 1 of a call, which is the Lua string
    // at property: a script calling one property passes the same string
    // each time, so the answer for the last few strings is kept by their
    // address. A kept string is held in the state's registry, so no other
    // text can come to sit at its address while the entry stands, and every
    // entry is dropped when a state closes.
    int FindCalled(lua_State* L, const char* property, size_t length, int args) const
    {
        const Memo& memo = mMemos[MemoSlot(property)];
        if(memo.mText == property && memo.mArgs == args) return memo.mSlot;
        return Remember(L, property, length, args);
    }

    // The slot kept for the Lua string at property and this count; -1 when
    // none is kept or the name matched no row.
    int Remembered(const char* property, int args) const
    {
        const Memo& memo = mMemos[MemoSlot(property)];
        return memo.mText == property && memo.mArgs == args ? memo.mSlot : -1;
    }

protected:
    void Index(std::vector<RowInfo> rows);

    // The name every family answers by doing nothing, compared as the
    // family compares its names.
    bool IsStaticDummy(const char* property, size_t length) const;

    // The property name in argument 1 (null when there is none); length may
    // be null.
    const char* ReadName(lua_State* L, size_t* length) const
    {
        if((mFlags & kStringNameOnly) && lua_type(L, 1) != LUA_TSTRING) return nullptr;
        return lua_tolstring(L, 1, length);
    }

    // The reports name function: the family's own, or the one a script
    // called that handed the call on to this family.
    int NoArgs(lua_State* L, const char* function) const;
    int NoName(lua_State* L, const char* function, int args) const;
    int NoObject(lua_State* L, const char* function, int args) const;
    // No object: the report, or nothing for a quiet family.
    int WithoutObject(lua_State* L, const char* function, int args) const;
    int Unknown(lua_State* L, const char* function, const char* property, int args) const;

private:
    int Search(const char* property, size_t length, int args) const;
    int Remember(lua_State* L, const char* property, size_t length, int args) const;
    // The __gc of the registry entry that drops every family's kept
    // strings as the state closes.
    static int ForgetOnClose(lua_State* L);
    static size_t MemoSlot(const char* text) { return (reinterpret_cast<uintptr_t>(text) >> 4) % kMemos; }

    const char* mFunction;
    unsigned mFlags;
    Errors mErrors;
    // What a lookup compares of a row.
    struct Key
    {
        uint32_t mHash;   // folded hash of the name
        uint32_t mLength; // of the name
        int32_t mArgs;    // -1 for any count
        bool mExactCase;
    };

    // A row found for a Lua string (FindCalled).
    struct Memo
    {
        const char* mText = nullptr; // the string's text; null: empty entry
        int32_t mArgs = 0;
        int32_t mSlot = -1;
    };
    static constexpr size_t kMemos = 8;

    std::vector<RowInfo> mRows;
    std::vector<Key> mKeys;      // one a row
    std::vector<int32_t> mSlots; // open-addressed table of row indices by name, -1 empty
    uint32_t mMask = 0;
    mutable Memo mMemos[kMemos];
};

// Where a family's object comes from.
template <class T>
struct Source
{
    int mTypeCode = -1;       // the active object, checked against this code
    T* (*mFetch)() = nullptr; // or this function
};

template <class T>
constexpr Source<T> Active(int typeCode)
{
    Source<T> source;
    source.mTypeCode = typeCode;
    return source;
}
template <class T>
constexpr Source<T> Fetched(T* (*fetch)())
{
    Source<T> source;
    source.mFetch = fetch;
    return source;
}

// The active object when it answers the type code, as a T (null otherwise).
RootObject* ActiveObject(int typeCode);

// Makes the object (null: none) the active one, on top of the data
// library's stack, for rows that hand a script the object they made or found.
void PushActive(RootObject* object);

// The object a source names now, or null.
template <class T>
T* Resolve(const Source<T>& source)
{
    if(source.mFetch) return source.mFetch();
    if constexpr(std::is_base_of_v<RootObject, T>) return dynamic_cast<T*>(ActiveObject(source.mTypeCode));
    else return nullptr;
}

// A family whose object comes from xFetch, a function known when it is
// compiled, is built without a source: the fetch is then inlined into every
// call instead of being made through a pointer.
template <class T, auto xFetch = nullptr>
class Family : public FamilyBase
{
    // Told by the type of xFetch, not by comparing its address: an address
    // comparison is not a constant expression in every build (the
    // sanitizers' null checks).
    static constexpr bool kFetchBuiltIn = !std::is_same_v<decltype(xFetch), std::nullptr_t>;

public:
    template <size_t N>
    Family(const char* function, const Row<T> (&rows)[N], Source<T> source, unsigned flags = 0,
           const Errors* errors = nullptr)
        : FamilyBase(function, flags, errors), mTable(rows), mSource(source)
    {
        static_assert(!kFetchBuiltIn, "a family with a fetch of its own takes no source");
        IndexRows(rows, N);
    }
    template <size_t N>
    Family(const char* function, const Row<T> (&rows)[N], unsigned flags = 0, const Errors* errors = nullptr)
        : FamilyBase(function, flags, errors), mTable(rows)
    {
        static_assert(kFetchBuiltIn, "a family without a fetch of its own needs a source");
        IndexRows(rows, N);
    }

    // The object the rows act on, or null.
    T* Object() const
    {
        if constexpr(kFetchBuiltIn) return xFetch();
        else return Resolve(mSource);
    }

    // The lua_CFunction body of the family's property function. A family
    // that hands the calls it does not know to this one passes its own name
    // as calledAs, so that what is reported names the function the script
    // called.
    int Dispatch(lua_State* L, const char* calledAs = nullptr) const
    {
        // The common call, a name this family has seen at this count in a
        // row it holds, takes the short way; every other call the full one.
        int args = lua_gettop(L);
        if(!(Flags() & kObjectFirst) && args >= 1)
        {
            // No length: a kept string is known by its address alone (and
            // with no local whose address is taken the handler is a tail call).
            const char* property = ReadName(L, nullptr);
            int slot = property ? Remembered(property, args) : -1;
            if(slot >= 0)
            {
                const Row<T>& row = mTable[slot];
                if(row.mFlags & kStatic) return row.mHandler(L, nullptr);
                T* object = Object();
                if(Lacks(object)) return WithoutObject(L, calledAs ? calledAs : Function(), args);
                return row.mHandler(L, object);
            }
        }
        return DispatchFully(L, calledAs, args);
    }

private:
    // Dispatch, every case.
    __attribute__((noinline)) int DispatchFully(lua_State* L, const char* calledAs, int args) const
    {
        const char* function = calledAs ? calledAs : Function();
        if((Flags() & kObjectFirst) && Lacks(Object())) return WithoutObject(L, function, args);
        if(args < 1) return NoArgs(L, function);
        size_t length = 0;
        const char* property = ReadName(L, &length);
        if(!property)
        {
            if((Flags() & kObjectBeforeName) && Lacks(Object())) return WithoutObject(L, function, args);
            return NoName(L, function, args);
        }
        int slot = FindCalled(L, property, length, args);
        if(slot >= 0 && (mTable[slot].mFlags & kStatic)) return mTable[slot].mHandler(L, nullptr);
        if(slot < 0 && IsStaticDummy(property, length)) return 0;
        T* object = Object();
        if(Lacks(object)) return WithoutObject(L, function, args);
        if(slot < 0) return Unknown(L, function, property, args);
        return mTable[slot].mHandler(L, object);
    }

    bool Lacks(const T* object) const { return !object && !(Flags() & kCallWithoutObject); }
    void IndexRows(const Row<T>* rows, size_t count)
    {
        std::vector<RowInfo> infos;
        infos.reserve(count);
        for(size_t i = 0; i < count; i++)
            infos.push_back({rows[i].mName, rows[i].mArgs, rows[i].mFlags, rows[i].mUsage});
        Index(std::move(infos));
    }

    const Row<T>* mTable;
    Source<T> mSource;
};

// A count argument that sizes a table the handler allocates: true with the
// count in out when it is at most limit; otherwise an error line names the
// function, the property (argument 1) and the limit, and the caller changes nothing.
inline bool ToCount(lua_State* L, int index, const char* function, int limit, int& out)
{
    out = ToInt(L, index);
    return CountWithinLimit(function, ToText(L, 1), out, limit);
}

// ---- Plain hooks ----
//
// A hook that is no property function starts with one kit call: the argument
// count is checked first, then the object is looked up; on either failure the
// family's error line is printed and the hook returns 0 (what the engine's
// reporters return).

// How many arguments a hook takes.
struct Count
{
    int mMin;
    int mMax;
};
constexpr Count AtLeast(int n) { return {n, INT_MAX}; }
constexpr Count Exactly(int n) { return {n, n}; }
// Any count from least to most (a hook with optional trailing arguments).
constexpr Count Between(int least, int most) { return {least, most}; }

// True when the call's argument count is within count; otherwise the line
// "NAME: Failed, invalid argument list." (LuaArgError) is printed.
bool HasArgs(lua_State* L, const char* function, Count count);

// What a family's hooks print when a call fails; an entry left null uses
// LuaArgError (count) or LuaTypeError (object).
struct HookErrors
{
    void (*mNoArgs)(const char* function) = nullptr;
    void (*mNoObject)(const char* function) = nullptr;
};

void ReportNoArgs(const HookErrors* errors, const char* function);
void ReportNoObject(const HookErrors* errors, const char* function);

// The object a family's plain hooks act on and the way they report failures.
template <class T>
class Target
{
public:
    constexpr Target(Source<T> source, const HookErrors* errors = nullptr) : mSource(source), mErrors(errors) {}

    // The object now, or null; prints nothing.
    T* Object() const { return Resolve(mSource); }

    // The object, or null after the family's "no object" line.
    T* Need(const char* function) const
    {
        T* object = Object();
        if(!object) ReportNoObject(mErrors, function);
        return object;
    }

    // The object when the count is right and the object is there; null
    // after the family's error line otherwise (the count is checked first).
    T* Enter(lua_State* L, const char* function, Count count) const
    {
        int args = lua_gettop(L);
        if(args < count.mMin || args > count.mMax)
        {
            ReportNoArgs(mErrors, function);
            return nullptr;
        }
        return Need(function);
    }

private:
    Source<T> mSource;
    const HookErrors* mErrors;
};

// ---- Pushers ----
// Each pushes one value and returns 1, the count a handler hands back.
inline int PushInt(lua_State* L, int value)
{
    lua_pushinteger(L, value);
    return 1;
}
inline int PushBool(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}
// An entity id as a number (ids above 2^31 stay positive).
inline int PushID(lua_State* L, uint32_t id)
{
    lua_pushnumber(L, static_cast<lua_Number>(id));
    return 1;
}
// Text, or "Null" for none: what scripts compare against when a name is missing.
inline int PushText(lua_State* L, const char* text)
{
    lua_pushstring(L, text ? text : "Null");
    return 1;
}

// Handlers for the rows every family has.
template <class T>
int Nothing(lua_State*, T*)
{
    return 0;
}
template <class T>
int PushZero(lua_State* L, T*)
{
    lua_pushinteger(L, 0);
    return 1;
}
}
