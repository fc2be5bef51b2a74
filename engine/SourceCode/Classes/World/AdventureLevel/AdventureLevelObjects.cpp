// Map objects of the adventure level: each typed rectangle of the map's object
// layers becomes a record in one of the level's registries. Also the staircase
// registration, binding tile-map actors to position objects, and removing
// objects at run time.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Root/RootEntity.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/NumberFit.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/MemoryManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Gives a zero-filled record, or null if the allocation fails. No constructor runs, so handlers
// call Initialize where the type needs defaults other than zero, and a type used here must
// tolerate being filled with zero bytes.
template <typename T>
T* NewObjectRecord()
{
    SetMemoryData(__FILE__, __LINE__);
    T* record = reinterpret_cast<T*>(quilmemoryalloc(sizeof(T)));
    if(record) memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

// Copies at most size - 1 characters and always terminates.
void CopyInto(char* target, size_t size, const char* text)
{
    // A null text becomes an empty string, and a long one is cut: an 80-byte target keeps 79
    // characters.
    if(!target || size == 0) return;
    snprintf(target, size, "%s", text ? text : "");
}

AmberBitmap* ObjectBitmap(const char* path) { return DataLibrary::FetchBitmap(path); }

// Ignores case, and null on either side counts as no match, so types and keys can be passed in
// unchecked.
bool Is(const char* a, const char* b) { return a && b && !strcasecmp(a, b); }

// Text without a leading number reads as 0, and trailing characters are ignored: "12px" gives 12.
int ReadInt(const char* text) { return text ? atoi(text) : 0; }
float ReadFloat(const char* text) { return text ? static_cast<float>(atof(text)) : 0.0f; }

// The property pairs of an object, walked in map order.
struct Props
{
    const PropertiesPack* mPack;
    // A missing pack or a missing key or value array counts as no properties. Key and Val do not
    // test the pack themselves, so they may only be called with an index below this count.
    int Count() const { return mPack && mPack->mKeys && mPack->mValues ? mPack->mPropertiesTotal : 0; }
    // A null entry reads as an empty string, so handlers can compare and copy it without a test.
    const char* Key(int i) const { return mPack->mKeys[i] ? mPack->mKeys[i] : ""; }
    const char* Val(int i) const { return mPack->mValues[i] ? mPack->mValues[i] : ""; }
};

// The order is fixed by xCountCatalyst: a name's position here is the index of its counter there.
const char* const cxCatalystNames[6] = {"Health", "Attack", "Initiative", "Dodge", "Accuracy", "Skill"};
const char* const cxObjects = "Root/Images/Sprites/Objects/";

AmberBitmap* ObjImg(const char* name)
{
    std::string path = std::string(cxObjects) + name;
    return ObjectBitmap(path.c_str());
}
} // namespace

// ---- Reading the map's objects -------------------------------------------------------------------
void AdventureLevel::ParseObjectData()
{
    // The objects are handled in list order. That matters where a later object overwrites an
    // earlier one, as with the player start and the ambient light.
    AmberLinkedList* objects = GetObjectData();
    if(!objects) return;
    for(ObjectInfoPack* object = static_cast<ObjectInfoPack*>(objects->PushIterator()); object;
        object = static_cast<ObjectInfoPack*>(objects->AutoIterate()))
        HandleObject(object);
}

