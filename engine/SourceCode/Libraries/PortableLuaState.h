// A global Lua table captured as a tree of nodes, saved to a small binary
// file and restored into the Lua state. The file is data only: reading it
// builds the table directly and never runs anything. Numbers that a 32-bit
// float holds exactly are written as floats; others as 64-bit doubles (key
// kind 3, value kind 7), so a round trip keeps every number. A table that
// refers to itself, or holds a function, userdata or thread, or a text longer
// than 65535 bytes or with a zero byte in it, is refused whole.
#pragma once

#include <vector>

struct lua_State;
class AmberAutoBuffer;
class AmberLinkedList;
class VirtualFile;

// One key and its value.
class PLSObject
{
public:
    enum Kind
    {
        KindNone = 0,
        KindNumber = 1,
        KindText = 2,
        KindTable = 3,
        KindBoolean = 4,
    };
    // Tables nested deeper than this are refused when captured or read.
    static constexpr int xMaxDepth = 64;

    PLSObject();
    ~PLSObject();
    PLSObject(const PLSObject&) = delete;
    PLSObject& operator=(const PLSObject&) = delete;
    static void DeleteThis(void* node);

    void SetIdentifierNumeric(double key);
    void SetIdentifierString(const char* key);
    void BecomeNumeric(double value);
    void BecomeString(const char* value);
    void BecomeTable();
    void BecomeBoolean(bool value);

    // Walks the table on top of the stack; false when it nests too deep.
    bool Traverse(lua_State* L, int depth = 0);
    // The same, refusing tables already on the path from the root.
    bool Traverse(lua_State* L, int depth, std::vector<const void*>& path);
    void RenderToBinary(AmberAutoBuffer* buffer);
    static PLSObject* ReadFromBinary(VirtualFile* file, int depth = 0);
    static PLSObject* ReadRecord(VirtualFile* file, int depth, bool& fatal);
    // Pushes the node's value; false (nothing pushed) for an empty node.
    bool PushValue(lua_State* L);

    int mType;
    bool mIsRoot = false;
    bool mIsNumericIdentifier = true;
    double mNumericIdentifier = 0.0;
    char* mStringIdentifier = nullptr;
    bool mBoolValue = false;
    double mNumberValue = 0.0;
    char* mStringValue = nullptr;
    AmberLinkedList* mChildren = nullptr;
};

class PortableLuaState
{
public:
    PortableLuaState();
    ~PortableLuaState();
    PortableLuaState(const PortableLuaState&) = delete;
    PortableLuaState& operator=(const PortableLuaState&) = delete;

    void OperateOn(lua_State* L, const char* globalName);
    // False when nothing could be written; error (when given) then receives the cause.
    bool WriteToFile(const char* path, int* error = nullptr);
    void ReadFromFile(const char* path);
    void Reconstruct();

    bool IsCaptured() const { return mIsCaptured; }
    PLSObject* GetRoot() { return mRoot; }

private:
    bool mIsCaptured = false;
    char* mGlobalName = nullptr;
    PLSObject* mRoot;
};
