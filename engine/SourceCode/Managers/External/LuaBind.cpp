#include "Managers/External/LuaBind.h"

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace luabind
{
namespace
{
constexpr int kAnyArgs = -1;

inline unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// FNV-1a over the case-folded bytes.
inline uint32_t FoldedHash(const char* text, size_t length)
{
    uint32_t hash = 2166136261u;
    for(size_t i = 0; i < length; i++)
    {
        hash ^= Fold(static_cast<unsigned char>(text[i]));
        hash *= 16777619u;
    }
    return hash;
}

inline uint32_t KeyOf(uint32_t nameHash, int args)
{
    uint32_t key = nameHash ^ (static_cast<uint32_t>(args) * 0x9E3779B1u);
    key ^= key >> 15;
    return key;
}

std::vector<const FamilyBase*>& Registry()
{
    static std::vector<const FamilyBase*> families;
    return families;
}
}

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
    mHashes.resize(mRows.size());
    for(size_t i = 0; i < mRows.size(); i++)
    {
        const RowInfo& row = mRows[i];
        mHashes[i] = FoldedHash(row.mName, strlen(row.mName));
        int args = (row.mFlags & kAnyCount) ? kAnyArgs : row.mArgs;
        // Linear probing keeps rows of one key in table order, so the first
        // row written for a name and count is the one found.
        uint32_t slot = KeyOf(mHashes[i], args) & mMask;
        while(mSlots[slot] >= 0) slot = (slot + 1) & mMask;
        mSlots[slot] = static_cast<int32_t>(i);
    }
}

int FamilyBase::Find(const char* property, size_t length, int args) const
{
    if(!property || mRows.empty()) return -1;
    uint32_t hash = FoldedHash(property, length);
    auto probe = [&](int key) -> int {
        for(uint32_t slot = KeyOf(hash, key) & mMask; mSlots[slot] >= 0; slot = (slot + 1) & mMask)
        {
            int index = mSlots[slot];
            const RowInfo& row = mRows[index];
            if(mHashes[index] != hash) continue;
            int rowArgs = (row.mFlags & kAnyCount) ? kAnyArgs : row.mArgs;
            if(rowArgs != key) continue;
            bool same = (row.mFlags & kExactCase) ? strcmp(row.mName, property) == 0 : strcasecmp(row.mName, property) == 0;
            if(same) return index;
        }
        return -1;
    };
    int exact = probe(args);
    int any = probe(kAnyArgs);
    if(exact < 0) return any;
    if(any < 0) return exact;
    return std::min(exact, any);
}

const char* FamilyBase::ReadName(lua_State* L, size_t* length) const
{
    if((mFlags & kStringNameOnly) && lua_type(L, 1) != LUA_TSTRING) return nullptr;
    return lua_tolstring(L, 1, length);
}

int FamilyBase::NoArgs(lua_State* L) const
{
    if(mErrors.mNoArgs) return mErrors.mNoArgs(L, mFunction);
    return LuaArgError(mFunction);
}

int FamilyBase::NoName(lua_State* L, int args) const
{
    if(mErrors.mNoName) return mErrors.mNoName(L, mFunction, args);
    return LuaArgError(mFunction);
}

int FamilyBase::NoObject(lua_State* L, int args) const
{
    if(mErrors.mNoObject) return mErrors.mNoObject(L, mFunction, args);
    return LuaTypeError(mFunction);
}

int FamilyBase::Unknown(lua_State* L, const char* property, int args) const
{
    if(mErrors.mUnknown) return mErrors.mUnknown(L, mFunction, property, args);
    return LuaPropertyError(mFunction, property, args);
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
}
