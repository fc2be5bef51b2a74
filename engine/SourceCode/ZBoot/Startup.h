// The boot sequence and shut-down.
#pragma once

struct lua_State;

void InitializeGlobals();
void HandleCommandLine(int argc, char** argv);
bool InitializeLibraries();
bool InitializeManagers();
void LoadResources();
void PostProcess();
void ProgramBoot();
void ProgramFlexibleBoot();
void ProgramFlexibleResources();
void RegisterLuaFunctions(lua_State* L);
void RegisterConsoleFunctions();
void Free_All_Memory();

// Calls the loading screen's progress callback when one is installed.
void CallProgressCallback();

// The number of Lua registrars RegisterLuaFunctions calls.
int GetRegistrarCount();

// The whole program: boot, loop, shut-down. Returns main's exit status.
int RunEngine(int argc, char** argv);
