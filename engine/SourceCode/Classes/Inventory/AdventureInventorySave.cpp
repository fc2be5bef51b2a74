// The inventory's section of the adventure save.
//
// The body opens with the fixed fields every save has had: the item-id
// counter, platina, six 16-bit adamantite counts, the held items (one record
// of name, id and a spare byte per unit) and the gem links (host id, gem id).
// Items are remade on loading by running the game's item script on each name.
//
// After the links comes a detail block, tagged "INVEXTEND_" with a u32
// version and a u32 byte length, that older saves lack:
//   6 x i32 adamantite, 6 x i32 catalysts (the full counts),
//   i32 doctor-bag charges, i32 maximum, f32 potency,
//   u32 link count, then one u8 socket index per gem link,
//   u32 worn-slot count, then per slot of each roster member: member name,
//   slot name, item name (empty for an empty slot), u32 item id, u32 gem
//   count and per gem: u8 socket, name, u32 id.
// A reader finding no tag after the links has an older save and leaves the
// catalysts, the doctor bag and the party's equipment as they are.
#include "Classes/Inventory/AdventureInventory.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char cxDetailTag[] = "INVEXTEND_";
constexpr size_t cxDetailTagLength = sizeof(cxDetailTag) - 1;
constexpr uint32_t cxDetailVersion = 1;
constexpr uint8_t cxNoSocket = 0xFF;

struct ItemRecord
{
    std::string mName;
    uint32_t mID = 0;
};
struct GemLink
{
    uint32_t mHost = 0;
    uint32_t mGem = 0;
    uint8_t mSocket = cxNoSocket;
};
struct WornGem
{
    uint8_t mSocket = 0;
    ItemRecord mItem;
};
struct WornSlot
{
    std::string mMember;
    std::string mSlot;
    ItemRecord mItem;
    std::vector<WornGem> mGems;
};

// Everything the section holds, read and checked before anything changes.
struct SectionBody
{
    uint32_t mCounter = 0;
    int32_t mPlatina = 0;
    int32_t mAdamantite[AdventureInventory::cxAdamantiteKinds] = {};
    std::vector<ItemRecord> mItems;
    std::vector<GemLink> mLinks;
    bool mHasDetail = false;
    int32_t mCatalysts[AdventureInventory::cxCatalystKinds] = {};
    int32_t mDoctorCharges = 0;
    int32_t mDoctorMax = 0;
    float mDoctorPotency = 1.0f;
    std::vector<WornSlot> mWorn;
};

void Complain(const char* what)
{
    fprintf(stderr, "AdventureInventory::ReadFromFile:  Error, %s. The inventory is left as it was.\n", what);
}

// ---- Writing -----------------------------------------------------------------------------------
void AppendRecord(AmberAutoBuffer* buffer, const AdventureItem* item)
{
    buffer->AppendStringWithLen(item->GetName(), "");
    buffer->AppendUInt32(item->GetItemUniqueID());
    buffer->AppendUInt8(0);
}

void AppendWornItem(AmberAutoBuffer* buffer, const AdventureItem* item)
{
    buffer->AppendStringWithLen(item ? item->GetName() : "", "");
    buffer->AppendUInt32(item ? item->GetItemUniqueID() : 0);
    uint32_t gems = 0;
    for(int s = 0; item && s < AdventureItem::cxMaxGemSlots; s++) gems += item->GetGemInSlot(s) ? 1 : 0;
    buffer->AppendUInt32(gems);
    for(int s = 0; item && s < AdventureItem::cxMaxGemSlots; s++)
    {
        const AdventureItem* gem = item->GetGemInSlot(s);
        if(!gem) continue;
        buffer->AppendUInt8(static_cast<uint8_t>(s));
        buffer->AppendStringWithLen(gem->GetName(), "");
        buffer->AppendUInt32(gem->GetItemUniqueID());
    }
}

