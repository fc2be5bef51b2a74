// The type-code table: every class code is distinct, and objects store and
// answer the code the table gives them.
#include "Classes/Events/ActorEvent.h"
#include "Classes/Events/AudioEvent.h"
#include "Classes/Events/CameraEvent.h"
#include "Classes/Events/RootEvent.h"
#include "Classes/Events/TimerEvent.h"
#include "Classes/Root/RootEntity.h"
#include "Classes/Root/RootExecutor.h"
#include "Classes/Root/RootLevel.h"
#include "Classes/Root/TypeCodes.h"
#include "Classes/Storage/AliasStorage.h"
#include "CoreClasses/Menu/AmberMenu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>
#include <memory>

namespace
{
// Every code a class or the transition manager's executor bears. The menu
// range bounds are not codes of their own.
constexpr TypeCode kClassCodes[] = {
    kTypeAmberAnimation,
    kTypeAmberFont,
    kTypeQuillmossString,
    kTypeLuaContextOption,
    kTypeInventoryItem,
    kTypeWorldContainer,
    kTypeGalleryMenu,
    kTypeSkybox,
    kTypeZoneEditor,
    kTypeWorldLight,
    kTypeCorrupterMenu,
    kTypePerkPack,
    kTypeMagicPack,
    kTypeTransformPack,
    kTypeWorldDialogue,
    kTypeDialogueActor,
    kTypeAdventureMenu,
    kTypeAdventureInventory,
    kTypeAdventureItem,
    kTypeAdventureLight,
    kTypeDialogueTopic,
    kTypeVelvetchimeDialogueCharacter,
    kTypeVelvetchimeDialogue,
    kTypeDeckEditor,
    kTypeTextLevOptions,
    kTypeActorNotice,
    kTypeKPopDanceGame,
    kTypeKPopDancer,
    kTypeBuildPackage,
    kTypeAdvCombat,
    kTypeAdvCombatAbility,
    kTypeAdvCombatAnimation,
    kTypeAdvCombatEffect,
    kTypeAdvCombatEntity,
    kTypeAdvCombatJob,
    kTypeAliasStorage,
    kTypeAdvCombatPrediction,
    kTypeSpineExpression,
    kTypeRootEntity,
    kTypePlayerPony,
    kTypeActor,
    kTypeTilemapActor,
    kTypeRootEffect,
    kTypeRootLevel,
    kTypeBrackenholdLevel,
    kTypeVisualLevel,
    kTypeWADFile,
    kTypeTiledLevel,
    kTypeAdventureLevel,
    kTypeBlueSphereLevel,
    kTypeAdventureLevelGenerator,
    kTypeTextLevel,
    kTypeVelvetchimeMenu,
    kTypeVelvetchimeSettingsMenu,
    kTypeVelvetchimeLevel,
    kTypeLoomgraveTitle,
    kTypeBrackenholdRoom,
    kTypeVisualRoom,
    kTypeAmberMenu,
    kTypeFlexMenu,
    kTypeRootEvent,
    kTypeTimerEvent,
    kTypeActorEvent,
    kTypeCameraEvent,
    kTypeAudioEvent,
    kTypeExecutorFirst,
    kTypeExecutorLast,
};

// Evaluated by the compiler, so a clash stops the build before a test can run. Each code is
// checked against kTypeNone and then against the codes after it, and the first hit ends the search
// with false.
constexpr bool AllDistinctAndNonZero()
{
    // The length comes from the array itself, so a code added to the table is checked without a
    // change here.
    constexpr int count = sizeof(kClassCodes) / sizeof(kClassCodes[0]);
    for(int i = 0; i < count; i++)
    {
        if(kClassCodes[i] == kTypeNone) return false;
        // Starting at i + 1 keeps a code from being compared with itself, and pairs with earlier
        // entries were covered in earlier rounds.
        for(int j = i + 1; j < count; j++)
            if(kClassCodes[i] == kClassCodes[j]) return false;
    }
    return true;
}
static_assert(AllDistinctAndNonZero(), "two classes share a type code");

// The skeletal expression has a code of its own, apart from the dialogue's.
static_assert(kTypeSpineExpression != kTypeVelvetchimeDialogue, "expression and dialogue share a code");

// Checks the range from both sides: the two menu codes lie within the bounds, both ends included,
// and the other codes in the table lie outside them.
TEST(TypeCodes, MenuRangeHoldsEveryMenuCode)
{
    for(TypeCode code : {kTypeAmberMenu, kTypeFlexMenu})
    {
        EXPECT_GE(code, kTypeMenuFirst) << code;
        EXPECT_LE(code, kTypeMenuLast) << code;
    }
    for(TypeCode code : kClassCodes)
    {
        // A further menu code placed inside the range fails below until it is named both here and
        // in the list of the first loop.
        if(code == kTypeAmberMenu || code == kTypeFlexMenu) continue;
        EXPECT_FALSE(code >= kTypeMenuFirst && code <= kTypeMenuLast) << code;
    }
}

// One row per object: the code it stores, the codes it answers.
struct Case
{
    const char* mName;
    // Held through the base class, so GetType and IsOfType are asked the way code holding a plain
    // RootObject would ask. The unique_ptr owns the object and makes the row movable but not
    // copyable.
    std::unique_ptr<RootObject> mObject;
    // What GetType returns. It can be broader than the answers: a TimerEvent stores
    // kTypeRootEvent, yet also answers to kTypeTimerEvent.
    TypeCode mStored;
    // The complete set of codes for which IsOfType is true; a code left out is expected to be
    // refused.
    std::vector<TypeCode> mAnswers;
};

TEST(TypeCodes, ObjectsStoreAndAnswerTheirTableCode)
{
    // A plain array builds its rows in place; a vector filled from a braced list would have to
    // copy them, which the unique_ptr forbids. CameraEvent is the one event subclass here that
    // stores its own code, while still answering to kTypeRootEvent.
    Case cases[] = {
        {"RootEntity", std::make_unique<RootEntity>(), kTypeRootEntity, {kTypeRootEntity}},
        {"RootLevel", std::make_unique<RootLevel>(), kTypeRootLevel, {kTypeRootLevel}},
        {"AliasStorage", std::make_unique<AliasStorage>(), kTypeAliasStorage, {kTypeAliasStorage}},
        {"AmberMenu", std::make_unique<AmberMenu>(), kTypeAmberMenu, {kTypeAmberMenu}},
        {"RootExecutor", std::make_unique<RootExecutor>(), kTypeExecutorFirst, {kTypeExecutorFirst}},
        {"RootEvent", std::make_unique<RootEvent>(), kTypeRootEvent, {kTypeRootEvent}},
        {"TimerEvent", std::make_unique<TimerEvent>(), kTypeRootEvent, {kTypeRootEvent, kTypeTimerEvent}},
        {"ActorEvent", std::make_unique<ActorEvent>(), kTypeRootEvent, {kTypeRootEvent, kTypeActorEvent}},
        {"AudioEvent", std::make_unique<AudioEvent>(), kTypeRootEvent, {kTypeRootEvent, kTypeAudioEvent}},
        {"CameraEvent", std::make_unique<CameraEvent>(), kTypeCameraEvent, {kTypeRootEvent, kTypeCameraEvent}},
    };
    for(Case& c : cases)
    {
        EXPECT_EQ(c.mObject->GetType(), c.mStored) << c.mName;
        EXPECT_FALSE(c.mObject->IsOfType(kTypeNone)) << c.mName;
        // Asking for the whole table catches an extra answer as well as a missing one. For
        // TimerEvent, expected is true at kTypeRootEvent and kTypeTimerEvent and false at the
        // rest, so answering kTypeActorEvent would fail.
        for(TypeCode code : kClassCodes)
        {
            bool expected = false;
            for(TypeCode answer : c.mAnswers) expected = expected || answer == code;
            EXPECT_EQ(c.mObject->IsOfType(code), expected) << c.mName << " asked for " << code;
        }
    }
}
} // namespace
