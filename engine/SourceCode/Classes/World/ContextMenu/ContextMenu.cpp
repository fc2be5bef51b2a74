/*
 * Builds, draws and runs a small pop-up list of commands for one actor, ground item or container.
 * A populate call empties the old rows, records the target, registers its own rows, lets the
 * corrupter menu add more and then sizes the box. Update maps the mouse to a row and, on a press,
 * asks to be closed and runs that row, which is either a Lua file or a static action given the
 * row's data pointer. The menu owns its options, while the targets they point at are borrowed.
 */
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/ContextMenu/LuaContextOption.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/Draw2D.h"
#include "Player/PlayerPony.h"

#include <cstdio>
#include <string>

namespace
{
// Looked up afresh on each call and null while there is no entity manager, so callers test the
// result before acting for the player.
Actor* PlayerActor()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

void Print(const char* text) { BrackenholdLevel::AppendToConsoleStatic(text); }

// The single blank is the text that ConsoleString::IsPadding recognises as a small gap.
void PrintPadding()
{
    if(Actor::xPrintPaddingLines) Print(" ");
}

// The format must take a string and then two ints, in that order. snprintf cuts the text at 511
// characters, so a very long name shortens the line instead of overrunning the buffer.
std::string Format(const char* format, const char* name, int a, int b)
{
    char buffer[512];
    snprintf(buffer, sizeof(buffer), format, name, a, b);
    return buffer;
}

// The sign comes from the format: "Damage: %+i" with 3 gives "Damage: +3", while a plain %i adds
// no plus.
std::string FormatSigned(const char* format, int value)
{
    char buffer[64];
    snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}
}

// ---- Options -----------------------------------------------------------------------------------
ContextOption* ContextOption::Setup(const char* text, const char* path)
{
    // The new option belongs to the caller until it goes to RegisterCommand or DeleteThis. A null
    // path is told apart from an empty one by mHasScriptPath, and an option without a path does
    // nothing when chosen.
    auto* option = new ContextOption();
    option->mText = text ? text : "";
    option->mIsScript = true;
    option->mHasScriptPath = path != nullptr;
    option->mScriptPath = path ? path : "";
    return option;
}

// With ownsData true the option takes the block over, so it must come from plain operator new.
// With false the data stays the caller's and must still be valid when the row is chosen.
ContextOption* ContextOption::Setup(const char* text, void (*action)(void*), bool ownsData, void* data)
{
    auto* option = new ContextOption();
    option->mText = text ? text : "";
    option->mIsAction = true;
    option->rAction = action;
    option->mOwnsData = ownsData;
    option->rData = data;
    return option;
}

void ContextOption::DeleteThis(void* pointer)
{
    auto* option = static_cast<ContextOption*>(pointer);
    if(!option) return;
    // The block is freed as raw memory and no destructor runs, which suits LuaContextBlock because
    // it holds only plain pointers. A type with members to clean up must not be passed as owned
    // data.
    if(option->mOwnsData) operator delete(option->rData);
    delete option;
}

// ---- Menu --------------------------------------------------------------------------------------
ContextMenu::ContextMenu() { FetchFont(); }

ContextMenu::~ContextMenu() { ClearMenu(); }

void ContextMenu::FetchFont()
{
    DataLibrary* library = DataLibrary::Fetch();
    rFont = library ? library->GetFont("Context Menu Main") : nullptr;
    // Each row gets 2 pixels beyond its text: a font 14 high at scale 1 gives rows of 16. Without
    // a font the height is 0, which Update takes to mean that no row can be hit.
    mRowHeight = rFont ? static_cast<float>(rFont->GetTextHeight()) * mState.mTextScale + 2.0f : 0.0f;
}

// The fresh state comes before FetchFont because the row height is worked out from the state's
// text scale.
void ContextMenu::Reset()
{
    mState = State{};
    ClearMenu();
    FetchFont();
}

// Deletes the options, so pointers got from GetOption are dead afterwards. Position and size are
// kept; the populate methods set the size again themselves.
void ContextMenu::ClearMenu()
{
    for(ContextOption* option : mOptions) ContextOption::DeleteThis(option);
    mOptions.clear();
    mTargetKind = kTargetNone;
    rTarget = nullptr;
    mState.mHighlightedRow = -1;
}

const ContextOption* ContextMenu::GetOption(int slot) const
{
    if(slot < 0 || slot >= GetOptionsTotal()) return nullptr;
    return mOptions[static_cast<size_t>(slot)];
}

void ContextMenu::SetPosition(float x, float y)
{
    mState.mX = x;
    mState.mY = y;
}