void AdventureLevel::HandleObject(ObjectInfoPack* object)
{
    // The order of the checks matters: the name is made usable first, because the error text below
    // and the registries both read it.
    if(!object) return;
    // Registries need a name: an object made without one is read as named "".
    if(!object->mName)
    {
        static char empty[1] = "";
        // A shallow copy is enough: the handlers copy out what they keep, and the source object
        // stays unnamed. The second call has a name, so this goes only one level deep.
        ObjectInfoPack named = *object;
        named.mName = empty;
        HandleObject(&named);
        return;
    }
    // The registries keep places and sizes in whole pixels: an object at a
    // place or of a size no map holds (not a number, or past 2^24 pixels)
    // is left out.
    auto onAnyMap = [](float v) { return std::fabs(v) <= 16777216.0f; };
    // NaN fails every comparison, so the lambda returns false for it as well. The limit itself
    // passes. Values this small convert to int without overflow, which the plain casts in the
    // handlers depend on.
    if(!onAnyMap(object->mX) || !onAnyMap(object->mY) || !onAnyMap(object->mW) || !onAnyMap(object->mH))
    {
        DebugManager::ForcePrint("Object Error: %s \"%s\" lies at a place or has a size no map holds (%g, %g, %g x "
                                 "%g); it is left out.\n",
                                 object->mType ? object->mType : "", object->mName, object->mX, object->mY, object->mW,
                                 object->mH);
        return;
    }
    using Handler = void (AdventureLevel::*)(ObjectInfoPack*);
    // Pairs a type name of the map with the method that reads it. A new object type needs a row
    // here as well as its handler.
    struct Row
    {
        const char* mType;
        Handler mHandler;
    };
    static const Row cxRows[] = {
        {"Chest", &AdventureLevel::HandleChestObject},
        {"Door", &AdventureLevel::HandleDoorObject},
        {"PlayerStart", &AdventureLevel::HandlePlayerStartObject},
        {"Examinable", &AdventureLevel::HandleExaminableObject},
        {"Charger", &AdventureLevel::HandleChargerObject},
        {"Exit", &AdventureLevel::HandleExitObject},
        {"SavePoint", &AdventureLevel::HandleSavePointObject},
        {"Staircase", &AdventureLevel::HandleStaircaseObject},
        {"Trigger", &AdventureLevel::HandleTriggerObject},
        {"Enemy", &AdventureLevel::HandleEnemyObject},
        {"Location", &AdventureLevel::HandleLocationObject},
        {"Switch", &AdventureLevel::HandleSwitchObject},
        {"CollisionInflection", &AdventureLevel::HandleInflectionObject},
        {"Climbable", &AdventureLevel::HandleClimbableObject},
        {"PatrolNode", &AdventureLevel::HandlePatrolNodeObject},
        {"CameraZone", &AdventureLevel::HandleCameraZoneObject},
        {"InvisZone", &AdventureLevel::HandleInvisZoneObject},
        {"Light", &AdventureLevel::HandleLightObject},
        {"Position", &AdventureLevel::HandlePositionObject},
    };
    // The first matching row takes the object and ends the search. An object with a null type
    // matches no row and reaches the error message.
    for(const Row& row : cxRows)
    {
        if(!Is(object->mType, row.mType)) continue;
        (this->*row.mHandler)(object);
        return;
    }
    DebugManager::ForcePrint("Object Error: Unable to resolve type %s\n", object->mType ? object->mType : "");
}

void AdventureLevel::HandleChestObject(ObjectInfoPack* o)
{
    DoorPackage* chest = NewObjectRecord<DoorPackage>();
    if(!chest) return;
    chest->Initialize();
    const float t = TileLayer::cxSizePerTile;
    chest->mX = static_cast<int32_t>(o->mX);
    // Moves the chest up one tile from the object's place: an object five tiles down is stored at
    // four. Doors and switches keep the object's y.
    chest->mY = static_cast<int32_t>(o->mY - t);
    chest->rClosedImage = ObjImg("ChestC");
    chest->rOpenImage = ObjImg("ChestO");
    bool isFuture = false;
    Props p{o->mProperties};
    // Keys are read in map order, and a repeated key overwrites what the earlier one set. For
    // ScriptLocked and IsFuture the presence of the key is enough; the value is not read.
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const char* v = p.Val(i);
        if(Is(k, "ScriptLocked")) chest->mIsScriptLocked = 1;
        else if(Is(k, "Examine")) ResetString(chest->mExamineScript, v);
        else if(Is(k, "Contents")) ResetString(chest->mContents, v);
        else if(Is(k, "Depth")) chest->mDepth = ReadInt(v);
        else if(Is(k, "IsFuture"))
        {
            isFuture = true;
            chest->rClosedImage = ObjImg("ChestFC");
            chest->rOpenImage = ObjImg("ChestFO");
        }
    }
    // Decided after the loop because Contents and IsFuture can come in either order, and the
    // catalyst image depends on both.
    if(chest->mContents && !strncasecmp(chest->mContents, "CATALYST|", 9))
    {
        chest->rClosedImage = ObjImg(isFuture ? "ChestFBC" : "ChestBC");
        chest->rOpenImage = ObjImg(isFuture ? "ChestFBO" : "ChestBO");
        // Skips the nine characters of "CATALYST|", so "CATALYST|Dodge" leaves "Dodge", which
        // raises counter 3. A kind not in the table still gets the catalyst images but is not
        // counted.
        const char* kind = chest->mContents + 9;
        for(int i = 0; i < 6; i++)
        {
            if(strcasecmp(kind, cxCatalystNames[i])) continue;
            // The counters are raised for each catalyst chest read, so reading the same map data
            // again without a reset counts its chests twice.
            xCountCatalyst[i]++;
            break;
        }
    }
    // DoorPackage records hold strings of their own, so they go with DoorPackage::DeleteThis; the
    // flat records of this file use FreeThis.
    mChestList->AddElementAsTail(o->mName, chest, DoorPackage::DeleteThis);
}

