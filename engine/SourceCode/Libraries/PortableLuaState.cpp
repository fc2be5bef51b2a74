/*
 * Saves one global Lua table to a binary file and brings it back. OperateOn copies the table into
 * a tree of PLSObject nodes and WriteToFile renders that tree, while ReadFromFile parses a file
 * into such a tree and Reconstruct sets it as a global again. One object holds one table: once
 * mIsCaptured is set, further captures and loads are ignored, and writing is refused until then.
 * Cycles, too much nesting and texts the format cannot hold abort a capture, whereas code, handles
 * and non-finite numbers only lose their pair. The record layout is spelled out in both
 * RenderToBinary and ReadRecord, which must change together.
 */
#include "Libraries/PortableLuaState.h"

#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

namespace
{
// File value kinds (they differ from the node kinds).
constexpr uint8_t kFileNumber = 3;
// These numbers are stored in the files, so changing one makes existing saves unreadable or read
// as another kind.
constexpr uint8_t kFileText = 4;
constexpr uint8_t kFileTable = 5;
constexpr uint8_t kFileBoolean = 6;
constexpr uint8_t kFileDouble = 7;
// Key kinds.
constexpr uint8_t kKeyNumber = 1;
constexpr uint8_t kKeyText = 2;
constexpr uint8_t kKeyDouble = 3;
// Smallest record: key kind, float key, value kind, boolean byte.
constexpr int kMinRecordSize = 7;

bool IsFinite(double value) { return std::isfinite(value); }
// True when a 32-bit float holds the number exactly.
bool FitsFloat(double value) { return static_cast<double>(static_cast<float>(value)) == value; }

// Shifting puts the lowest byte first whatever the machine's own byte order. For 0.1, whose bits
// are 0x3FB999999999999A, the file gets 9A first and 3F last.
void AppendDouble(AmberAutoBuffer* buffer, double value)
{
    uint64_t bits = 0;
    // memcpy takes the bit pattern without breaking the aliasing rules, as a pointer cast would.
    memcpy(&bits, &value, sizeof(bits));
    uint8_t bytes[8];
    for(int i = 0; i < 8; i++) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    buffer->AppendVoidData(bytes, 8);
}

double ReadDouble(VirtualFile* file)
{
    // Zeroed so that a short read leaves defined bytes. The value is then meaningless, and
    // ReadRecord drops it through its past-end check.
    uint8_t bytes[8] = {};
    file->Read(bytes, 1, 8);
    uint64_t bits = 0;
    for(int i = 0; i < 8; i++) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    double value = 0.0;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// A text the file cannot hold as it is: longer than its 16-bit length, or
// with a zero byte inside. Saved cut short it would come back changed.
bool RefuseText(lua_State* L, int index)
{
    // Callers make sure the slot holds a real string first. On a number lua_tolstring would
    // convert the slot in place, and doing that to a key confuses lua_next.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    if(length > 65535)
    {
        fprintf(stderr,
                "PortableLuaState: Error, a text of %zu bytes is longer than a save holds (65535); nothing is "
                "saved.\n",
                length);
        return true;
    }
    // strlen stops at the first zero byte: a text of 5 bytes with a zero in third place measures
    // 2, and the mismatch gives it away.
    if(text && strlen(text) != length)
    {
        fprintf(stderr,
                "PortableLuaState: Error, a text holds a zero byte, which a save cannot keep; nothing is saved.\n");
        return true;
    }
    return false;
}

void RefuseCycle()
{
    fprintf(stderr, "PortableLuaState: Error, a table refers to itself, which cannot be saved; nothing is saved.\n");
}

void RefuseNonFinite() { fprintf(stderr, "PortableLuaState: Error, refusing a non-finite number.\n"); }
void RefuseDepth()
{
    fprintf(stderr, "PortableLuaState: Error, tables nest deeper than %i levels.\n", PLSObject::xMaxDepth);
}
}

// ---- PLSObject ---------------------------------------------------------------------
PLSObject::PLSObject() : mType(KindNone) {}

PLSObject::~PLSObject()
{
    free(mStringIdentifier);
    free(mStringValue);
    delete mChildren;
}

// The list stores untyped pointers, and deleting a void pointer would not run the destructor. The
// cast back lets removing one node free the whole branch below it.
void PLSObject::DeleteThis(void* node) { delete static_cast<PLSObject*>(node); }

void PLSObject::SetIdentifierNumeric(double key)
{
    mIsNumericIdentifier = true;
    mNumericIdentifier = key;
}

void PLSObject::SetIdentifierString(const char* key)
{
    mIsNumericIdentifier = false;
    ResetString(mStringIdentifier, key);
}

void PLSObject::BecomeNumeric(double value)
{
    mType = KindNumber;
    mNumberValue = value;
}

void PLSObject::BecomeString(const char* value)
{
    mType = KindText;
    ResetString(mStringValue, value ? value : "");
}

// Must come before Traverse, which skips nodes that are not tables and adds to mChildren without
// testing it.
void PLSObject::BecomeTable()
{
    mType = KindTable;
    if(!mChildren) mChildren = new AmberLinkedList(true);
}

void PLSObject::BecomeBoolean(bool value)
{
    mType = KindBoolean;
    mBoolValue = value;
}

bool PLSObject::Traverse(lua_State* L, int depth)
{
    std::vector<const void*> path;
    return Traverse(L, depth, path);
}

// Expects the table on top of the stack and leaves the stack as it found it, on success and on
// failure. False means that the whole capture must be given up, not just this branch.
bool PLSObject::Traverse(lua_State* L, int depth, std::vector<const void*>& path)
{
    if(mType != KindTable) return true;
    const void* self = lua_topointer(L, -1);
    // Only the tables between the root and this one are compared. With t.me = t the capture is
    // refused, but {a = t, b = t} passes: t is saved twice and comes back as two separate tables.
    for(const void* ancestor : path)
        if(ancestor == self)
        {
            RefuseCycle();
            return false;
        }
    // The root is depth 0, so the deepest table allowed sits at xMaxDepth - 1. Lua does not grow
    // its stack by itself for C code, so room for the key and value is reserved at each level.
    if(depth >= xMaxDepth || !lua_checkstack(L, 4))
    {
        RefuseDepth();
        return false;
    }
    path.push_back(self);
    lua_pushnil(L);
    while(lua_next(L, -2) != 0)
    {
        // Key at -2, value at -1. The key is never converted in place, so the
        // walk stays valid.
        auto* child = new PLSObject();
        bool keep = true;
        int isNumber = 0;
        // Gives the number without touching the slot. It also accepts text that reads as a number,
        // so the key "12" is stored as the number 12, and values are treated the same way below.
        lua_Number numericKey = lua_tonumberx(L, -2, &isNumber);
        if(isNumber)
        {
            if(IsFinite(numericKey)) child->SetIdentifierNumeric(numericKey);
            else
            {
                // Lua does not allow NaN as a key, so only an infinity can get here. The pair is
                // left out and the walk goes on.
                RefuseNonFinite();
                keep = false;
            }
        }
        else if(lua_type(L, -2) == LUA_TSTRING)
        {
            if(RefuseText(L, -2))
            {
                // The child is not in the list yet, so nothing else would free it. Both key and
                // value are popped because the walk ends here.
                delete child;
                lua_pop(L, 2);
                return false;
            }
            child->SetIdentifierString(lua_tolstring(L, -2, nullptr));
        }
        else
        {
            DebugManager::ForcePrint("== Warning - Unhandled key type! ==\n");
            keep = false;
        }

        if(keep)
        {
            int valueType = lua_type(L, -1);
            int valueIsNumber = 0;
            lua_Number number = lua_tonumberx(L, -1, &valueIsNumber);
            if(valueType == LUA_TBOOLEAN)
            {
                child->BecomeBoolean(lua_toboolean(L, -1) != 0);
            }
            else if(valueIsNumber)
            {
                if(IsFinite(number)) child->BecomeNumeric(number);
                else
                {
                    RefuseNonFinite();
                    keep = false;
                }
            }
            else if(valueType == LUA_TSTRING)
            {
                if(RefuseText(L, -1))
                {
                    delete child;
                    lua_pop(L, 2);
                    return false;
                }
                child->BecomeString(lua_tolstring(L, -1, nullptr));
            }
            else if(valueType == LUA_TTABLE)
            {
                // The nested table is already on top of the stack, where the recursive call
                // expects it.
                child->BecomeTable();
                if(!child->Traverse(L, depth + 1, path))
                {
                    delete child;
                    lua_pop(L, 2);
                    return false;
                }
            }
            else
            {
                // Code and handles are no data: their pairs are left out and
                // the rest of the table is kept.
                fprintf(stderr, "Unhandled type!\n");
                keep = false;
            }
        }

        // The list name "X" is a dummy, as the real key is kept in the child. Children follow the
        // order of lua_next, which Lua leaves unspecified.
        if(keep) mChildren->AddElementAsTail("X", child, &PLSObject::DeleteThis);
        else delete child;
        // Takes off the value only: lua_next needs the key to find the next pair.
        lua_pop(L, 1);
    }
    // This table is no longer an ancestor, so a sibling may refer to it again. The failure returns
    // skip this because the whole path is thrown away with the capture.
    path.pop_back();
    return true;
}

// Writes one record as key kind, key, value kind and value, with a table's children nested after
// their count.
void PLSObject::RenderToBinary(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    // Selects 16-bit text lengths, which is where the 65535 limit in RefuseText comes from.
    // ReadRecord makes the matching setting on the file.
    buffer->Set8BitsForStringLengths(false);
    if(!mIsRoot && mIsNumericIdentifier && FitsFloat(mNumericIdentifier))
    {
        buffer->AppendUInt8(kKeyNumber);
        buffer->AppendFloat(static_cast<float>(mNumericIdentifier));
    }
    else if(!mIsRoot && mIsNumericIdentifier)
    {
        buffer->AppendUInt8(kKeyDouble);
        AppendDouble(buffer, mNumericIdentifier);
    }
    else
    {
        buffer->AppendUInt8(kKeyText);
        buffer->AppendStringWithLen(mStringIdentifier ? mStringIdentifier : "");
    }

    switch(mType)
    {
    case KindBoolean:
        buffer->AppendUInt8(kFileBoolean);
        // Stored as the character '1' or '0', not as the byte value 1 or 0, and the reader
        // compares with the character.
        buffer->AppendCharacter(mBoolValue ? '1' : '0');
        break;
    case KindNumber:
        // Numbers take the short form only when nothing is lost: 0.5 is written as a float, while
        // 0.1 and 16777217 need the double form.
        if(FitsFloat(mNumberValue))
        {
            buffer->AppendUInt8(kFileNumber);
            buffer->AppendFloat(static_cast<float>(mNumberValue));
        }
        else
        {
            buffer->AppendUInt8(kFileDouble);
            AppendDouble(buffer, mNumberValue);
        }
        break;
    case KindText:
        buffer->AppendUInt8(kFileText);
        buffer->AppendStringWithLen(mStringValue ? mStringValue : "");
        break;
    case KindTable:
        buffer->AppendUInt8(kFileTable);
        buffer->AppendInt32(mChildren ? mChildren->GetListSize() : 0);
        if(mChildren)
        {
            for(auto* child = static_cast<PLSObject*>(mChildren->PushIterator()); child;
                child = static_cast<PLSObject*>(mChildren->AutoIterate()))
                child->RenderToBinary(buffer);
        }
        break;
    default: fprintf(stderr, "Warning: Unhandled data type, somehow.\n"); break;
    }
}

namespace
{
// Reads an unsigned 16-bit length and that many bytes; null when the text
// runs past the end of the file.
char* ReadText(VirtualFile* file, unsigned& length)
{
    length = file->ReadUInt16();
    if(file->IsPastEnd()) return nullptr;
    if(static_cast<int>(length) > file->GetRemaining())
    {
        // Runs past the end: read up to it, which raises the past-end flag.
        uint8_t discard = 0;
        file->Seek(file->GetLength());
        file->Read(&discard, 1, 1);
        return nullptr;
    }
    SetMemoryData(__FILE__, __LINE__);
    // The file keeps no terminator, so one extra byte is allocated for it. The caller owns the
    // buffer and releases it with free.
    char* text = quilmemoryalloc(length + 1);
    if(!text) return nullptr;
    file->Read(text, 1, static_cast<int>(length));
    text[length] = '\0';
    return text;
}
}

// Starts a read with a fresh fatal flag. The caller owns the returned node, and null means that
// nothing usable was read.
PLSObject* PLSObject::ReadFromBinary(VirtualFile* file, int depth)
{
    bool fatal = false;
    return ReadRecord(file, depth, fatal);
}

// Reads one record. A failed record is skipped by its parent, except when
// fatal is raised (too deep), which fails every record above it too.
PLSObject* PLSObject::ReadRecord(VirtualFile* file, int depth, bool& fatal)
{
    if(!file || file->IsPastEnd()) return nullptr;
    // One level more than Traverse allows for tables: a table at xMaxDepth - 1 may hold plain
    // values, and their records lie at xMaxDepth.
    if(depth > xMaxDepth)
    {
        RefuseDepth();
        fatal = true;
        return nullptr;
    }
    file->SetUseOneByteForStringLengths(false);
    auto* node = new PLSObject();
    // A non-finite number does not end the read at once. The record is read through first, so that
    // the next sibling starts at the right byte, and is dropped at the end.
    bool refused = false;

    uint8_t keyKind = file->ReadUInt8();
    if(keyKind == kKeyNumber || keyKind == kKeyDouble)
    {
        node->SetIdentifierNumeric(keyKind == kKeyNumber ? static_cast<double>(file->ReadFloat()) : ReadDouble(file));
        // Lua raises an error when NaN is used as a table key, so such a key must not get as far
        // as PushValue.
        if(!std::isfinite(node->mNumericIdentifier)) refused = true;
    }
    else if(keyKind == kKeyText)
    {
        unsigned length = 0;
        char* key = ReadText(file, length);
        if(!key || length < 1)
        {
            if(key) fprintf(stderr, "Warning: Identifier string was not longer enough.\n");
            free(key);
            delete node;
            return nullptr;
        }
        // ReadText has already allocated the text, so the node takes the pointer over and its
        // destructor frees it.
        node->mIsNumericIdentifier = false;
        node->mStringIdentifier = key;
    }
    else
    {
        // The bytes after an unknown key cannot be told apart: nothing
        // further of the file is read.
        fprintf(stderr, "Warning: Unhandled identifier %i.\n", keyKind);
        fatal = true;
        delete node;
        return nullptr;
    }

    uint8_t valueKind = file->ReadUInt8();
    if(valueKind == kFileBoolean)
    {
        node->BecomeBoolean(file->ReadUInt8() == '1');
    }
    else if(valueKind == kFileNumber || valueKind == kFileDouble)
    {
        // Only the chosen branch runs, so the file moves on by 4 bytes for a float or 8 for a
        // double.
        node->BecomeNumeric(valueKind == kFileNumber ? static_cast<double>(file->ReadFloat()) : ReadDouble(file));
        if(!std::isfinite(node->mNumberValue)) refused = true;
    }
    else if(valueKind == kFileText)
    {
        unsigned length = 0;
        char* text = ReadText(file, length);
        if(!text)
        {
            delete node;
            return nullptr;
        }
        node->mType = KindText;
        node->mStringValue = text;
    }
    else if(valueKind == kFileTable)
    {
        int32_t count = file->ReadInt32();
        if(file->IsPastEnd() || count < 0 || count > file->GetRemaining() / kMinRecordSize)
        {
            fprintf(stderr, "Warning: Table count %i does not fit in the file.\n", count);
            delete node;
            return nullptr;
        }
        node->BecomeTable();
        for(int32_t i = 0; i < count && !file->IsPastEnd() && !fatal; i++)
        {
            // A null child is left out, so the table may end up with fewer entries than the count
            // says. Running past the end or a fatal error stops the loop.
            PLSObject* child = ReadRecord(file, depth + 1, fatal);
            if(child) node->mChildren->AddElementAsTail("X", child, &PLSObject::DeleteThis);
        }
    }
    else
    {
        // What follows cannot be read without knowing this value's size.
        fprintf(stderr, "Warning: Unhandled value.\n");
        fatal = true;
    }

    if(refused) RefuseNonFinite();
    // The past-end check covers values cut short as well as nested records, so a truncated file
    // fails at every level up to the root. Deleting the node also frees the children read so far.
    if(refused || fatal || file->IsPastEnd())
    {
        delete node;
        return nullptr;
    }
    return node;
}

// Leaves exactly one new value on the stack when it returns true and nothing when it returns
// false. The loop over the children relies on this.
bool PLSObject::PushValue(lua_State* L)
{
    if(!lua_checkstack(L, 3)) return false;
    switch(mType)
    {
    case KindBoolean: lua_pushboolean(L, mBoolValue); return true;
    case KindNumber: lua_pushnumber(L, mNumberValue); return true;
    case KindText: lua_pushstring(L, mStringValue ? mStringValue : ""); return true;
    case KindTable:
        lua_newtable(L);
        if(mChildren)
        {
            for(auto* child = static_cast<PLSObject*>(mChildren->PushIterator()); child;
                child = static_cast<PLSObject*>(mChildren->AutoIterate()))
            {
                if(child->mIsNumericIdentifier) lua_pushnumber(L, child->mNumericIdentifier);
                else lua_pushstring(L, child->mStringIdentifier ? child->mStringIdentifier : "");
                // With table, key and value on the stack the table is at -3, and lua_rawset
                // removes the other two. After a failure only the key was pushed, so one pop is
                // enough.
                if(child->PushValue(L)) lua_rawset(L, -3);
                else lua_pop(L, 1);
            }
        }
        return true;
    default: return false;
    }
}

// ---- PortableLuaState ------------------------------------------------------------------
PortableLuaState::PortableLuaState() : mRoot(new PLSObject()) {}

PortableLuaState::~PortableLuaState()
{
    free(mGlobalName);
    delete mRoot;
}

void PortableLuaState::OperateOn(lua_State* L, const char* globalName)
{
    if(mIsCaptured || !L || !globalName) return;
    int top = lua_gettop(L);
    lua_getglobal(L, globalName);
    if(lua_type(L, -1) == LUA_TTABLE)
    {
        // Built apart from mRoot and swapped in only after a complete walk, so a refused table
        // leaves this object uncaptured.
        auto* root = new PLSObject();
        root->mIsRoot = true;
        root->SetIdentifierString(globalName);
        root->BecomeTable();
        if(root->Traverse(L, 0))
        {
            delete mRoot;
            mRoot = root;
            ResetString(mGlobalName, globalName);
            mIsCaptured = true;
        }
        else
        {
            delete root;
        }
    }
    // Drops the global pushed above, whether it was a table, another type or nil.
    lua_settop(L, top);
}

bool PortableLuaState::WriteToFile(const char* path, int* error)
{
    // After a refused capture this returns before the path is touched, so an earlier save stays as
    // it was. The error output is not set in that case.
    if(!mIsCaptured || !path) return false;
    AmberAutoBuffer buffer;
    mRoot->RenderToBinary(&buffer);
    return SafeFileWrite::WriteWhole(path, buffer.GetRawData(), buffer.GetCursor(), error);
}

void PortableLuaState::ReadFromFile(const char* path)
{
    // What a write killed before its rename left beside the file goes.
    SafeFileWrite::RemoveEndedRunsTemporaries(path);
    if(mIsCaptured || !path) return;
    VirtualFile file(path, true);
    if(!file.IsReady()) return;
    if(file.GetLength() == 0)
    {
        fprintf(stderr, "PortableLuaState: Error, %s is empty; nothing was restored.\n", path);
        return;
    }
    // Nothing in this object changes until the whole file has been parsed and its root found to be
    // a table.
    PLSObject* root = PLSObject::ReadFromBinary(&file, 0);
    if(!root)
    {
        if(file.IsPastEnd()) fprintf(stderr, "PortableLuaState: Error, %s is truncated.\n", path);
        else fprintf(stderr, "PortableLuaState: Error, %s is not a saved table; nothing was restored.\n", path);
        return;
    }
    if(root->mType != PLSObject::KindTable)
    {
        fprintf(stderr, "PortableLuaState: Error, %s holds no table.\n", path);
        delete root;
        return;
    }
    delete mRoot;
    mRoot = root;
    mRoot->mIsRoot = true;
    // The restored table goes to this fixed global. The name stored as the root's key in the file
    // is not consulted.
    ResetString(mGlobalName, "gzTextVar");
    mIsCaptured = true;
    // Comes last because Reconstruct does nothing unless the captured flag and the global name are
    // set.
    Reconstruct();
}

void PortableLuaState::Reconstruct()
{
    LuaManager* manager = LuaManager::Fetch();
    if(!mIsCaptured || !manager || !mGlobalName) return;
    lua_State* L = manager->GetLuaState();
    int top = lua_gettop(L);
    // The global is replaced, not merged. Script references taken to the earlier table still point
    // to that one.
    if(mRoot->PushValue(L)) lua_setglobal(L, mGlobalName);
    lua_settop(L, top);
}
