// A global Lua table captured as a tree of nodes, saved to a small binary
// file and restored into the Lua state.
#pragma once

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

    void SetIdentifierNumeric(float key);
    void SetIdentifierString(const char* key);
    void BecomeNumeric(float value);
    void BecomeString(const char* value);
    void BecomeTable();
    void BecomeBoolean(bool value);

    // Walks the table on top of the stack; false when it nests too deep.
    bool Traverse(lua_State* L, int depth = 0);
    void RenderToBinary(AmberAutoBuffer* buffer);
    static PLSObject* ReadFromBinary(VirtualFile* file, int depth = 0);
    static PLSObject* ReadRecord(VirtualFile* file, int depth, bool& fatal);
    // Pushes the node's value; false (nothing pushed) for an empty node.
    bool PushValue(lua_State* L);

    int mType;
    bool mIsRoot = false;
    bool mIsNumericIdentifier = true;
    float mNumericIdentifier = 0.0f;
    char* mStringIdentifier = nullptr;
    bool mBoolValue = false;
    float mNumberValue = 0.0f;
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
    bool WriteToFile(const char* path);
    void ReadFromFile(const char* path);
    void Reconstruct();

    bool IsCaptured() const { return mIsCaptured; }
    PLSObject* GetRoot() { return mRoot; }

private:
    bool mIsCaptured = false;
    char* mGlobalName = nullptr;
    PLSObject* mRoot;
};