void AdventureLevel::HandleDoorObject(ObjectInfoPack* o)
{
    DoorPackage* door = NewObjectRecord<DoorPackage>();
    if(!door) return;
    door->Initialize();
    door->mX = static_cast<int32_t>(o->mX);
    door->mY = static_cast<int32_t>(o->mY);
    // The look of a door that has no kind property. It has no open image, so RenderDoors draws
    // nothing once such a door is open.
    door->rClosedImage = ObjImg("DoorNS");
    // Door kinds: the property sets the closed and open images (null: none).
    struct Kind
    {
        // The property key that selects this kind.
        const char* mKey;
        const char* mClosed;
        const char* mOpen;
        // Tells "leave the open image as it is" apart from "set it to none". IsEW leaves it alone,
        // while IsSpooky clears it, although both rows have null as the open name.
        bool mSetsOpen;
        // These can only switch a door flag on; 0 means the kind leaves that flag unchanged.
        uint8_t mAuto, mRaised, mWide;
    };
    static const Kind cxKinds[] = {
        {"IsEW", "DoorEW", nullptr, false, 0, 0, 0},
        {"IsDungeon", "DoorNSDungeonC", "DoorNSDungeonO", true, 0, 0, 0},
        {"IsDungeonVine", "DoorNSDungeonCV", "DoorNSDungeonOV", true, 0, 0, 0},
        {"IsSilver", "DoorNSSilverC", "DoorNSSilverO", true, 0, 0, 0},
        {"IsSpooky", "DoorNSSpooky", nullptr, true, 0, 0, 0},
        {"IsSpace", "DoorNSVorazudC", "DoorNSVorazudO", true, 1, 0, 0},
        {"IsFlashback", "DoorEWVorazudFC", "DoorEWVorazudFO", true, 0, 0, 0},
        {"IsSpaceEW", "DoorEWVorazudC", nullptr, true, 1, 1, 0},
        {"IsSpaceWide", "DoorNSVorazudWC", "DoorNSVorazudWO", true, 1, 0, 1},
    };
    Props p{o->mProperties};
    // Ordinary settings are dealt with first and skip the kind table. Any other key is looked up
    // there, and one that is not found is ignored.
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const char* v = p.Val(i);
        if(Is(k, "ScriptLocked"))
        {
            door->mIsScriptLocked = 1;
            continue;
        }
        if(Is(k, "Examine"))
        {
            ResetString(door->mExamineScript, v);
            continue;
        }
        if(Is(k, "LevelTransition"))
        {
            ResetString(door->mTransitionMap, v);
            continue;
        }
        if(Is(k, "LevelTransitionExit"))
        {
            ResetString(door->mTransitionExit, v);
            continue;
        }
        if(Is(k, "Depth"))
        {
            door->mDepth = ReadInt(v);
            continue;
        }
        // With two kind keys on one door the later one decides the closed image, but flags from
        // the earlier one stay. IsSpaceWide followed by IsSilver gives silver images on a door
        // that is still wide and automatic.
        for(const Kind& kind : cxKinds)
        {
            if(!Is(k, kind.mKey)) continue;
            door->rClosedImage = ObjImg(kind.mClosed);
            if(kind.mSetsOpen) door->rOpenImage = kind.mOpen ? ObjImg(kind.mOpen) : nullptr;
            if(kind.mAuto) door->mIsAutoDoor = 1;
            if(kind.mRaised) door->mIsRaised = 1;
            if(kind.mWide) door->mIsWide = 1;
            break;
        }
    }
    mDoorList->AddElementAsTail(o->mName, door, DoorPackage::DeleteThis);
}

// The start is kept in tiles, not pixels, and as a single pair, so the last PlayerStart of a map
// wins.
void AdventureLevel::HandlePlayerStartObject(ObjectInfoPack* o)
{
    const float t = TileLayer::cxSizePerTile;
    mPlayerStartX = o->mX / t;
    mPlayerStartY = o->mY / t;
}

