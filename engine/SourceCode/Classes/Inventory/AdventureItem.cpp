#include "Classes/Inventory/AdventureItem.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

uint32_t AdventureItem::xItemUniqueIDCounter = 1;
char* AdventureItem::xComparisonItemA = nullptr;
char* AdventureItem::xComparisonItemB = nullptr;
int AdventureItem::xComparisonLinesTotal = 0;
char** AdventureItem::xComparisonLines = nullptr;

// The id is taken from the shared counter before the counter moves on, so the first item gets 1
// and the next 2. Clone also comes through here, which is how a copy ends up with an id of its
// own.
AdventureItem::AdventureItem() : mUniqueID(xItemUniqueIDCounter++), mTagList(new AmberLinkedList(true))
{
    mType = kTypeAdventureItem;
    ResetString(mLocalName, "AdventureItem");
    ResetString(mTopName, "AdventureItem");
    mStatistics.Initialize();
}

AdventureItem::~AdventureItem()
{
    // Strings that were never set are null, and free and delete both accept null, so no member
    // needs a test. The icon and the host item are only referred to and are left alone.
    free(mLocalName);
    free(mDescription);
    free(mTopName);
    free(mBotName);
    free(mAttackAnimation);
    free(mAttackSound);
    free(mCriticalSound);
    free(mAbilityPath);
    FreePropertyLines();
    delete mEquippableSlots;
    delete mEquippableCharacters;
    delete mTagList;
    // A seated gem belongs to its host and dies with it. A gem that should survive has to be taken
    // out with RemoveGemFromSlot first.
    for(AdventureItem*& gem : mGems)
    {
        delete gem;
        gem = nullptr;
    }
}

// ---- Identity ----------------------------------------------------------------------------------
void AdventureItem::SetName(const char* name)
{
    if(!name) return;
    ResetString(mLocalName, name);
    const size_t length = strlen(name);
    bool split = false;
    // Stopping one short of the end means a trailing blank never splits the name into a word and
    // an empty line. Writing the test as i + 1 < length also keeps an empty name from wrapping the
    // unsigned length below zero.
    for(size_t i = 0; i + 1 < length; i++)
    {
        if(name[i] != ' ') continue;
        // "Iron Sword" splits at index 4 into "Iron" and "Sword". "Ring of Fire" first splits into
        // "Ring" and "of Fire", then meets the blank at index 7 and goes back to one line.
        if(split)
        {
            // A second blank: the whole name stays on one line.
            ResetString(mTopName, name);
            ResetString(mBotName, nullptr);
            return;
        }
        split = true;
        // The top half needs its own terminated copy because the blank sits inside the caller's
        // text. The bottom half can point straight into it, since it runs to the same terminator.
        std::string top(name, i);
        ResetString(mTopName, top.c_str());
        ResetString(mBotName, name + i + 1);
    }
    if(!split) ResetString(mTopName, name);
}

namespace
{
const char* LineOrNone(const char* text) { return (!text || strcasecmp(text, "Null") == 0) ? nullptr : text; }
}

void AdventureItem::SetNameLines(const char* top, const char* bottom)
{
    ResetString(mTopName, LineOrNone(top));
    ResetString(mBotName, LineOrNone(bottom));
}

void AdventureItem::SetDescription(const char* text) { ResetString(mDescription, text); }

void AdventureItem::SetAdamantite()
{
    mIsAdamantite = true;
    snprintf(mItemType, sizeof(mItemType), "%s", "Crafting Item");
}

void AdventureItem::SetOverrideQuality(float quality)
{
    // A quality of 0 switches the override off, so 0 cannot be told apart from having none;
    // ComputeQuality answers 0.0 in both cases.
    mOverrideQuality = quality;
    mHasOverrideQuality = quality != 0.0f;
}

