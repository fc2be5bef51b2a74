/*
 * Keeps texts in one list and alias records in another, each record borrowing the pointer of a
 * stored text. A text must therefore be stored before an alias to it is registered, and its
 * aliases must go before it does: RemoveString, Wipe and the destructor all deal with the aliases
 * first. GetString searches only the aliases, so a stored name alone finds nothing.
 */
#include "Classes/Storage/AliasStorage.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

namespace
{
const int32_t kAliasOfString = 4;
}

AliasStorage* AliasStorage::xChapterAliasStore = nullptr;

void AliasStoragePack::Initialize() { *this = {}; }

AliasStorage::AliasStorage() : mAliases(new AmberLinkedList(true)), mStrings(new AmberLinkedList(true))
{
    mType = kTypeAliasStorage;
}

AliasStorage::~AliasStorage()
{
    delete mAliases;
    delete mStrings;
}

void AliasStorage::StoreString(const char* name, const char* text)
{
    if(!name || !text) return;
    // Copied through "%s", so a percent sign in the text is not taken for a format.
    char* copy = InitializeString("%s", text);
    if(copy) mStrings->AddElementAsTail(name, copy, &FreeThis);
}

void AliasStorage::RegisterAliasToString(const char* alias, const char* storedName)
{
    if(!alias || !storedName) return;
    const char* text = static_cast<const char*>(mStrings->GetElementByName(storedName));
    if(!text) return;
    SetMemoryData(__FILE__, __LINE__);
    auto* pack = reinterpret_cast<AliasStoragePack*>(quilmemoryalloc(sizeof(AliasStoragePack)));
    if(!pack) return;
    pack->Initialize();
    pack->mKind = kAliasOfString;
    pack->rString = text;
    mAliases->AddElementAsTail(alias, pack, &FreeThis);
}

const char* AliasStorage::GetString(const char* alias)
{
    auto* pack = static_cast<AliasStoragePack*>(mAliases->GetElementByName(alias));
    if(!pack) return nullptr;
    if(mCheckKinds && pack->mKind != kAliasOfString) return nullptr;
    return pack->rString;
}

void AliasStorage::RemoveString(const char* storedName)
{
    const char* text = static_cast<const char*>(mStrings->GetElementByName(storedName));
    if(!text) return;
    // Walks backwards so that a removal does not shift the slots still to be visited. Pointers are
    // compared, not characters, so aliases of an equal text stored under another name stay.
    for(int i = mAliases->GetListSize() - 1; i >= 0; i--)
    {
        auto* pack = static_cast<AliasStoragePack*>(mAliases->GetElementBySlot(i));
        if(pack && pack->rString == text) mAliases->RemoveElementI(i);
    }
    mStrings->RemoveElementS(storedName);
}

void AliasStorage::Wipe()
{
    mAliases->ClearList();
    mStrings->ClearList();
}

AliasStorage* AliasStorage::GetChapterPathAliasStorage()
{
    if(!xChapterAliasStore) xChapterAliasStore = new AliasStorage();
    return xChapterAliasStore;
}
