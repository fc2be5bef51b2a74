// The state the battle's tick and turn flow run on: the turn counter and
// strip, the acting combatant's action, the ability title, the event queue
// and the confirmation window.
#pragma once

#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/RecordList.h"

#include <memory>

struct CombatEventPack;

struct CombatTurnFlow
{
    bool mActionHandled = false;
    int mCurrentTurn = -1;
    int mNewTurnTimer = 80;
    int mTurnBarTick = 1;
    int mTurnBarTotal = 1;
    int mTurnBarStart = 0;
    int mTurnBarLength = 0;
    int mTurnBarTarget = 0;
    RecordList mTurnOrder{false};
    bool mIsActionAwaitingCompletion = false;
    bool mIsFreeActionRequested = false;
    bool mResetPlayerCursor = false;
    bool mIsActionBegun = false;
    bool mIsPlayerInControl = false;
    int mPlayerInterfaceTimer = 0;
};

// The ability title; the text is owned.
struct CombatTitle
{
    bool mShowTitle = false;
    int mTitleTicks = 1;
    int mTitleTicksMax = 1;
    char* mTitleText = nullptr;
};

struct CombatEvents
{
    bool mEventNeedsStart = false;
    bool mEventCanRun = false;
    bool mEventStarted = false;
    int mEventTimer = 0;
    CombatEventPack* rQueryEvent = nullptr;
    CombatEventPack* rFiringEvent = nullptr;
    RecordList mEventQueue{true};
};

struct CombatConfirmation
{
    bool mIsShowingConfirmation = false;
    int mConfirmationFade = 0;
    void (*rConfirmationFunction)() = nullptr;
};

// The confirmation question and the control prompts, kept across battles.
struct CombatPromptStrings
{
    // Accept, Cancel, Check Abilities, Check Effects, Abilities, Change Job.
    static constexpr int cxPromptsTotal = 6;
    std::unique_ptr<QuillmossString> mConfirmationString = std::make_unique<QuillmossString>();
    std::unique_ptr<QuillmossString> mPrompts[cxPromptsTotal] = {
        std::make_unique<QuillmossString>(), std::make_unique<QuillmossString>(), std::make_unique<QuillmossString>(),
        std::make_unique<QuillmossString>(), std::make_unique<QuillmossString>(), std::make_unique<QuillmossString>(),
    };
};