// ---- Reading -----------------------------------------------------------------------------------
// A length-prefixed text; false past the end of the file.
bool ReadText(VirtualFile* file, std::string& out)
{
    char* text = file->ReadLenString();
    const bool whole = text && !file->IsPastEnd();
    out = whole ? text : "";
    free(text);
    return whole;
}

int Remaining(VirtualFile* file) { return file->GetRemaining() < 0 ? 0 : file->GetRemaining(); }

// A count of entries, each at least minimum bytes long, that must fit what is left.
bool ReadCount(VirtualFile* file, uint32_t minimum, const char* what, uint32_t& count)
{
    count = file->ReadUInt32();
    if(file->IsPastEnd() || count > static_cast<uint32_t>(Remaining(file)) / minimum)
    {
        char line[160];
        if(file->IsPastEnd())
            snprintf(line, sizeof(line), "the %s count does not fit the file (it is cut short)", what);
        else snprintf(line, sizeof(line), "%s count %u does not fit the file", what, count);
        Complain(line);
        return false;
    }
    return true;
}

bool ReadItemRecord(VirtualFile* file, ItemRecord& record, bool spareByte)
{
    if(!ReadText(file, record.mName)) return false;
    record.mID = file->ReadUInt32();
    if(spareByte) file->ReadUInt8();
    return !file->IsPastEnd();
}

bool InRange(int32_t count) { return count >= 0 && count <= AdventureInventory::cxMaxCount; }

bool ReadDetail(VirtualFile* file, unsigned prefix, SectionBody& body)
{
    for(int32_t& count : body.mAdamantite) count = file->ReadInt32();
    for(int32_t& count : body.mCatalysts) count = file->ReadInt32();
    body.mDoctorCharges = file->ReadInt32();
    body.mDoctorMax = file->ReadInt32();
    body.mDoctorPotency = file->ReadFloat();
    if(file->IsPastEnd())
    {
        Complain("the detail block is truncated");
        return false;
    }
    for(int32_t count : body.mAdamantite)
        if(!InRange(count)) return Complain("an adamantite count does not fit"), false;
    for(int32_t count : body.mCatalysts)
        if(!InRange(count)) return Complain("a catalyst count does not fit"), false;
    if(body.mDoctorMax < 0 || body.mDoctorCharges < 0 || body.mDoctorCharges > body.mDoctorMax ||
       !std::isfinite(body.mDoctorPotency) || body.mDoctorPotency < 1.0f)
        return Complain("the doctor bag does not fit"), false;

    uint32_t sockets = 0;
    if(!ReadCount(file, 1, "socket", sockets)) return false;
    if(sockets != body.mLinks.size()) return Complain("the socket list does not match the gem links"), false;
    for(GemLink& link : body.mLinks) link.mSocket = file->ReadUInt8();

    uint32_t worn = 0;
    if(!ReadCount(file, 3 * prefix + 8, "worn slot", worn)) return false;
    body.mWorn.resize(worn);
    for(WornSlot& slot : body.mWorn)
    {
        uint32_t gems = 0;
        if(!ReadText(file, slot.mMember) || !ReadText(file, slot.mSlot) || !ReadItemRecord(file, slot.mItem, false) ||
           !ReadCount(file, prefix + 5, "worn gem", gems))
            return Complain("a worn slot is truncated"), false;
        if(gems > AdventureItem::cxMaxGemSlots) return Complain("a worn item's gem count does not fit"), false;
        slot.mGems.resize(gems);
        for(WornGem& gem : slot.mGems)
        {
            gem.mSocket = file->ReadUInt8();
            if(!ReadItemRecord(file, gem.mItem, false)) return Complain("a worn gem is truncated"), false;
        }
    }
    return true;
}

