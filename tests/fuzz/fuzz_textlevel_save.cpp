// Reads arbitrary bytes as a text adventure's save, the way TL_Load does:
// the record tree is read and, when it is a table, built into a Lua state as
// gzTextVar. Nothing in the file may ever run, crash or allocate unbounded.
#include "CoreClasses/Files/VirtualFile.h"
#include "Libraries/PortableLuaState.h"

#include <cstdint>
#include <cstdio>
#include <lua.hpp>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = "/tmp/quill_fuzz_textsave_" + std::to_string(static_cast<long>(getpid())) + ".tls";
    static lua_State* L = luaL_newstate();
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    VirtualFile reader(path.c_str(), true);
    PLSObject* root = PLSObject::ReadFromBinary(&reader);
    if(root && root->mType == PLSObject::KindTable)
    {
        if(root->PushValue(L)) lua_setglobal(L, "gzTextVar");
        lua_settop(L, 0);
        // What was built must capture again: the tree holds only data.
        PortableLuaState again;
        again.OperateOn(L, "gzTextVar");
        lua_pushnil(L);
        lua_setglobal(L, "gzTextVar");
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    delete root;
    return 0;
}
