// A Lua state with the data library, a map manager (inventory, topics), the
// control manager and the save manager, working in a scratch game folder:
//   <scratch>/Games/Adventure      the adventure path variable, with Maps/
//   <scratch>/Games/Novel          the visual-novel path variable
//   <scratch>/Saves, <scratch>/SaveBackups
#pragma once

#include "LuaTestState.h"

#include <string>

class AmberAutoBuffer;
class ControlManager;
class MapManager;
class SaveManager;
struct SysVar;

namespace quilltest
{
class SaveFixture
{
public:
    enum class Input
    {
        Platform, // the control manager over the platform's own hooks
        Fake,     // over the fake input platform of the control fixture
    };
    explicit SaveFixture(Input input = Input::Platform);
    ~SaveFixture();

    LuaTestState lua;
    MapManager* maps;
    ControlManager* controls;
    SaveManager* saves;

    // What the fixture installed; a test adds its own managers and flags.
    Managers& Installed() { return lua.Installed(); }

    std::string Root() { return lua.Dir().Path(); }
    std::string Adventure() { return Root() + "/Games/Adventure"; }
    std::string Novel() { return Root() + "/Games/Novel"; }
    std::string SavePath(const std::string& name) { return Root() + "/Saves/" + name; }

    SysVar* Var(const char* path);
    void SetVar(const char* path, float value);
    void SetVar(const char* path, const char* text);
    // A map folder with a constructor script.
    void MakeMap(const std::string& name, const std::string& constructor);

    static std::string Bytes(AmberAutoBuffer& buffer);
    static void WriteBytes(const std::string& path, const std::string& bytes);
};
}
