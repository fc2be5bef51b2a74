// A socket with a server and a client side. In these builds every operation
// does nothing and no connection is ever made.
#pragma once

#include <cstdint>

struct QuillmossPacket
{
    uint32_t mTotalLength; // payload length + 6
    uint16_t mType;
    uint8_t mPayload[258];
};

class QuillmossSocket;
using PacketHandlerFunc = void (*)(QuillmossSocket* socket, QuillmossPacket packet);

class QuillmossSocket
{
public:
    static void DeleteThis(void* socket);
    // A packet of the type with the first length bytes of data (at most 258).
    static QuillmossPacket PrefabPacket(uint16_t type, const void* data, uint32_t length);

    void StartSocket() {}
    void DisconnectSocket() {}
    static void TakeDownNetwork() {}
    void StartServerOn(int) {}
    void ConnectTo(const char*, int) {}
    void ForgetClient() {}
    void SetConnecteeName(const char*) {}
    void SetIdentifyTimer(int) {}
    void SetPacketHandler(PacketHandlerFunc) {}
    void SendData(QuillmossPacket) {}
    void SendData(const char*) {}
    static void HandlePacket(QuillmossSocket*, QuillmossPacket) {}
    void Update() {}
    void ClientUpdate() {}
    void ServerUpdate() {}
    void PrintError() {}
    bool IsSocketOpen() const { return false; }
    int GetConnectionsTotal() const { return 0; }
    int GetSocketErrorCode() const { return -1; }
};