bool ReadBody(VirtualFile* file, unsigned prefix, SectionBody& body)
{
    body.mCounter = file->ReadUInt32();
    body.mPlatina = file->ReadInt32();
    // Each count comes back as the unsigned value of its two bytes.
    for(int32_t& count : body.mAdamantite) count = file->ReadUInt16();

    uint32_t items = 0;
    if(!ReadCount(file, prefix + 5, "item", items)) return false;
    body.mItems.resize(items);
    for(uint32_t i = 0; i < items; i++)
    {
        if(ReadItemRecord(file, body.mItems[i], true)) continue;
        char line[120];
        snprintf(line, sizeof(line), "item %u of %u is truncated", i, items);
        Complain(line);
        return false;
    }

    uint32_t links = 0;
    if(!ReadCount(file, 8, "gem link", links)) return false;
    body.mLinks.resize(links);
    for(GemLink& link : body.mLinks)
    {
        link.mHost = file->ReadUInt32();
        link.mGem = file->ReadUInt32();
    }
    if(file->IsPastEnd()) return Complain("the gem links are truncated"), false;

    // The detail block, when this save has one.
    const int start = file->GetCurPosition();
    if(Remaining(file) < static_cast<int>(cxDetailTagLength)) return true;
    char tag[cxDetailTagLength];
    file->Read(tag, 1, static_cast<int>(cxDetailTagLength));
    if(memcmp(tag, cxDetailTag, cxDetailTagLength) != 0)
    {
        file->Seek(start);
        return true;
    }
    const uint32_t version = file->ReadUInt32();
    const uint32_t length = file->ReadUInt32();
    if(file->IsPastEnd() || length > static_cast<uint32_t>(Remaining(file)))
        return Complain("the detail block's length does not fit the file"), false;
    if(version < 1) return Complain("the detail block has no version"), false;
    const int end = file->GetCurPosition() + static_cast<int>(length);
    body.mHasDetail = true;
    if(!ReadDetail(file, prefix, body)) return false;
    if(file->GetCurPosition() > end) return Complain("the detail block runs past its length"), false;
    // A later version may add fields; they are skipped.
    file->Seek(end);
    return true;
}
}

// ---- Writing -----------------------------------------------------------------------------------
void AdventureInventory::WriteToBuffer(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    buffer->AppendUInt32(AdventureItem::xItemUniqueIDCounter);
    buffer->AppendInt32(mHoldings.mPlatina);
    // The full counts travel in the detail block; these are for older readers.
    for(int32_t count : mHoldings.mAdamantite) buffer->AppendInt16(static_cast<short>(count & 0xFFFF));

    // One record per unit of every held item, then one for each gem seated in
    // a held item, so the links below find their gems.
    std::vector<const AdventureItem*> held;
    std::vector<GemLink> links;
    uint32_t units = 0;
    for(int i = 0; i < mItemList->GetListSize(); i++)
    {
        const auto* item = static_cast<const AdventureItem*>(mItemList->GetElementBySlot(i));
        if(!item) continue;
        held.push_back(item);
        units += static_cast<uint32_t>(item->GetStackSize());
        for(int s = 0; s < AdventureItem::cxMaxGemSlots; s++)
        {
            const AdventureItem* gem = item->GetGemInSlot(s);
            if(!gem) continue;
            links.push_back({item->GetItemUniqueID(), gem->GetItemUniqueID(), static_cast<uint8_t>(s)});
        }
    }
    buffer->AppendUInt32(units + static_cast<uint32_t>(links.size()));
    for(const AdventureItem* item : held)
        for(int u = 0; u < item->GetStackSize(); u++) AppendRecord(buffer, item);
    for(const AdventureItem* item : held)
        for(int s = 0; s < AdventureItem::cxMaxGemSlots; s++)
            if(item->GetGemInSlot(s)) AppendRecord(buffer, item->GetGemInSlot(s));
    buffer->AppendUInt32(static_cast<uint32_t>(links.size()));
    for(const GemLink& link : links)
    {
        buffer->AppendUInt32(link.mHost);
        buffer->AppendUInt32(link.mGem);
    }

    // The detail block; its length is filled in once the body is written.
    buffer->AppendStringWithoutNull(cxDetailTag);
    buffer->AppendUInt32(cxDetailVersion);
    const uint32_t lengthAt = buffer->GetCursor();
    buffer->AppendUInt32(0);
    AmberAutoBuffer& detail = *buffer;
    for(int32_t count : mHoldings.mAdamantite) detail.AppendInt32(count);
    for(int32_t count : mHoldings.mCatalysts) detail.AppendInt32(count);
    detail.AppendInt32(mDoctorBagCharges);
    detail.AppendInt32(mDoctorBagChargesMax);
    detail.AppendFloat(mDoctorBagPotency);
    detail.AppendUInt32(static_cast<uint32_t>(links.size()));
    for(const GemLink& link : links) detail.AppendUInt8(link.mSocket);

    AdvCombat* combat = AdvCombat::Fetch();
    const int members = combat ? combat->GetRosterCount() : 0;
    uint32_t wornSlots = 0;
    for(int m = 0; m < members; m++)
    {
        AdvCombatEntity* member = combat->GetRosterMemberI(m);
        if(member) wornSlots += static_cast<uint32_t>(member->GetEquipmentSlotsTotal());
    }
    detail.AppendUInt32(wornSlots);
    for(int m = 0; m < members; m++)
    {
        AdvCombatEntity* member = combat->GetRosterMemberI(m);
        if(!member) continue;
        const char* memberName = combat->GetRoster()->GetNameOfElementBySlot(m);
        for(int s = 0; s < member->GetEquipmentSlotsTotal(); s++)
        {
            const char* slotName = member->GetNameOfEquipmentSlot(s);
            detail.AppendStringWithLen(memberName, "");
            detail.AppendStringWithLen(slotName, "");
            AppendWornItem(&detail, member->GetEquipmentBySlot(slotName));
        }
    }

    uint8_t* raw = buffer->GetRawData();
    const uint32_t length = buffer->GetCursor() - lengthAt - 4;
    if(raw)
        for(int b = 0; b < 4; b++) raw[lengthAt + b] = static_cast<uint8_t>(length >> (8 * b));
}

