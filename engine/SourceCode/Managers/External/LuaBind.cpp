#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaStaticDummy.h"

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace luabind
{
namespace
{
constexpr int kAnyArgs = -1;

// Eight bytes of text from position (which has eight bytes after it).
inline uint64_t Word(const char* text, size_t position)
{
    uint64_t word;
    memcpy(&word, text + position, 8);
    return word;
}

// The first eight bytes of a text, zero filled when it is shorter.
inline uint64_t Head(const char* text, size_t length)
{
    if(length >= 8) return Word(text, 0);
    uint64_t word = 0;
    for(size_t i = 0; i < length; i++) word |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    return word;
}

// Setting bit 5 of every byte makes the two cases of a letter one byte; it
// joins a few other bytes too, which the full comparison then tells apart.
constexpr uint64_t kCaseBits = 0x2020202020202020ull;

// A hash that is equal for names equal without case: their length and their
// first, middle and last eight bytes, each with the case bit set.
inline uint32_t FoldedHash(const char* text, size_t length)
{
    uint64_t first = Head(text, length) | kCaseBits;
    uint64_t middle = (length > 16 ? Word(text, length / 2 - 4) : 0) | kCaseBits;
    uint64_t last = (length > 8 ? Word(text, length - 8) : 0) | kCaseBits;
    uint64_t mixed = first ^ ((middle << 13) | (middle >> 51)) ^ ((last << 29) | (last >> 35)) ^ length;
    uint64_t hash = mixed * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

inline unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Two texts of one length and at least eight bytes, byte for byte, a word
// at a time (the last word may overlap the one before).
inline bool SameWords(const char* a, const char* b, size_t length)
{
    for(size_t i = 0; i + 8 < length; i += 8)
        if(Word(a, i) != Word(b, i)) return false;
    return Word(a, length - 8) == Word(b, length - 8);
}

// Two texts of one length, equal without case (or, exactCase, with it).
inline bool SameText(const char* a, const char* b, size_t length, bool exactCase)
{
    if(length >= 8)
    {
        if(SameWords(a, b, length)) return true;
        if(exactCase) return false;
    }
    else if(exactCase) return memcmp(a, b, length) == 0;
    for(size_t i = 0; i < length; i++)
        if(Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::vector<const FamilyBase*>& Registry()
{
    static std::vector<const FamilyBase*> families;
    return families;
}
}

namespace
{
int NoMatch(lua_State*, const char* function, const char* property, int)
{
    return LuaPropertyNoMatchError(function, property ? property : "NULL");
}
}

const Errors kNoMatchErrors = {nullptr, nullptr, nullptr, &NoMatch};

FamilyBase::FamilyBase(const char* function, unsigned flags, const Errors* errors)
    : mFunction(function), mFlags(flags), mErrors(errors ? *errors : Errors())
{
    Registry().push_back(this);
}

FamilyBase::~FamilyBase()
{
    std::vector<const FamilyBase*>& families = Registry();
    families.erase(std::remove(families.begin(), families.end(), this), families.end());
}

const std::vector<const FamilyBase*>& FamilyBase::All() { return Registry(); }

void FamilyBase::Index(std::vector<RowInfo> rows)
{
    mRows = std::move(rows);
    if(mFlags & kCaseSensitive)
        for(RowInfo& row : mRows) row.mFlags |= kExactCase;
    size_t size = 8;
    while(size < mRows.size() * 2) size *= 2;
    mMask = static_cast<uint32_t>(size - 1);
    mSlots.assign(size, -1);
    mKeys.clear();
    mKeys.reserve(mRows.size());
    for(size_t i = 0; i < mRows.size(); i++)
    {
        const RowInfo& row = mRows[i];
        size_t length = strlen(row.mName);
        mKeys.push_back({FoldedHash(row.mName, length), static_cast<uint32_t>(length),
                         (row.mFlags & kAnyCount) ? kAnyArgs : row.mArgs, (row.mFlags & kExactCase) != 0});
        // Linear probing from the name's slot keeps the rows of one name in
        // table order along the probe, so the first row that fits is found.
        uint32_t slot = mKeys[i].mHash & mMask;
        while(mSlots[slot] >= 0) slot = (slot + 1) & mMask;
        mSlots[slot] = static_cast<int32_t>(i);
    }
}

int FamilyBase::Find(const char* property, size_t length, int args) const
{
    return property ? Search(property, length, args) : -1;
}

namespace
{
// Registry keys: the entry whose finalizer runs as the state closes, and the
// mark that the state is closing (nothing is kept then).
char gCloseWatch;
char gClosing;

// True when the state will tell the families as it closes (the watch is
// made on the first call); false while it is closing.
bool WatchClose(lua_State* L, lua_CFunction onClose)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &gCloseWatch);
    bool watched = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if(watched) return true;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &gClosing);
    bool closing = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if(closing) return false;
    lua_newuserdata(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, onClose);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &gCloseWatch);
    return true;
}
}

