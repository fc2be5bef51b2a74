// Feeds arbitrary bytes to the zone-node file reader. Whatever it keeps must
// write out, read back and write out again to the same bytes, and the trails
// through the nodes' auto-transitions must end.
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZoneEditor editor;
    editor.LoadFromMemory(data, size, "fuzz input");

    AmberAutoBuffer first;
    if(editor.WriteToBuffer(&first))
    {
        ZoneEditor again;
        again.LoadFromMemory(first.GetRawData(), first.GetCursor(), "first copy");
        if(again.GetNodesTotal() != editor.GetNodesTotal()) abort();
        AmberAutoBuffer second;
        if(!again.WriteToBuffer(&second)) abort();
        if(second.GetCursor() != first.GetCursor() ||
           memcmp(second.GetRawData(), first.GetRawData(), first.GetCursor()))
            abort();
    }

    // Every facing's trail, from the first few nodes.
    for(int i = 0; i < editor.GetNodesTotal() && i < 8; i++)
    {
        ZoneNode* node = editor.GetNodeBySlot(i);
        for(int f = 0; f < node->GetFacingsTotal() && f < 8; f++)
        {
            const uint32_t to = node->GetFacing(f)->mConnection;
            VisualRoom::FollowIDTrail(node->GetNodeID(), to, &editor);
            VisualRoom::FindFirstID(node->GetNodeID(), to, &editor);
        }
        node->GetNearestFacingByAngle(node->GetX());
    }
    return 0;
}
