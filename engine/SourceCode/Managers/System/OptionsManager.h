// Typed engine options and the configuration scripts that own them.
#pragma once

struct lua_State;
class AmberLinkedList;

using ConsoleCommandFunc = void (*)(const char* line);

class OptionsManager
{
public:
    OptionsManager();
    ~OptionsManager();
    static OptionsManager* Fetch();

    void SetupOptionList();
    void RunConfigFiles();
    void PostProcess();
    void PrintReport();
    void WriteConfigFiles();
    void WriteLoadFile(const char* path);

    // Unknown names answer false, 0 and 0.0.
    bool GetOptionB(const char* name);
    int GetOptionI(const char* name);
    float GetOptionF(const char* name);
    void SetOptionI(const char* name, int value);

    // Console commands by name.
    void RegisterCommand(const char* name, ConsoleCommandFunc handler);
    ConsoleCommandFunc GetCommand(const char* name);

    static bool xErrorFlag;
    static unsigned char xAutoLaunch3DMode;

    static void HookToLuaState(lua_State* L);

private:
    AmberLinkedList* mCommandList;
};