void AdventureLevel::HandleExaminableObject(ObjectInfoPack* o)
{
    uint8_t flags = 0;
    char room[80] = "", post[80] = "", sound[80] = "";
    Props p{o->mProperties};
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const char* v = p.Val(i);
        if(Is(k, "NotNorth")) flags |= 0x01;
        else if(Is(k, "TransitionRoom")) CopyInto(room, sizeof(room), v);
        else if(Is(k, "TransitionLocation")) CopyInto(post, sizeof(post), v);
        else if(Is(k, "TransitionSound")) CopyInto(sound, sizeof(sound), v);
    }
    const int x = static_cast<int>(o->mX), y = static_cast<int>(o->mY);
    const int w = static_cast<int>(o->mW), h = static_cast<int>(o->mH);
    // Any one of the three texts makes it a transition, even a sound alone. A key with an empty
    // value does not count as given.
    if(room[0] || post[0] || sound[0]) AddExaminableTransition(o->mName, x, y, w, h, flags, room, post, sound);
    else AddExaminable(x, y, w, h, flags, o->mName);
}

void AdventureLevel::HandleChargerObject(ObjectInfoPack* o)
{
    AddCharger(static_cast<int>(o->mX), static_cast<int>(o->mY), static_cast<int>(o->mW), static_cast<int>(o->mH));
}

void AdventureLevel::HandleExitObject(ObjectInfoPack* o) { HandleExitLike(o, false); }
void AdventureLevel::HandleStaircaseObject(ObjectInfoPack* o) { HandleExitLike(o, true); }

// Shared by exits and staircases, which differ in the destination key and in what else they read:
// Depth for an exit, Direction for a staircase. Both end up in the same list, told apart by
// mIsStaircase.
void AdventureLevel::HandleExitLike(ObjectInfoPack* o, bool staircase)
{
    ExitPackage* exit = NewObjectRecord<ExitPackage>();
    if(!exit) return;
    exit->Initialize();
    exit->mIsStaircase = staircase ? 1 : 0;
    exit->mX = static_cast<int32_t>(o->mX);
    exit->mY = static_cast<int32_t>(o->mY);
    exit->mW = static_cast<int32_t>(o->mW);
    exit->mH = static_cast<int32_t>(o->mH);
    Props p{o->mProperties};
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const char* v = p.Val(i);
        if(Is(k, staircase ? "StairDest" : "ExitDest"))
            CopyInto(exit->mExitDestination, sizeof(exit->mExitDestination), v);
        else if(Is(k, "MapDest"))
        {
            // A destination of "None" means the object is not registered at all. The record is in
            // no list yet, so it has to be freed here, or it would leak.
            if(Is(v, "None"))
            {
                free(exit);
                return;
            }
            CopyInto(exit->mMapDestination, sizeof(exit->mMapDestination), v);
        }
        else if(!staircase && Is(k, "Depth")) exit->mDepth = ReadInt(v);
        else if(staircase && Is(k, "Direction"))
        {
            // The direction's text is part of the image name, so the value "N" would ask for
            // "StairN".
            std::string name = std::string("Stair") + v;
            exit->rStaircaseImg = ObjImg(name.c_str());
        }
    }
    // A staircase without a Direction is still registered and usable as data, but has no image, so
    // RenderExits passes over it.
    mExitList->AddElementAsTail(o->mName, exit, FreeThis);
}

void AdventureLevel::HandleSavePointObject(ObjectInfoPack* o)
{
    SavePointPackage* save = NewObjectRecord<SavePointPackage>();
    if(!save) return;
    save->Initialize();
    save->mX = static_cast<int32_t>(o->mX);
    save->mY = static_cast<int32_t>(o->mY);
    // The campfire is the default look and stays when neither IsSpace nor IsBench is present.
    save->rUnlitImg = ObjImg("FireUnlit");
    save->rLitImgA = ObjImg("FireLit0");
    save->rLitImgB = ObjImg("FireLit1");
    Props p{o->mProperties};
    // The flags add up while the images follow the key being read. IsBench and then IsSpace first
    // gives wooden benches, then metal ones once both flags are set; the other order passes
    // through the coil images to the same result.
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const bool space = Is(k, "IsSpace");
        const bool bench = Is(k, "IsBench");
        if(!space && !bench) continue;
        if(space) save->mIsSpace = 1;
        if(bench) save->mIsBench = 1;
        // Metal benches once both are given; otherwise the kind of this key.
        if(save->mIsSpace && save->mIsBench) save->rUnlitImg = save->rLitImgA = save->rLitImgB = ObjImg("BenchMetal");
        else if(space)
        {
            save->rUnlitImg = ObjImg("CoilUnlit");
            save->rLitImgA = ObjImg("CoilLit0");
            save->rLitImgB = ObjImg("CoilLit1");
        }
        else save->rUnlitImg = save->rLitImgA = save->rLitImgB = ObjImg("BenchWood");
    }
    // All save points are filed under the same name "X", so they can be told apart by walking the
    // list but not by name.
    mSavePointList->AddElementAsTail("X", save, FreeThis);
}