// Takes ownership: ClearMenu deletes the option later, so it must be registered once only. The box
// is not resized here; rows added after a populate call need CalculateAndResize.
void ContextMenu::RegisterCommand(ContextOption* option)
{
    if(option) mOptions.push_back(option);
}

void ContextMenu::RegisterLuaCommand(const char* text, const char* path)
{
    if(!text || !path) return;
    RegisterCommand(ContextOption::Setup(text, path));
}

// The action is called with null data, so it must not count on a target.
void ContextMenu::RegisterFunctionCommand(const char* text, void (*action)(void*))
{
    if(!text || !action) return;
    RegisterCommand(ContextOption::Setup(text, action, false, nullptr));
}

// ---- Population --------------------------------------------------------------------------------
void ContextMenu::PopulateAroundActor(Actor* actor)
{
    // Clearing comes before the null check, so populating around nothing leaves an empty menu and
    // not the previous target's rows.
    ClearMenu();
    // CalculateAndResize grows the box from this starting size, so it has to be put back before
    // each fill.
    mState.mWidth = mState.mHeight = 10.0f;
    if(!actor) return;
    mTargetKind = kTargetActor;
    rTarget = actor;
    // Examine and the scripted commands need a player entity, but the corrupter menu below is
    // asked with or without one.
    if(Actor* player = PlayerActor())
    {
        RegisterCommand(ContextOption::Setup("Examine", &ExamineTargetActor, false, actor));
        EntityManager* entities = EntityManager::Fetch();
        PlayerPony* pony = entities ? entities->GetPlayer() : nullptr;
        AmberLinkedList* commands = pony ? pony->GetContextCommandList() : nullptr;
        // A stunned player can still examine, but is offered no scripted command.
        if(commands && !player->IsStunned())
        {
            // A command's judging script may change the list: it is walked by slot.
            for(int i = 0; i < commands->GetListSize(); i++)
            {
                auto* command = static_cast<LuaContextOption*>(commands->GetElementBySlot(i));
                // This runs the command's script, so merely filling the menu has whatever side
                // effects those scripts have.
                if(!command || !command->IsLegalOnTarget(player, actor)) continue;
                // Allocated raw to match DeleteThis, which gives owned data back through operator
                // delete.
                auto* block = static_cast<LuaContextBlock*>(operator new(sizeof(LuaContextBlock)));
                *block = LuaContextBlock{player, actor, command};
                RegisterCommand(ContextOption::Setup(command->GetName(), &ExecuteLuaContextOption, true, block));
            }
        }
    }
    if(CorrupterMenu* corrupter = CorrupterMenu::Fetch()) corrupter->PopulateContextAroundActor(actor, this);
    CalculateAndResize();
}

void ContextMenu::PopulateAroundItem(InventoryItem* item, bool restricted)
{
    ClearMenu();
    mState.mWidth = mState.mHeight = 10.0f;
    if(!item) return;
    mTargetKind = kTargetItem;
    rTarget = item;
    RegisterCommand(ContextOption::Setup("Examine", &ExamineTargetItem, false, item));
    if(!restricted)
    {
        const int type = item->GetItemType();
        // Types 1, 2 and 3 run the same PickUpItem and differ only in the label. An unknown type
        // is logged and gets neither row, though it may still get "Use" below.
        if(type == 1) RegisterCommand(ContextOption::Setup("Take", &PickUpItem, false, item));
        else if(type == 2 || type == 3) RegisterCommand(ContextOption::Setup("Equip", &PickUpItem, false, item));
        else fprintf(stderr, "Error no type %i known!\n", type);
        if(item->CanUseOffGround()) RegisterCommand(ContextOption::Setup("Use", &UseGroundItem, false, item));
    }
    if(CorrupterMenu* corrupter = CorrupterMenu::Fetch()) corrupter->PopulateContextAroundItem(item, this);
    CalculateAndResize();
}

void ContextMenu::PopulateAroundContainer(WorldContainer* container, bool restricted)
{
    ClearMenu();
    mState.mWidth = mState.mHeight = 10.0f;
    if(!container) return;
    mTargetKind = kTargetContainer;
    rTarget = container;
    RegisterCommand(ContextOption::Setup("Examine", &ExamineTargetContainer, false, container));
    if(!restricted) RegisterCommand(ContextOption::Setup("Open", &OpenContainer, false, container));
    if(CorrupterMenu* corrupter = CorrupterMenu::Fetch()) corrupter->PopulateContextAroundContainer(container, this);
    CalculateAndResize();
}

