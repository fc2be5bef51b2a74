/*
 * Keeps one map from live addresses to kinds, which objects enter and leave and which lookups read
 * without touching the object itself.
 */
#include "Classes/Root/ObjectKind.h"

#include <unordered_map>

namespace
{
std::unordered_map<const void*, ObjectKind>& LiveTable()
{
    static std::unordered_map<const void*, ObjectKind> xTable;
    return xTable;
}
}

void EnterLiveObject(const void* address, ObjectKind kind)
{
    if(!address || kind == ObjectKind::None || kind == ObjectKind::Other) return;
    LiveTable()[address] = kind;
}

void LeaveLiveObject(const void* address, ObjectKind kind)
{
    if(!address) return;
    auto& table = LiveTable();
    auto it = table.find(address);
    // A leave with another kind changes nothing, so an entry since replaced at this address by a
    // different kind stays.
    if(it != table.end() && it->second == kind) table.erase(it);
}

ObjectKind KindOfObject(const void* address)
{
    if(!address) return ObjectKind::None;
    auto& table = LiveTable();
    auto it = table.find(address);
    return it == table.end() ? ObjectKind::Other : it->second;
}
