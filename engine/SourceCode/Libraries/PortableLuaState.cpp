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
constexpr uint8_t kFileText = 4;
constexpr uint8_t kFileTable = 5;
constexpr uint8_t kFileBoolean = 6;
// Smallest record: key kind, float key, value kind, boolean byte.
constexpr int kMinRecordSize = 7;

bool IsFiniteFloat(double value) { return std::isfinite(static_cast<float>(value)); }

void RefuseNonFinite() { fprintf(stderr, "PortableLuaState: Error, refusing a non-finite number.\n"); }
void RefuseDepth() { fprintf(stderr, "PortableLuaState: Error, tables nest deeper than %i levels.\n", PLSObject::xMaxDepth); }
}

// ---- PLSObject ---------------------------------------------------------------------
PLSObject::PLSObject()
    : mType(KindNone)
{
}

PLSObject::~PLSObject()
{
    free(mStringIdentifier);
    free(mStringValue);
    delete mChildren;
}

void PLSObject::DeleteThis(void* node) { delete static_cast<PLSObject*>(node); }

void PLSObject::SetIdentifierNumeric(float key)
{
    mIsNumericIdentifier = true;
    mNumericIdentifier = key;
}

void PLSObject::SetIdentifierString(const char* key)
{
    mIsNumericIdentifier = false;
    ResetString(mStringIdentifier, key);
}

void PLSObject::BecomeNumeric(float value)
{
    mType = KindNumber;
    mNumberValue = value;
}

void PLSObject::BecomeString(const char* value)
{
    mType = KindText;
    ResetString(mStringValue, value ? value : "");
}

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
    if(mType != KindTable) return true;
    if(depth >= xMaxDepth || !lua_checkstack(L, 4))
    {
        RefuseDepth();
        return false;
    }
    lua_pushnil(L);
    while(lua_next(L, -2) != 0)
    {
        // Key at -2, value at -1. The key is never converted in place, so the
        // walk stays valid.
        auto* child = new PLSObject();
        bool keep = true;
        int isNumber = 0;
        lua_Number numericKey = lua_tonumberx(L, -2, &isNumber);
        if(isNumber)
        {
            if(IsFiniteFloat(numericKey))
                child->SetIdentifierNumeric(static_cast<float>(numericKey));
            else
            {
                RefuseNonFinite();
                keep = false;
            }
        }
        else if(lua_type(L, -2) == LUA_TSTRING)
        {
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
                if(IsFiniteFloat(number))
                    child->BecomeNumeric(static_cast<float>(number));
                else
                {
                    RefuseNonFinite();
                    keep = false;
                }
            }
            else if(valueType == LUA_TSTRING)
            {
                child->BecomeString(lua_tolstring(L, -1, nullptr));
            }
            else if(valueType == LUA_TTABLE)
            {
                child->BecomeTable();
                if(!child->Traverse(L, depth + 1))
                {
                    delete child;
                    lua_pop(L, 2);
                    return false;
                }
            }
            else
            {
                fprintf(stderr, "Unhandled type!\n");
                keep = false;
            }
        }

        if(keep)
            mChildren->AddElementAsTail("X", child, &PLSObject::DeleteThis);
        else
            delete child;
        lua_pop(L, 1);
    }
    return true;
}

void PLSObject::RenderToBinary(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    buffer->Set8BitsForStringLengths(false);
    if(!mIsRoot && mIsNumericIdentifier)
    {
        buffer->AppendUInt8(1);
        buffer->AppendFloat(mNumericIdentifier);
    }
    else
    {
        buffer->AppendUInt8(2);
        buffer->AppendStringWithLen(mStringIdentifier ? mStringIdentifier : "");
    }

    switch(mType)
    {
    case KindBoolean:
        buffer->AppendUInt8(kFileBoolean);
        buffer->AppendCharacter(mBoolValue ? '1' : '0');
        break;
    case KindNumber:
        buffer->AppendUInt8(kFileNumber);
        buffer->AppendFloat(mNumberValue);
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
    default:
        fprintf(stderr, "Warning: Unhandled data type, somehow.\n");
        break;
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
    char* text = quilmemoryalloc(length + 1);
    if(!text) return nullptr;
    file->Read(text, 1, static_cast<int>(length));
    text[length] = '\0';
    return text;
}
}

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
    if(depth > xMaxDepth)
    {
        RefuseDepth();
        fatal = true;
        return nullptr;
    }
    file->SetUseOneByteForStringLengths(false);
    auto* node = new PLSObject();
    bool refused = false;

    uint8_t keyKind = file->ReadUInt8();
    if(keyKind == 1)
    {
        node->SetIdentifierNumeric(file->ReadFloat());
        if(!std::isfinite(node->mNumericIdentifier)) refused = true;
    }
    else if(keyKind == 2)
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
        node->mIsNumericIdentifier = false;
        node->mStringIdentifier = key;
    }
    else
    {
        fprintf(stderr, "Warning: Unhandled identifier %i.\n", keyKind);
        delete node;
        return nullptr;
    }

    uint8_t valueKind = file->ReadUInt8();
    if(valueKind == kFileBoolean)
    {
        node->BecomeBoolean(file->ReadUInt8() == '1');
    }
    else if(valueKind == kFileNumber)
    {
        node->BecomeNumeric(file->ReadFloat());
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
            PLSObject* child = ReadRecord(file, depth + 1, fatal);
            if(child) node->mChildren->AddElementAsTail("X", child, &PLSObject::DeleteThis);
        }
    }
    else
    {
        fprintf(stderr, "Warning: Unhandled value.\n");
    }

    if(refused) RefuseNonFinite();
    if(refused || fatal || file->IsPastEnd())
    {
        delete node;
        return nullptr;
    }
    return node;
}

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
                if(child->mIsNumericIdentifier)
                    lua_pushnumber(L, child->mNumericIdentifier);
                else
                    lua_pushstring(L, child->mStringIdentifier ? child->mStringIdentifier : "");
                if(child->PushValue(L))
                    lua_rawset(L, -3);
                else
                    lua_pop(L, 1);
            }
        }
        return true;
    default: return false;
    }
}

// ---- PortableLuaState ------------------------------------------------------------------
PortableLuaState::PortableLuaState()
    : mRoot(new PLSObject())
{}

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
    lua_settop(L, top);
}

bool PortableLuaState::WriteToFile(const char* path)
{
    if(!mIsCaptured || !path) return false;
    AmberAutoBuffer buffer;
    mRoot->RenderToBinary(&buffer);
    return SafeFileWrite::WriteWhole(path, buffer.GetRawData(), buffer.GetCursor());
}

void PortableLuaState::ReadFromFile(const char* path)
{
    if(mIsCaptured || !path) return;
    VirtualFile file(path, true);
    if(!file.IsReady()) return;
    PLSObject* root = PLSObject::ReadFromBinary(&file, 0);
    if(!root)
    {
        if(file.IsPastEnd()) fprintf(stderr, "PortableLuaState: Error, %s is truncated.\n", path);
        return;
    }
    delete mRoot;
    mRoot = root;
    mRoot->mIsRoot = true;
    ResetString(mGlobalName, "gzTextVar");
    mIsCaptured = true;
    Reconstruct();
}

void PortableLuaState::Reconstruct()
{
    LuaManager* manager = LuaManager::Fetch();
    if(!mIsCaptured || !manager || !mGlobalName) return;
    lua_State* L = manager->GetLuaState();
    int top = lua_gettop(L);
    if(mRoot->PushValue(L)) lua_setglobal(L, mGlobalName);
    lua_settop(L, top);
}