// Margins are added onto the running width, so a second call without a reset widens the box again.
// Without a font the size stays as it was.
void ContextMenu::CalculateAndResize()
{
    if(!rFont) return;
    for(const ContextOption* option : mOptions)
    {
        const float width =
            static_cast<float>(static_cast<int>(rFont->GetTextWidth(option->mText.c_str()) * mState.mTextScale));
        if(width > mState.mWidth) mState.mWidth = width;
    }
    // A widest text of 80 with a border of 3 gives 80 + 6 + 15 = 101; with only short texts the
    // starting 10 gives 31.
    mState.mWidth = mState.mWidth + mState.mBorder * 2.0f + 15.0f;
    // Rows begin one border down, which leaves two borders' worth below the last: two rows of 16
    // with a border of 3 make 32 + 9 = 41.
    mState.mHeight = static_cast<float>(mOptions.size()) * mRowHeight + mState.mBorder * 3.0f;
}

// ---- Tick and frame ----------------------------------------------------------------------------
void ContextMenu::Update(float mouseX, float mouseY, bool firstPress)
{
    // These three hold for one tick only, so the owner has to read HasPendingClose and
    // HandledUpdate after this Update and before the next.
    mState.mHighlightedRow = -1;
    mState.mHandledUpdate = false;
    mState.mPendingClose = false;
    if(mouseX < mState.mX || mouseX >= mState.mX + mState.mWidth + 1.0f || mouseY < mState.mY ||
       mouseY >= mState.mY + mState.mHeight + 1.0f)
        return;
    mState.mHandledUpdate = true;
    // Without a font there are no rows to point at.
    if(mRowHeight > 0.0f)
    {
        // With a border of 3 and two rows of 16, a mouse 25 below the top gives 22 / 16, row 1. At
        // 40 it gives 37 / 16, row 2, which does not exist and becomes -1: that is the strip under
        // the last row.
        mState.mHighlightedRow = static_cast<int>(static_cast<int>(mouseY - mState.mY - mState.mBorder) / mRowHeight);
        if(mState.mHighlightedRow < 0) mState.mHighlightedRow = 0;
        if(mState.mHighlightedRow >= GetOptionsTotal()) mState.mHighlightedRow = -1;
    }
    if(!firstPress) return;
    // Any press inside the box asks for closing, even one that hits no row.
    mState.mPendingClose = true;
    // Running the option comes last, so Update reads nothing of the menu after an action that
    // might clear or refill it.
    if(mState.mHighlightedRow >= 0) ExecuteContextOption(mOptions[static_cast<size_t>(mState.mHighlightedRow)]);
}

void ContextMenu::Render()
{
    if(mOptions.empty()) return;
    // Everything below is drawn relative to the menu's corner, and the opposite move at the end
    // must undo this or later drawing would be shifted. The early return above therefore stands
    // before it.
    gfx::Translate(mState.mX, mState.mY);
    BrackenholdLevel::RenderBorder(0.0f, 0.0f, mState.mWidth, mState.mHeight, mState.mBorder, mState.mFrameColor,
                                   mState.mFillColor);
    if(mState.mHighlightedRow >= 0)
        AmberBitmap::DrawRectFill(
            mState.mBorder, mState.mBorder + mRowHeight * mState.mHighlightedRow, mState.mWidth - mState.mBorder,
            mState.mBorder + mRowHeight * (mState.mHighlightedRow + 1), QuillmossColor(0.25f, 0.25f, 0.25f, 1.0f));
    // The highlight is already down at this point, so the text lands on top of it.
    QuillmossColor::ClearMixer();
    if(rFont)
    {
        mState.mTextColor.SetAsMixer();
        for(size_t i = 0; i < mOptions.size(); i++)
            rFont->DrawText(mState.mBorder, mState.mBorder + mRowHeight * static_cast<float>(i), 0, 1.0f,
                            mOptions[i]->mText.c_str());
    }
    QuillmossColor::ClearMixer();
    gfx::Translate(-mState.mX, -mState.mY);
}

void ContextMenu::ExecuteContextOption(ContextOption* option)
{
    if(!option) return;
    // A script option never falls through to the action, even when it has no path or there is no
    // Lua manager.
    if(option->mIsScript)
    {
        LuaManager* lua = LuaManager::Fetch();
        if(lua && option->mHasScriptPath) lua->ExecuteLuaFile(option->mScriptPath.c_str());
        return;
    }
    if(option->mIsAction && option->rAction) option->rAction(option->rData);
}