int FamilyBase::ForgetOnClose(lua_State* L)
{
    lua_pushboolean(L, 1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &gClosing);
    lua_pushnil(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &gCloseWatch);
    for(const FamilyBase* family : Registry())
        for(Memo& memo : family->mMemos) memo = Memo();
    return 0;
}

int FamilyBase::Remember(lua_State* L, const char* property, size_t length, int args) const
{
    int slot = Search(property, length, args);
    if(!WatchClose(L, &ForgetOnClose)) return slot;
    // The string stays alive (and its text where it is) while the entry
    // holds it; a later string kept in the same entry lets it go.
    Memo& memo = mMemos[MemoSlot(property)];
    lua_pushvalue(L, 1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &memo);
    memo = {property, args, slot};
    return slot;
}

int FamilyBase::Search(const char* property, size_t length, int args) const
{
    uint32_t hash = FoldedHash(property, length);
    for(uint32_t slot = hash & mMask; mSlots[slot] >= 0; slot = (slot + 1) & mMask)
    {
        int index = mSlots[slot];
        const Key& key = mKeys[index];
        if(key.mHash != hash || key.mLength != length) continue;
        if(key.mArgs != args && key.mArgs != kAnyArgs) continue;
        if(!SameText(mRows[index].mName, property, length, key.mExactCase)) continue;
        return index;
    }
    return -1;
}

bool NamesStaticDummy(const char* property, size_t length, bool exactCase)
{
    static const char kName[] = "Static Dummy";
    return property && length == sizeof(kName) - 1 && SameText(kName, property, length, exactCase);
}

bool NamesStaticDummy(lua_State* L)
{
    if(lua_type(L, 1) != LUA_TSTRING) return false;
    size_t length = 0;
    const char* property = lua_tolstring(L, 1, &length);
    return NamesStaticDummy(property, length, false);
}

bool FamilyBase::IsStaticDummy(const char* property, size_t length) const
{
    if(!NamesStaticDummy(property, length, (mFlags & kCaseSensitive) != 0)) return false;
    // A family with a row of that name answers it as the row says (its
    // case and count included); the kit adds nothing to it.
    for(const RowInfo& row : mRows)
        if(NamesStaticDummy(row.mName, strlen(row.mName), true)) return false;
    return true;
}

int FamilyBase::NoArgs(lua_State* L, const char* function) const
{
    if(mErrors.mNoArgs) return mErrors.mNoArgs(L, function);
    return LuaArgError(function);
}

int FamilyBase::NoName(lua_State* L, const char* function, int args) const
{
    if(mErrors.mNoName) return mErrors.mNoName(L, function, args);
    if(mFlags & kNullName) return Unknown(L, function, nullptr, args);
    return LuaArgError(function);
}

int FamilyBase::NoObject(lua_State* L, const char* function, int args) const
{
    if(mErrors.mNoObject) return mErrors.mNoObject(L, function, args);
    return LuaTypeError(function);
}

int FamilyBase::WithoutObject(lua_State* L, const char* function, int args) const
{
    return (mFlags & kQuietWithoutObject) ? 0 : NoObject(L, function, args);
}

int FamilyBase::Unknown(lua_State* L, const char* function, const char* property, int args) const
{
    if(mErrors.mUnknown) return mErrors.mUnknown(L, function, property, args);
    return LuaPropertyError(function, property ? property : "NULL", args);
}

RootObject* ActiveObject(int typeCode)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !library->IsActiveValid(typeCode)) return nullptr;
    return library->GetActiveRootObject();
}

void PushActive(RootObject* object)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity(object);
}

bool HasArgs(lua_State* L, const char* function, Count count)
{
    int args = lua_gettop(L);
    if(args >= count.mMin && args <= count.mMax) return true;
    LuaArgError(function);
    return false;
}

void ReportNoArgs(const HookErrors* errors, const char* function)
{
    if(errors && errors->mNoArgs) errors->mNoArgs(function);
    else LuaArgError(function);
}

void ReportNoObject(const HookErrors* errors, const char* function)
{
    if(errors && errors->mNoObject) errors->mNoObject(function);
    else LuaTypeError(function);
}
}