void AdventureLevel::HandleTriggerObject(ObjectInfoPack* o)
{
    TriggerPackage* trigger = NewObjectRecord<TriggerPackage>();
    if(!trigger) return;
    trigger->Initialize();
    trigger->mDimensions.SetWH(o->mX, o->mY, o->mW, o->mH);
    // The name is kept inside the record as well as in the list, so code that holds just the
    // record can still tell which trigger it is.
    CopyInto(trigger->mName, sizeof(trigger->mName), o->mName);
    mTriggers.mList->AddElementAsTail(o->mName, trigger, FreeThis);
}

void AdventureLevel::HandleEnemyObject(ObjectInfoPack* o)
{
    SpawnPackage* spawn = NewObjectRecord<SpawnPackage>();
    if(!spawn) return;
    spawn->Initialize();
    // Both names start out as the object's name.
    CopyInto(spawn->mRawName, sizeof(spawn->mRawName), o->mName);
    CopyInto(spawn->mUniqueSpawnName, sizeof(spawn->mUniqueSpawnName), o->mName);
    spawn->mDimensions.SetWH(o->mX, o->mY, o->mW, o->mH);
    Props p{o->mProperties};
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const char* v = p.Val(i);
        if(Is(k, "Party")) CopyInto(spawn->mPartyEnemy, sizeof(spawn->mPartyEnemy), v);
        else if(Is(k, "Appearance")) CopyInto(spawn->mAppearancePath, sizeof(spawn->mAppearancePath), v);
        else if(Is(k, "Scene")) CopyInto(spawn->mDefeatScene, sizeof(spawn->mDefeatScene), v);
        else if(!strncasecmp(k, "Ignore", 6))
        {
            // Appends behind what is already there: the values "A" and "B" give "A|B|". The buffer
            // starts zeroed and is always terminated, so the length used stays below its size and
            // snprintf cuts off what no longer fits.
            const size_t used = strlen(spawn->mIgnoreList);
            snprintf(spawn->mIgnoreList + used, sizeof(spawn->mIgnoreList) - used, "%s|", v);
        }
        else if(Is(k, "Depth")) spawn->mDepth = ReadInt(v);
        else if(Is(k, "Toughness")) spawn->mToughness = ReadInt(v);
        else if(Is(k, "PatrolPath")) CopyInto(spawn->mPatrolPath, sizeof(spawn->mPatrolPath), v);
        else if(Is(k, "Fast")) spawn->mIsFast = 1;
        else if(Is(k, "Relentless")) spawn->mIsRelentless = 1;
        else if(Is(k, "Never Pauses")) spawn->mNeverPauses = 1;
        else if(Is(k, "Follow")) CopyInto(spawn->mFollowTarget, sizeof(spawn->mFollowTarget), v);
    }
    // The record is not added to a list here; RegisterEnemyPack takes it over, and it is not
    // touched after this call.
    RegisterEnemyPack(spawn);
}

// Stores just the rectangle; its name in the list is the only way to tell one location from
// another.
void AdventureLevel::HandleLocationObject(ObjectInfoPack* o)
{
    TwoDimensionReal* rect = NewObjectRecord<TwoDimensionReal>();
    if(!rect) return;
    rect->SetWH(o->mX, o->mY, o->mW, o->mH);
    mLocationList->AddElementAsTail(o->mName, rect, FreeThis);
}

void AdventureLevel::HandleSwitchObject(ObjectInfoPack* o)
{
    DoorPackage* sw = NewObjectRecord<DoorPackage>();
    if(!sw) return;
    sw->Initialize();
    sw->mX = static_cast<int32_t>(o->mX);
    sw->mY = static_cast<int32_t>(o->mY);
    // Closed stands for down and open for up, which is how RenderSwitches picks the image.
    sw->rClosedImage = ObjImg("SwitchDn");
    sw->rOpenImage = ObjImg("SwitchUp");
    mSwitchList->AddElementAsTail(o->mName, sw, DoorPackage::DeleteThis);
}

