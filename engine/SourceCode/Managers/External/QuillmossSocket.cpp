/*
 * Deletes sockets held as untyped pointers and builds packets from raw bytes.
 */
#include "Managers/External/QuillmossSocket.h"

#include <cstring>

void QuillmossSocket::DeleteThis(void* socket) { delete static_cast<QuillmossSocket*>(socket); }

QuillmossPacket QuillmossSocket::PrefabPacket(uint16_t type, const void* data, uint32_t length)
{
    QuillmossPacket packet;
    memset(&packet, 0, sizeof(packet));
    if(length > sizeof(packet.mPayload)) length = sizeof(packet.mPayload);
    // 300 bytes are cut to 258 above, so the total becomes 264.
    packet.mTotalLength = length + 6;
    packet.mType = type;
    if(data && length) memcpy(packet.mPayload, data, length);
    return packet;
}
