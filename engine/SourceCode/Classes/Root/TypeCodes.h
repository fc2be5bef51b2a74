// The type code of every class a script can address. Each class stores its
// code in its constructor; IsOfType answers for it (a few classes answer
// their base's code too: see their IsOfType).
#pragma once

enum TypeCode : int
{
    kTypeNone = 0, // renderables, the map manager, inventory sub-classes: nothing answers 0

    kTypeAmberAnimation = 11,
    kTypeAmberFont = 12,
    kTypeQuillmossString = 13,
    kTypeLuaContextOption = 20,
    kTypeInventoryItem = 21,
    kTypeWorldContainer = 22,
    kTypeGalleryMenu = 23,
    kTypeSkybox = 24,
    kTypeZoneEditor = 25,
    kTypeWorldLight = 26,
    kTypeCorrupterMenu = 27,
    kTypePerkPack = 28,
    kTypeMagicPack = 29,
    kTypeTransformPack = 30,
    kTypeWorldDialogue = 31,
    kTypeDialogueActor = 32,
    kTypeAdventureMenu = 33,
    kTypeAdventureInventory = 34,
    kTypeAdventureItem = 35,
    kTypeAdventureLight = 41,
    kTypeDialogueTopic = 42,
    kTypeVelvetchimeDialogueCharacter = 43,
    kTypeVelvetchimeDialogue = 44,
    kTypeDeckEditor = 45,
    kTypeTextLevOptions = 46,
    kTypeActorNotice = 47,
    kTypeKPopDanceGame = 48,
    kTypeKPopDancer = 49,
    kTypeBuildPackage = 50,
    kTypeAdvCombat = 51,
    kTypeAdvCombatAbility = 52,
    kTypeAdvCombatAnimation = 53,
    kTypeAdvCombatEffect = 54,
    kTypeAdvCombatEntity = 55,
    kTypeAdvCombatJob = 56,
    kTypeAliasStorage = 57,
    kTypeAdvCombatPrediction = 58,
    // The skeletal expression once shared 44 with the visual-novel dialogue,
    // so a check for one accepted the other; it has a code of its own.
    kTypeSpineExpression = 59,

    kTypeRootEntity = 1000,
    kTypePlayerPony = 1001,
    kTypeActor = 1002,
    kTypeTilemapActor = 1003,
    kTypeRootEffect = 1100,

    kTypeRootLevel = 2000,
    kTypeBrackenholdLevel = 2001,
    kTypeVisualLevel = 2002,
    kTypeWADFile = 2003,
    kTypeTiledLevel = 2004,
    kTypeAdventureLevel = 2005,
    kTypeBlueSphereLevel = 2007,
    kTypeAdventureLevelGenerator = 2010,
    kTypeTextLevel = 2011,
    kTypeVelvetchimeMenu = 2012,
    kTypeVelvetchimeSettingsMenu = 2013,
    kTypeVelvetchimeLevel = 2014,
    kTypeLoomgraveTitle = 2015,

    kTypeBrackenholdRoom = 3000,
    kTypeVisualRoom = 3001,

    kTypeAmberMenu = 4000,
    kTypeFlexMenu = 4001,
    // Every menu's code lies in this range; a menu check takes any of them.
    kTypeMenuFirst = kTypeAmberMenu,
    kTypeMenuLast = 4999,

    // Scripted events: every event stores 5000 but the camera event; each
    // answers its kind's code from IsOfType.
    kTypeRootEvent = 5000,
    kTypeTimerEvent = 5001,
    kTypeActorEvent = 5002,
    kTypeCameraEvent = 5003,
    kTypeAudioEvent = 5004,

    // The transition manager's executor objects (no class bears them).
    kTypeExecutorFirst = 20000,
    kTypeExecutorLast = 20001,
};