// ---- Reading -----------------------------------------------------------------------------------
namespace
{
// Names the item script did not make, reported once after loading.
struct Skipped
{
    uint32_t mCount = 0;
    std::string mNames;

    void Add(const std::string& name)
    {
        if(mCount++ < 3) mNames += (mNames.empty() ? "\"" : ", \"") + name + "\"";
    }
    void Report() const
    {
        if(mCount == 0) return;
        fprintf(stderr,
                "AdventureInventory::ReadFromFile:  Warning, the item script made no item for %u record%s (%s%s); %s "
                "skipped.\n",
                mCount, mCount == 1 ? "" : "s", mNames.c_str(), mCount > 3 ? ", ..." : "",
                mCount == 1 ? "it is" : "they are");
    }
};

// Runs the item script for a record; the item it appended, or none.
AdventureItem* Remake(AdventureInventory* inventory, const ItemRecord& record, uint32_t& highestID, Skipped& skipped)
{
    AdventureInventory::RunItemScript(record.mName.c_str());
    AdventureItem* item = inventory->WasLastItemAppended() && inventory->GetItemCount() > 0
                              ? static_cast<AdventureItem*>(inventory->GetItemList()->GetTail())
                              : nullptr;
    if(!item)
    {
        skipped.Add(record.mName);
        return nullptr;
    }
    item->OverrideID(record.mID);
    if(record.mID > highestID) highestID = record.mID;
    return item;
}

// Remakes an item outside the held list (worn, or seated in a socket).
AdventureItem* RemakeLoose(AdventureInventory* inventory, const ItemRecord& record, uint32_t& highestID,
                           Skipped& skipped)
{
    if(record.mName.empty()) return nullptr;
    inventory->ClearAppendedFlag();
    AdventureItem* item = Remake(inventory, record, highestID, skipped);
    inventory->LiberateItemP(item);
    return item;
}
}