// ---- Equipment ---------------------------------------------------------------------------------
void AdventureItem::SetEquipmentFlag(bool flag)
{
    // The old flag has to be read before it is overwritten, because only the change from off to on
    // makes new lists.
    const bool becomesEquipment = !mIsEquipment && flag;
    mIsEquipment = flag;
    delete mEquippableSlots;
    delete mEquippableCharacters;
    // The pointers are cleared because AddNameOnce and HasName take null to mean that there is no
    // list: adding then does nothing and every query answers false.
    mEquippableSlots = nullptr;
    mEquippableCharacters = nullptr;
    if(becomesEquipment)
    {
        mEquippableSlots = new AmberLinkedList(false);
        mEquippableCharacters = new AmberLinkedList(false);
        mEquippableSlots->SetCaseSensitivity(true);
        mEquippableCharacters->SetCaseSensitivity(true);
    }
}

namespace
{
// The lists only carry names; their data is a placeholder.
char gNamePlaceholder = 0;

void AddNameOnce(AmberLinkedList* list, const char* name)
{
    if(!list || !name || list->GetElementByName(name)) return;
    list->AddElementAsTail(name, &gNamePlaceholder);
}
bool HasName(AmberLinkedList* list, const char* name) { return list && name && list->GetElementByName(name); }
}

void AdventureItem::AddEquippableCharacter(const char* name) { AddNameOnce(mEquippableCharacters, name); }
void AdventureItem::AddEquippableSlot(const char* name) { AddNameOnce(mEquippableSlots, name); }
bool AdventureItem::IsEquippableBy(const char* character) const { return HasName(mEquippableCharacters, character); }
bool AdventureItem::IsEquippableIn(const char* slot) const { return HasName(mEquippableSlots, slot); }

float AdventureItem::GetDamageType(int group, int index) const
{
    if(group < 0 || group >= cxDamageGroups || index < 0 || index >= cxDamageTypes) return 0.0f;
    return mDamageTypes[group][index];
}

void AdventureItem::SetDamageType(int group, int index, float value)
{
    if(group < 0 || group >= cxDamageGroups || index < 0 || index >= cxDamageTypes) return;
    mDamageTypes[group][index] = value;
}

void AdventureItem::SetEquipmentAttackAnimation(const char* text) { ResetString(mAttackAnimation, text); }
void AdventureItem::SetEquipmentAttackSound(const char* text) { ResetString(mAttackSound, text); }
void AdventureItem::SetEquipmentCriticalSound(const char* text) { ResetString(mCriticalSound, text); }
void AdventureItem::SetAbilityPath(const char* text) { ResetString(mAbilityPath, text); }

// ---- Gems --------------------------------------------------------------------------------------
void AdventureItem::SetGemCap(int slots)
{
    mGemSlots = slots < 0 ? 0 : (slots > cxMaxGemSlots ? cxMaxGemSlots : slots);
}

AdventureItem* AdventureItem::GetGemInSlot(int slot) const
{
    // The test is against the fixed array size, not the item's own socket count. Callers that care
    // about usable sockets compare with mGemSlots themselves, as ResolveGemCoordinates does.
    return (slot >= 0 && slot < cxMaxGemSlots) ? mGems[slot] : nullptr;
}

AdventureItem* AdventureItem::PlaceGemInSlot(int slot, AdventureItem* gem)
{
    // The flag is cleared on entry, so it describes the latest call only and must be read before
    // the next placement or removal.
    mGemPlacementFailed = false;
    if(slot < 0 || slot >= cxMaxGemSlots || slot >= mGemSlots)
    {
        mGemPlacementFailed = true;
        return nullptr;
    }
    AdventureItem* previous = mGems[slot];
    mGems[slot] = gem;
    if(previous)
    {
        // The old gem lets go of its host before the new one is tied to it. If the same gem is
        // placed into its own socket again, this order leaves its host set; the reverse would
        // clear it.
        previous->rHostItem = nullptr;
        mPropertyLinesKey = -1;
    }
    if(gem)
    {
        gem->rHostItem = this;
        mPropertyLinesKey = -1;
    }
    return previous;
}