void AdventureLevel::HandleInflectionObject(ObjectInfoPack* o)
{
    InflectionPackage* inflection = NewObjectRecord<InflectionPackage>();
    if(!inflection) return;
    inflection->Initialize();
    inflection->mX = static_cast<int32_t>(o->mX);
    inflection->mY = static_cast<int32_t>(o->mY);
    inflection->mW = static_cast<int32_t>(o->mW);
    inflection->mH = static_cast<int32_t>(o->mH);
    Props p{o->mProperties};
    // The two depths are independent: a key that is missing leaves the value Initialize gave.
    for(int i = 0; i < p.Count(); i++)
    {
        if(Is(p.Key(i), "LowerDepth")) inflection->mLowerDepth = ReadInt(p.Val(i));
        else if(Is(p.Key(i), "UpperDepth")) inflection->mUpperDepth = ReadInt(p.Val(i));
    }
    mInflectionList->AddElementAsTail(o->mName, inflection, FreeThis);
}

void AdventureLevel::HandleClimbableObject(ObjectInfoPack* o)
{
    ClimbablePackage* climb = NewObjectRecord<ClimbablePackage>();
    if(!climb) return;
    climb->Initialize();
    climb->mX = static_cast<int32_t>(o->mX);
    climb->mY = static_cast<int32_t>(o->mY);
    climb->mW = static_cast<int32_t>(o->mW);
    climb->mH = static_cast<int32_t>(o->mH);
    Props p{o->mProperties};
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const char* v = p.Val(i);
        if(Is(k, "AlwaysActive")) climb->mIsAlwaysActive = 1;
        else if(Is(k, "IsRope")) climb->mIsLadder = Is(v, "True") ? 0 : 1;
        else if(Is(k, "LowerDepth")) climb->mLowerDepth = ReadInt(v);
        else if(Is(k, "UpperDepth")) climb->mUpperDepth = ReadInt(v);
    }
    mClimbableList->AddElementAsTail(o->mName, climb, FreeThis);
}

void AdventureLevel::HandlePatrolNodeObject(ObjectInfoPack* o)
{
    TwoDimensionReal* node = NewObjectRecord<TwoDimensionReal>();
    if(!node) return;
    node->SetWH(o->mX, o->mY, o->mW, o->mH);
    mPatrolNodeList->AddElementAsTail(o->mName, node, FreeThis);
}

void AdventureLevel::HandleCameraZoneObject(ObjectInfoPack* o)
{
    TwoDimensionReal* zone = NewObjectRecord<TwoDimensionReal>();
    if(!zone) return;
    zone->SetWH(o->mX, o->mY, o->mW, o->mH);
    // Zones are used as a group, so they share the name "X".
    mCamera.mZoneList->AddElementAsTail("X", zone, FreeThis);
    // Set only after a zone was really added, so a failed allocation does not claim zones that do
    // not exist.
    mCamera.mHasZones = 1;
}

void AdventureLevel::HandleInvisZoneObject(ObjectInfoPack* o)
{
    InvisZonePack* zone = NewObjectRecord<InvisZonePack>();
    if(!zone) return;
    zone->mDimensions.SetWH(o->mX, o->mY, o->mW, o->mH);
    // There is no Initialize call: the zero fill covers the rest of the record, and the zone
    // starts switched on.
    zone->mIsActive = 1;
    mInvisZoneList->AddElementAsTail("X", zone, FreeThis);
}

void AdventureLevel::HandleLightObject(ObjectInfoPack* o)
{
    // Mode 0 radial, 1 square radial, 2 ambient.
    int mode = 0;
    // Without properties the light is white, radial and of intensity 16.
    float intensity = 16.0f;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    Props p{o->mProperties};
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const char* v = p.Val(i);
        if(Is(k, "Mode"))
        {
            // An unknown value leaves the mode as it was, so a misspelt mode on its own gives a
            // radial light.
            if(Is(v, "Radial")) mode = 0;
            else if(Is(v, "SquareRadial")) mode = 1;
            else if(Is(v, "Ambient")) mode = 2;
        }
        else if(Is(k, "Intensity")) intensity = ReadFloat(v);
        else if(Is(k, "ColRed")) red = ReadFloat(v);
        else if(Is(k, "ColGreen")) green = ReadFloat(v);
        else if(Is(k, "ColBlue")) blue = ReadFloat(v);
    }
    // The ambient colour is one setting for the whole level, so no light is made and the last
    // ambient object wins. The intensity is not used. The flag marks the new colour as still to be
    // sent to the shader.
    if(mode == 2)
    {
        mLights.mAmbient.r = red;
        mLights.mAmbient.g = green;
        mLights.mAmbient.b = blue;
        mLights.mAmbientNeedsUpload = 1;
        return;
    }
    // Radial and square lights are made by the lights unit, which owns the light type.
    MakeMapLight(o, mode == 1, intensity, red, green, blue);
}