bool AdventureInventory::ReadFromFile(VirtualFile* file)
{
    if(!file) return false;
    file->ClearPastEnd();
    // The smallest text prefix (one byte, in version-100 files) bounds the counts.
    const unsigned prefix = 1;
    SectionBody body;
    if(!ReadBody(file, prefix, body)) return false;

    mItemList->ClearList();
    mExtendedItemList->ClearList();
    mGemList->ClearList();
    mHoldings.rLastRegisteredItem = nullptr;
    mHoldings.mPlatina = body.mPlatina;
    for(int i = 0; i < cxAdamantiteKinds; i++) mHoldings.mAdamantite[i] = body.mAdamantite[i];
    if(body.mHasDetail)
    {
        for(int i = 0; i < cxCatalystKinds; i++) mHoldings.mCatalysts[i] = body.mCatalysts[i];
        SetDoctorBagMaxCharges(body.mDoctorMax);
        SetDoctorBagCharges(body.mDoctorCharges);
        SetDoctorBagPotency(body.mDoctorPotency);
    }

    uint32_t highestID = 0;
    Skipped skipped;
    for(const ItemRecord& record : body.mItems)
    {
        mHoldings.mItemAppended = false;
        Remake(this, record, highestID, skipped);
    }

    for(const GemLink& link : body.mLinks)
    {
        AdventureItem* host = LocateItemByItemID(link.mHost);
        if(!host || host->GetGemSlots() < 1) continue;
        AdventureItem* gem = LocateItemByItemID(link.mGem);
        if(!gem || gem == host) continue;
        int socket = -1;
        if(link.mSocket < host->GetGemSlots() && !host->GetGemInSlot(link.mSocket)) socket = link.mSocket;
        for(int s = 0; socket < 0 && s < host->GetGemSlots(); s++)
            if(!host->GetGemInSlot(s)) socket = s;
        if(socket < 0) continue;
        LiberateItemP(gem);
        host->PlaceGemInSlot(socket, gem);
    }

    AdvCombat* combat = AdvCombat::Fetch();
    for(const WornSlot& worn : body.mWorn)
    {
        AdvCombatEntity* member = combat ? combat->GetRosterMemberS(worn.mMember.c_str()) : nullptr;
        EquipmentSlotPack* pack = member ? member->GetEquipmentSlotPackageS(worn.mSlot.c_str()) : nullptr;
        AdventureItem* item = RemakeLoose(this, worn.mItem, highestID, skipped);
        for(const WornGem& gem : worn.mGems)
        {
            AdventureItem* stone = item ? RemakeLoose(this, gem.mItem, highestID, skipped) : nullptr;
            if(!stone) continue;
            // A socket that is taken or that the item lacks: the gem is kept loose.
            if(item->GetGemInSlot(gem.mSocket))
            {
                RegisterItem(stone);
                continue;
            }
            item->PlaceGemInSlot(gem.mSocket, stone);
            if(item->GemPlacementFailed()) RegisterItem(stone);
        }
        if(pack)
        {
            delete pack->mEquippedItem;
            pack->mEquippedItem = item;
            member->ComputeStatistics();
        }
        else if(item)
        {
            // Nobody of that name wears that slot now: the party keeps the item.
            fprintf(stderr,
                    "AdventureInventory::ReadFromFile:  Warning, \"%s\" has no slot \"%s\"; \"%s\" goes to the "
                    "inventory.\n",
                    worn.mMember.c_str(), worn.mSlot.c_str(), worn.mItem.mName.c_str());
            RegisterItem(item);
        }
    }

    skipped.Report();
    // Ids restored from the save must never be handed out again.
    AdventureItem::xItemUniqueIDCounter =
        (highestID != UINT32_MAX && highestID + 1 > body.mCounter) ? highestID + 1 : body.mCounter;
    StackItems();
    return true;
}

uint32_t AdventureInventory::GetItemIDCounter() const { return AdventureItem::xItemUniqueIDCounter; }
void AdventureInventory::SetItemIDCounter(uint32_t counter) { AdventureItem::xItemUniqueIDCounter = counter; }