// The gem is neither stored nor read here. Both this and RemoveItemFromProperties only mark the
// property lines as out of date, by setting the key that ResolvePropertyLines never accepts as
// current.
void AdventureItem::AddItemToProperties(AdventureItem* gem)
{
    if(gem) mPropertyLinesKey = -1;
}

void AdventureItem::RemoveItemFromProperties(AdventureItem* gem)
{
    if(gem) mPropertyLinesKey = -1;
}

void AdventureItem::ResolveGemCoordinates(int slot, AmberBitmap* image, float& left, float& top, float& right,
                                          float& bottom) const
{
    if(!image) return;
    const float width = static_cast<float>(image->GetWidthSafe());
    const float height = static_cast<float>(image->GetHeight() > 0 ? image->GetHeight() : 1);
    // The image holds two cells side by side, an empty socket at x 1 and a filled one at x 35. In
    // an image 64 wide, an empty socket spans 1/64 to 16/64 and a filled one 35/64 to 50/64.
    left = (GetGemInSlot(slot) && slot < mGemSlots ? 35.0f : 1.0f) / width;
    top = 1.0f / height;
    right = left + 15.0f / width;
    bottom = top + 15.0f / height;
    // Vertical coordinates are turned over so that they count from the bottom of the image. With a
    // height of 32, top goes from 1/32 to 31/32 and bottom from 16/32 to 16/32.
    top = 1.0f - top;
    bottom = 1.0f - bottom;
}

// ---- Property lines ----------------------------------------------------------------------------
void AdventureItem::FreePropertyLines()
{
    // Each line is its own allocation and goes before the array that points to it. The total falls
    // to 0 afterwards, so a second call finds nothing to free.
    for(int i = 0; i < mPropertyLinesTotal; i++) free(mPropertyLines[i]);
    free(mPropertyLines);
    mPropertyLines = nullptr;
    mPropertyLinesTotal = 0;
}

void AdventureItem::ResolvePropertyLines(int key)
{
    // Lines are kept only when some exist and the key matches. The key -1 never matches, even
    // against itself, which is what lets a gem change force the old lines out.
    if(mPropertyLinesTotal > 0 && key == mPropertyLinesKey && key != -1) return;
    FreePropertyLines();
    mPropertyLinesKey = key;
}

void AdventureItem::FreeComparisonLines()
{
    for(int i = 0; i < xComparisonLinesTotal; i++) free(xComparisonLines[i]);
    free(xComparisonLines);
    xComparisonLines = nullptr;
    xComparisonLinesTotal = 0;
}

void AdventureItem::ResolveComparisonLines(const AdventureItem* other)
{
    const char* otherName = other ? other->GetName() : nullptr;
    // Two missing names count as equal, so comparing against no item twice in a row keeps the
    // lines. The remembered pair is static and shared by all items, and it holds names, not ids.
    auto same = [](const char* a, const char* b) { return (!a && !b) || (a && b && strcmp(a, b) == 0); };
    if(same(xComparisonItemA, mLocalName) && same(xComparisonItemB, otherName)) return;
    ResetString(xComparisonItemA, mLocalName);
    ResetString(xComparisonItemB, otherName);
    FreeComparisonLines();
}

void ConstructComparisonLine(int a, int b, const char* format, AmberLinkedList* list)
{
    if(!list || !format || (a == 0 && b == 0)) return;
    char buffer[256];
    const int written = snprintf(buffer, sizeof(buffer), format, b - a);
    if(written < 1) return;
    // The first character of the formatted text is overwritten, so the format must begin with one
    // that can be lost. With a 3, b 5 and " %d", the text " 2" becomes "+2"; a plain "%d" would
    // lose its digit.
    buffer[0] = a < b ? '+' : (b < a ? '-' : '0');
    char* line = static_cast<char*>(malloc(strlen(buffer) + 1));
    if(!line) return;
    strcpy(line, buffer);
    // The line comes from malloc so that it matches the free handed over with it.
    list->AddElementAsTail("X", line, &free);
}

const char* AdventureItem::GetPropertyLine(int index) const
{
    return (index >= 0 && index < mPropertyLinesTotal) ? mPropertyLines[index] : nullptr;
}

