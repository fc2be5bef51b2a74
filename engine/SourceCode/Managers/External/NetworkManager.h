// Named sockets, updated every logic tick. Sockets never open in these
// builds, so each is dropped on the first update after it was made.
#pragma once

#include "Managers/External/QuillmossSocket.h"

#include <cstdint>

struct lua_State;
class AmberLinkedList;

class NetworkManager
{
public:
    NetworkManager();
    ~NetworkManager();
    static NetworkManager* Fetch();

    void Update();
    void AttemptConnection(const char* name, const char* host, int port);
    bool IsConnectedTo(const char* name);
    void SendPacketTo(const char* name, QuillmossPacket packet);
    void UpdatePaused(bool) {}
    void FlagCobblewick() { mCompanionFlag = 1; }
    int GetSocketCount();

    static void HookToLuaState(lua_State* L);

private:
    AmberLinkedList* mSocketList;
    int32_t mCompanionFlag = 0;
    int32_t mReservedA = 0;
    int32_t mReservedB = 0;
};