void AdventureLevel::HandlePositionObject(ObjectInfoPack* o)
{
    PositionPackage* pos = NewObjectRecord<PositionPackage>();
    if(!pos) return;
    pos->Initialize();
    pos->mX = static_cast<int32_t>(o->mX);
    pos->mY = static_cast<int32_t>(o->mY);
    Props p{o->mProperties};
    for(int i = 0; i < p.Count(); i++)
    {
        const char* k = p.Key(i);
        const char* v = p.Val(i);
        if(Is(k, "Depth")) pos->mDepth = ReadInt(v);
        else if(Is(k, "Facing"))
        {
            // Facings go clockwise in steps of two: up 0, right 2, down 4, left 6. Any other text
            // keeps the value from Initialize.
            if(Is(v, "Up")) pos->mFacing = 0;
            else if(Is(v, "Right")) pos->mFacing = 2;
            else if(Is(v, "Down")) pos->mFacing = 4;
            else if(Is(v, "Left")) pos->mFacing = 6;
        }
        else if(Is(k, "Dialogue")) CopyInto(pos->mDialoguePath, sizeof(pos->mDialoguePath), v);
        else if(Is(k, "Sprite")) CopyInto(pos->mSpriteName, sizeof(pos->mSpriteName), v);
        else if(Is(k, "EightDir")) pos->mIsEightDirectional = 1;
        else if(Is(k, "TwoDir")) pos->mIsTwoDirectional = 1;
        else if(Is(k, "AutoWander")) pos->mWanders = 1;
        else if(Is(k, "NoClip")) pos->mClips = 0;
        else if(Is(k, "AutofireDialogue")) pos->mAutofires = 1;
    }
    mPositionList->AddElementAsTail(o->mName, pos, FreeThis);
}

// ---- Staircases, positions and removal --------------------------------------------------------------
void AdventureLevel::RegisterStaircase(const char* name, float x, float y, float w, float h, const char* direction,
                                       const char* destinationExit, const char* destinationMap)
{
    if(!name || !direction || !destinationExit || !destinationMap) return;
    // The first staircase of a name stays: a repeated call adds nothing, so a script may run more
    // than once. "None" as the map means no staircase, as it does for map objects.
    if(Is(destinationMap, "None") || mExitList->GetElementByName(name)) return;
    ExitPackage* exit = NewObjectRecord<ExitPackage>();
    if(!exit) return;
    exit->Initialize();
    exit->mIsStaircase = 1;
    // These floats come from the caller and have not passed the range check in HandleObject, so
    // they are clamped to int and not just cast.
    exit->mX = numberfit::ClampToInt(x);
    exit->mY = numberfit::ClampToInt(y);
    exit->mW = numberfit::ClampToInt(w);
    exit->mH = numberfit::ClampToInt(h);
    CopyInto(exit->mExitDestination, sizeof(exit->mExitDestination), destinationExit);
    CopyInto(exit->mMapDestination, sizeof(exit->mMapDestination), destinationMap);
    std::string image = std::string("Stair") + direction;
    exit->rStaircaseImg = ObjImg(image.c_str());
    mExitList->AddElementAsTail(name, exit, FreeThis);
}

// Puts the root path in front and replaces "[MAPDIR]" with the level's folder. With root "Root/"
// and base "Root/Maps/A/", the dialogue "[MAPDIR]/Talk.lua" becomes "Root/Maps/A/Talk.lua". Text
// without the marker just gets the root in front.
std::string AdventureLevel::ResolveMapDirPath(const char* dialogue) const
{
    const char* root = xRootPath ? xRootPath : "";
    const std::string text = std::string(root) + (dialogue ? dialogue : "");
    const size_t rootLen = strlen(root);
    std::string out;
    for(size_t i = 0; i < text.size();)
    {
        if(text.size() >= 8 && !strncasecmp(text.c_str() + i, "[MAPDIR]", 8))
        {
            // The base path without the root's characters, then past the marker and its separator.
            if(mBasePath && strlen(mBasePath) >= rootLen) out += mBasePath + rootLen;
            // Eight characters of marker and one separator. The base path therefore has to end in
            // a separator of its own.
            i += 9;
            continue;
        }
        out += text[i];
        i++;
    }
    return out;
}

