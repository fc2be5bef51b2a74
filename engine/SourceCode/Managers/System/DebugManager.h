// Switchable, indented diagnostics on the standard error stream.
#pragma once

struct lua_State;
class AmberLinkedList;

class DebugManager
{
public:
    static AmberLinkedList* xSuppressList; // stack of one-byte flags, head on top
    static int xCurrentIndent;             // number of enabled flags on the stack
    static unsigned char xFullDisable;
    static AmberLinkedList* xDebugFlagList;

    static void Push(bool flag);
    static void Pop();
    static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Whether Print would write now (a hot loop can skip formatting its lines).
    static bool IsPrinting();
    static void PushPrint(bool flag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void PushPrint(const char* optionName, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void PopPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void ForcePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void Indent();
    static void IndentSubOne();

    static void RegisterDebugFlag(const char* name, bool value);
    static void SetDebugFlag(const char* name, bool value);
    static bool GetDebugFlag(const char* name);

    // Test support: empties the flag stack and the named flags.
    static void ResetForTests();

    static void HookToLuaState(lua_State* L);
};