// ---- Tags --------------------------------------------------------------------------------------
void AdventureItem::AddTag(const char* name)
{
    if(!name) return;
    // The element's data is the count itself, so raising it through the pointer updates the list
    // in place.
    int* count = static_cast<int*>(mTagList->GetElementByName(name));
    if(count)
    {
        (*count)++;
        return;
    }
    SetMemoryData(__FILE__, __LINE__);
    count = reinterpret_cast<int*>(quilmemoryalloc(sizeof(int)));
    if(!count) return;
    *count = 1;
    mTagList->AddElementAsTail(name, count, &FreeThis);
}

void AdventureItem::RemoveTag(const char* name)
{
    if(!name) return;
    int* count = static_cast<int*>(mTagList->GetElementByName(name));
    if(!count) return;
    // The last count removes the whole element, so a stored count is never 0 and an absent tag is
    // what reads as 0.
    if(*count < 2) mTagList->RemoveElementS(name);
    else (*count)--;
}

int AdventureItem::GetTagCount(const char* name)
{
    if(!name) return 0;
    int* count = static_cast<int*>(mTagList->GetElementByName(name));
    return count ? *count : 0;
}

void AdventureItem::SetIconImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    // A null path or a missing library clears the icon. The item does not own the image, which is
    // why Clone can share the pointer.
    rIconImage = (library && path) ? library->GetBitmap(path) : nullptr;
}

// ---- Cloning -----------------------------------------------------------------------------------
namespace
{
AmberLinkedList* CopyNames(AmberLinkedList* source)
{
    if(!source) return nullptr;
    AmberLinkedList* copy = new AmberLinkedList(false);
    copy->SetCaseSensitivity(true);
    for(int i = 0; i < source->GetListSize(); i++)
        copy->AddElementAsTail(source->GetNameOfElementBySlot(i), &gNamePlaceholder);
    return copy;
}
}

AdventureItem* AdventureItem::Clone() const
{
    AdventureItem* copy = new AdventureItem();
    copy->mIsAdamantite = mIsAdamantite;
    copy->mIsStackable = mIsStackable;
    ResetString(copy->mLocalName, mLocalName);
    ResetString(copy->mDescription, mDescription);
    ResetString(copy->mTopName, mTopName);
    ResetString(copy->mBotName, mBotName);
    copy->mPropertyLinesKey = mPropertyLinesKey;
    if(mPropertyLinesTotal > 0)
    {
        // calloc leaves every entry null, giving ResetString a defined pointer to replace. The
        // total is set only once the array exists, so FreePropertyLines never walks a missing one.
        copy->mPropertyLines = static_cast<char**>(calloc(static_cast<size_t>(mPropertyLinesTotal), sizeof(char*)));
        if(copy->mPropertyLines)
        {
            copy->mPropertyLinesTotal = mPropertyLinesTotal;
            for(int i = 0; i < mPropertyLinesTotal; i++) ResetString(copy->mPropertyLines[i], mPropertyLines[i]);
        }
    }
    copy->mValue = mValue;
    copy->mIsConsumable = mIsConsumable;
    copy->mIsUnique = mIsUnique;
    copy->mIsKeyItem = mIsKeyItem;
    copy->mIsEquipment = mIsEquipment;
    // Only the number of sockets is carried over. The gems stay behind, because each has one owner
    // and would otherwise be deleted twice.
    copy->mGemSlots = mGemSlots;
    // The lists are assigned directly, which loses nothing because a new item has none. An item
    // without lists gives a copy without lists.
    copy->mEquippableSlots = CopyNames(mEquippableSlots);
    copy->mEquippableCharacters = CopyNames(mEquippableCharacters);
    copy->mStatistics = mStatistics;
    memcpy(copy->mDamageTypes, mDamageTypes, sizeof(mDamageTypes));
    ResetString(copy->mAbilityPath, mAbilityPath);
    copy->rIconImage = rIconImage;
    return copy;
}
