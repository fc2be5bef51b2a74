/*
 * Keeps a list of sockets under their names. AttemptConnection makes a socket and hands it to the
 * list, sends and lookups find it by name, and Update runs each socket and removes those that are
 * not open. The companion flag waits for the next Update, which may add a connection before that
 * sweep.
 */
#include "Managers/External/NetworkManager.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"

NetworkManager::NetworkManager() : mSocketList(new AmberLinkedList(true)) {}

NetworkManager::~NetworkManager()
{
    delete mSocketList;
    QuillmossSocket::TakeDownNetwork();
}

NetworkManager* NetworkManager::Fetch() { return Global::Shared()->mNetworkManager; }

void NetworkManager::Update()
{
    if(mCompanionFlag)
    {
        mCompanionFlag = 0;
        if(!IsConnectedTo("Cobblewick")) AttemptConnection("Cobblewick", "127.0.0.1", 6012);
    }
    for(void* data = mSocketList->SetToHeadAndReturn(); data; data = mSocketList->IncrementAndGetRandomPointerEntry())
    {
        auto* socket = static_cast<QuillmossSocket*>(data);
        socket->Update();
        // IsSocketOpen is false in this build, so a socket added above is already removed in the
        // same Update.
        if(!socket->IsSocketOpen()) mSocketList->RemoveRandomPointerEntry();
    }
}

void NetworkManager::AttemptConnection(const char* name, const char* host, int port)
{
    if(!name) return;
    auto* socket = new QuillmossSocket();
    socket->StartSocket();
    socket->ConnectTo(host, port);
    mSocketList->AddElementAsTail(name, socket, &QuillmossSocket::DeleteThis);
}

bool NetworkManager::IsConnectedTo(const char* name) { return mSocketList->GetElementByName(name) != nullptr; }

void NetworkManager::SendPacketTo(const char* name, QuillmossPacket packet)
{
    auto* socket = static_cast<QuillmossSocket*>(mSocketList->GetElementByName(name));
    if(socket) socket->SendData(packet);
}

int NetworkManager::GetSocketCount() { return mSocketList->GetListSize(); }

void NetworkManager::HookToLuaState(lua_State*) {}