// ---- Actions -----------------------------------------------------------------------------------
void ContextMenu::ExamineTargetActor(void* data)
{
    auto* actor = static_cast<Actor*>(data);
    if(!actor) return;
    // The first-person level shows what is examined as a story page.
    if(VisualLevel* visual = VisualLevel::Fetch()) visual->ActivateStoryMode();
    Print(actor->GetDescription());
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    // An actor without an active image leaves the portrait and name already shown in place.
    if(level && actor->GetActiveImage())
    {
        level->SetActivePortrait(actor->GetActiveImage());
        level->SetActivePortraitName(actor->GetName());
    }
    // Props without combat statistics are described and no more.
    if(!actor->HasCombatStatistics()) return;
    const CombatStats stats = actor->GetCombatStatistics();
    Print(Format("%s has %i/%i health left.", actor->GetName(), stats.mHealth, stats.mHealthMax).c_str());
    Print(Format("%s has %i/%i willpower left.", actor->GetName(), stats.mWillPower, stats.mWillPowerMax).c_str());
    Print(Format("%s has %i/%i stamina left.", actor->GetName(), stats.mStamina, stats.mStaminaMax).c_str());
    int turns = 0;
    // The reading is taken from 30 for display: a reading of 12 prints 18 turns left. A reading of
    // 0 prints nothing.
    if(BrackenholdLevel::ReadSlimeTurns(actor, turns) && turns > 0)
        Print(FormatSigned("Infected by a slime! (%i turns left)", 30 - turns).c_str());
    if(actor->GetTurnsToRecovery() > 0)
        Print(FormatSigned("Stunned! (%i turns left)", actor->GetTurnsToRecovery()).c_str());
    PrintPadding();
}

void ContextMenu::ExamineTargetItem(void* data)
{
    auto* item = static_cast<InventoryItem*>(data);
    if(!item) return;
    Print(item->GetDescription());
    // The same two types that the menu offers to equip get their combat bonuses listed.
    if(item->GetItemType() == 2 || item->GetItemType() == 3)
    {
        Print(FormatSigned("Damage: %+i", item->GetAttackPower()).c_str());
        Print(FormatSigned("Accuracy: %+i", item->GetAccuracyBonus()).c_str());
        Print(FormatSigned("Defence: %+i", item->GetDefensePower()).c_str());
    }
    PrintPadding();
}

void ContextMenu::ExamineTargetContainer(void* data)
{
    auto* container = static_cast<WorldContainer*>(data);
    if(!container) return;
    Print(container->GetDescription());
    PrintPadding();
}

// The player is found at the time of the click, not when the menu was filled, and without one
// nothing happens.
void ContextMenu::PickUpItem(void* data)
{
    auto* item = static_cast<InventoryItem*>(data);
    Actor* player = PlayerActor();
    if(!item || !player) return;
    player->PickUpItemByPtr(item);
    InventoryItem::PlayPickupSound(item);
}

void ContextMenu::UseGroundItem(void* data)
{
    auto* item = static_cast<InventoryItem*>(data);
    Actor* player = PlayerActor();
    if(!item || !player) return;
    player->PickUpItemByPtr(item);
    player->UseItemByPtr(item);
    InventoryItem::PlayPickupSound(item);
}

void ContextMenu::AttackTargetActor(void* data)
{
    auto* target = static_cast<Actor*>(data);
    Actor* player = PlayerActor();
    if(!target || !player) return;
    player->AttackTarget(target);
}

// The block stays owned by its option and is freed with it, so it must not be deleted here.
void ContextMenu::ExecuteLuaContextOption(void* data)
{
    auto* block = static_cast<LuaContextBlock*>(data);
    if(!block || !block->rCommand) return;
    // The command may have been wiped since the menu was filled.
    EntityManager* entities = EntityManager::Fetch();
    PlayerPony* pony = entities ? entities->GetPlayer() : nullptr;
    AmberLinkedList* commands = pony ? pony->GetContextCommandList() : nullptr;
    // Only the pointer's presence on the player's list is tested first; the command itself is not
    // used until it has been found there.
    if(!commands || !commands->IsElementOnList(block->rCommand)) return;
    static_cast<LuaContextOption*>(block->rCommand)->ExecuteOnTarget(block->rCaller, block->rTarget);
}

void ContextMenu::OpenContainer(void* data)
{
    auto* container = static_cast<WorldContainer*>(data);
    Actor* player = PlayerActor();
    // A controlled or stunned player is refused silently, before anything is printed or changed.
    if(!container || !player || player->IsControlled() || player->IsStunned()) return;
    Print(container->AssembleOpenString("You", true).c_str());
    // The room is read from the container before Open, and nothing after Open touches the
    // container again.
    BrackenholdRoom* room = container->GetOwner();
    VisualLevel::LeaveRemnantOf(container);
    container->Open();
    if(room) room->ReconstituteInventory();
    player->HandleInstruction(-2);
    WorldContainer::PlayOpenSound();
}