void AdventureLevel::SetActorToPositionPack(TilemapActor* actor, const char* positionName)
{
    if(!actor || !positionName) return;
    PositionPackage* pos = static_cast<PositionPackage*>(mPositionList->GetElementByName(positionName));
    if(!pos) return;
    // Remembers which actor stands here. ResetActorGraphics relies on this name to find the pair
    // again; a second actor bound to the same position replaces the first.
    CopyInto(pos->mBoundActorName, sizeof(pos->mBoundActorName), actor->GetName());
    const float t = TileLayer::cxSizePerTile;
    // Pixels become tiles, and the actor stands one tile above the object's y: an object five
    // tiles down puts it at row 4.
    actor->SetPosition(pos->mX / t, pos->mY / t - 1.0f);
    actor->SetCollisionDepth(pos->mDepth);
    actor->SetCollisionFlag(pos->mClips != 0);
    actor->SetFacing(pos->mFacing);
    const std::string script = ResolveMapDirPath(pos->mDialoguePath);
    actor->SetActivationScript(script.c_str());
    if(pos->mAutofires) actor->SetAutofire(32.0f);
    actor->BuildGraphicsFromName(pos->mSpriteName, pos->mIsEightDirectional != 0, pos->mIsTwoDirectional != 0);
    if(pos->mWanders) actor->ActivateWanderMode();
}

// Repeats the whole binding for the positions that have an actor, not just the images: the actors
// also go back to the place, facing and depth of their position.
void AdventureLevel::ResetActorGraphics()
{
    EntityManager* entities = EntityManager::Fetch();
    if(!entities) return;
    // Goes by slot because the position's name is needed too, and that name is kept by the list,
    // not in the record.
    for(int i = 0; i < mPositionList->GetListSize(); i++)
    {
        PositionPackage* pos = static_cast<PositionPackage*>(mPositionList->GetElementBySlot(i));
        // An empty name means no actor was ever bound here. The actor is looked up afresh by name,
        // as it may be gone by now.
        if(!pos || !pos->mBoundActorName[0]) continue;
        RootEntity* entity = entities->GetEntity(pos->mBoundActorName);
        if(!entity || !entity->IsOfType(kTypeTilemapActor)) continue;
        SetActorToPositionPack(static_cast<TilemapActor*>(entity), mPositionList->GetNameOfElementBySlot(i));
    }
}

void AdventureLevel::RemoveObject(const char* kind, const char* name)
{
    if(!kind || !name) return;
    AmberLinkedList* list = nullptr;
    // The default suits the flat exit records; chests and doors switch to their own deleter, which
    // must match the one they were added with.
    DeletionFunctionPtr deleter = FreeThis;
    if(Is(kind, "Chest")) list = mChestList, deleter = DoorPackage::DeleteThis;
    else if(Is(kind, "Door")) list = mDoorList, deleter = DoorPackage::DeleteThis;
    else if(Is(kind, "Exit")) list = mExitList;
    if(list)
    {
        void* record = list->GetElementByName(name);
        // The record must be the list's selected entry before it is taken out, since
        // LiberateRandomPointerEntry works on the selection. An unknown name changes nothing.
        if(!record || !list->SetRandomPointerToThis(record)) return;
        if(list == mDoorList)
        {
            // A removed door no longer blocks sight, and the doors after it
            // keep their own lines.
            const int slot = mDoorList->GetSlotOfElementByPtr(record);
            SetDoorLines(slot, false);
            if(slot >= 0 && slot < static_cast<int>(mDoorLineSlots.size()))
                mDoorLineSlots.erase(mDoorLineSlots.begin() + slot);
            // Selected again, so that the removal below acts on this door even if the steps above
            // moved the selection.
            mDoorList->SetRandomPointerToThis(record);
        }
        list->LiberateRandomPointerEntry();
        // The record is handed over for later deletion and not freed on the spot, so pointers to
        // it held during the current work do not dangle at once.
        MemoryManager::AddGarbage(record, deleter);
        return;
    }
    if(Is(kind, "To Fake Chest"))
    {
        void* record = mChestList->GetElementByName(name);
        if(!record || !mChestList->SetRandomPointerToThis(record)) return;
        // Takes the chest out of the list without deleting it; the same record then goes into the
        // fake list under the same name and with the same deleter. It keeps its open state and
        // images.
        mChestList->LiberateRandomPointerEntry();
        mFakeChestList->AddElementAsTail(name, record, DoorPackage::DeleteThis);
        return;
    }
    if(Is(kind, "Enemy"))
    {
        EntityManager* entities = EntityManager::Fetch();
        RootEntity* entity = entities ? entities->GetEntity(name) : nullptr;
        // The enemy is only marked here and leaves through its own self-destruct, so it may still
        // be in the entity list right after this call.
        if(entity) entity->SetSelfDestruct(true);
    }
}
