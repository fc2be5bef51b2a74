#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/DataList/DataList.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Macros/HitDetection.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/OptionsManager.h"

#include <algorithm>
#include <strings.h>

float BrackenholdLevel::xMapZoom = 1.0f;
bool BrackenholdLevel::xActorIconsMove = false;
int BrackenholdLevel::xActorMoveTicks = 15;
bool BrackenholdLevel::xAnimateDamage = false;
bool BrackenholdLevel::xShow2DUnderlays = false;
bool BrackenholdLevel::xUseSmallConsoleFont = true;
bool BrackenholdLevel::xDisableDynamicFog = false;

uint8_t BrackenholdLevel::xNextLineHasBreak = 0;

namespace
{
const char* const xInterfacePaths[BrackenholdLevelInterface::cImages] = {
    "Root/Images/GUI/Navigation/NavBase",     "Root/Images/GUI/Navigation/North",
    "Root/Images/GUI/Navigation/East",        "Root/Images/GUI/Navigation/South",
    "Root/Images/GUI/Navigation/West",        "Root/Images/GUI/Navigation/Up",
    "Root/Images/GUI/Navigation/Down",        "Root/Images/GUI/Navigation/Skip",
    "Root/Images/GUI/EntitiesUI/ScrollBtnDn", "Root/Images/GUI/Background/MenuBG",
    "Root/Images/GUI/General/HideConsole",    "Root/Images/GUI/General/ShowConsole",
};

const char* const kSystemMenuLabel = ">Open System Menu<";
const char* const kCorrupterMenuLabel = ">Open Corrupter Menu<";

void ResetPath(std::string& field, const char* path) { field = path ? path : ""; }
}

BrackenholdLevel::BrackenholdLevel()
{
    mType = kTypeBrackenholdLevel;
    SetName("Unnamed BrackenholdLevel");
    mMenus.mCorrupterMenu = new CorrupterMenu();

    if(DataLibrary* library = DataLibrary::Fetch())
    {
        bool all = true;
        for(int i = 0; i < BrackenholdLevelInterface::cImages; i++)
        {
            mInterface.rImages[i] = library->GetBitmap(xInterfacePaths[i]);
            all = all && mInterface.rImages[i];
        }
        mInterface.rMainFont = library->GetFont("Classic Level Main");
        mInterface.rSmallFont = library->GetFont("Classic Level Small");
        mInterface.rConsoleFont = xUseSmallConsoleFont ? mInterface.rSmallFont : mInterface.rMainFont;
        mInterface.mResolved = all && mInterface.rMainFont && mInterface.rSmallFont && mInterface.rConsoleFont;
    }

    // The two menu buttons sit at the top left corner whenever the small
    // font is there to label them.
    if(mInterface.rSmallFont)
    {
        const float height = static_cast<float>(mInterface.rSmallFont->GetTextHeight()) + 5.0f;
        mLayout.mSystemMenuButton.SetWH(
            0.0f, 0.0f, static_cast<float>(mInterface.rSmallFont->GetTextWidth(kSystemMenuLabel)), height);
        mLayout.mCorrupterMenuButton.SetWH(0.0f, mLayout.mSystemMenuButton.mBot,
                                           static_cast<float>(mInterface.rSmallFont->GetTextWidth(kCorrupterMenuLabel)),
                                           height);
        mLook.mLineHeight = static_cast<float>(mInterface.rSmallFont->GetTextHeight()) * mLook.mTextScale;
    }
    SetupButtons();
    mContext.mMenu = new ContextMenu();

    // A game without the option draws the map at its own size.
    OptionsManager* options = OptionsManager::Fetch();
    xMapZoom = (options && options->GetOption("Map Zoom")) ? options->GetOptionF("Map Zoom") / 100.0f : 1.0f;
}

BrackenholdLevel::~BrackenholdLevel()
{
    ForgetUnfinished(this);
    delete mMenus.mCorrupterMenu;
    delete mRooms.mConstruction;
    delete mDamage.mQueue;
    delete mContext.mMenu;
    ReplaceRooms({});
}

BrackenholdLevel* BrackenholdLevel::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    if(!level || !level->IsOfType(kTypeBrackenholdLevel)) return nullptr;
    return dynamic_cast<BrackenholdLevel*>(level);
}

bool BrackenholdLevel::ReadSlimeTurns(Actor* actor, int& turns)
{
    DataList* data = actor ? actor->GetDataList() : nullptr;
    if(!data || actor->GetTeam() != 1 || data->GetEntryKind("iSlimeTFTurns") != DataList::ValueKind::Number)
        return false;
    turns = static_cast<int>(*static_cast<float*>(data->FetchDataEntry("iSlimeTFTurns")));
    return true;
}

void BrackenholdLevel::AddToRenderList(AmberLinkedList* list)
{
    if(list) list->AddElementAsTail(GetName(), this);
}

// ---- Rooms -------------------------------------------------------------------------------------
void BrackenholdLevel::RegisterRoom(BrackenholdRoom* room)
{
    if(room) mRooms.mConstruction->AddElementAsTail("X", room, &RootObject::DeleteThis);
}

void BrackenholdLevel::FinalizeRooms()
{
    if(mRooms.mConstruction->GetListSize() < 1) return;
    DebugManager::PushPrint(false, "Finalizing rooms.\n");
    std::vector<BrackenholdRoom*> rooms;
    while(mRooms.mConstruction->GetListSize() > 0)
    {
        rooms.push_back(static_cast<BrackenholdRoom*>(mRooms.mConstruction->GetHead()));
        mRooms.mConstruction->SetRandomPointerToHead();
        mRooms.mConstruction->LiberateRandomPointerEntry();
    }
    ReplaceRooms(std::move(rooms));

    const int count = GetRoomsTotal();
    DebugManager::Print("Building connectivity for %i rooms.\n", count);
    for(BrackenholdRoom* room : mRooms.mAll) room->BuildConnectivity(count, mRooms.mAll.data());
    // Every level records its rooms' distances from its own first room.
    BrackenholdRoom::xFirstPath = true;
    for(BrackenholdRoom* room : mRooms.mAll) room->BuildPathing(count, mRooms.mAll.data());
    DebugManager::PopPrint("Rooms finalized.\n");
}

void BrackenholdLevel::ReplaceRooms(std::vector<BrackenholdRoom*> rooms)
{
    // Where each actor of an earlier array stood, by name, before those rooms go.
    struct Placement
    {
        Actor* rActor;
        std::string mCurrent;
        bool mHadCurrent;
    };
    std::vector<Placement> placements;
    EntityManager* entities = EntityManager::Fetch();
    if(entities && !mRooms.mAll.empty())
    {
        AmberLinkedList* list = entities->GetEntityList();
        for(void* e = list->PushIterator(); e; e = list->AutoIterate())
        {
            auto* entity = static_cast<RootEntity*>(e);
            if(entity->GetType() != kTypeActor) continue;
            auto* actor = static_cast<Actor*>(entity);
            for(BrackenholdRoom* old : mRooms.mAll)
            {
                if(actor->GetCurrentRoom() != old) continue;
                placements.push_back({actor, old->GetName(), true});
                break;
            }
        }
    }

    // Each room's destructor lets go of the actors that point at it.
    for(BrackenholdRoom* old : mRooms.mAll)
    {
        if(mRooms.mIsPulsingEffects) mRooms.mRetired.push_back(old);
        else delete old;
    }
    mRooms.mAll = std::move(rooms);

    for(const Placement& placement : placements)
    {
        BrackenholdRoom* room = GetRoom(placement.mCurrent.c_str());
        if(room) placement.rActor->SetRoom(room);
    }
}

BrackenholdRoom* BrackenholdLevel::GetRoom(const char* name)
{
    if(!name) return nullptr;
    for(BrackenholdRoom* room : mRooms.mAll)
        if(!strcasecmp(room->GetName(), name)) return room;
    return nullptr;
}

BrackenholdRoom* BrackenholdLevel::GetRoomBySlot(int slot)
{
    if(slot < 0 || slot >= GetRoomsTotal()) return nullptr;
    return mRooms.mAll[static_cast<size_t>(slot)];
}

void BrackenholdLevel::EffectPulse()
{
    // An effect's script may pulse again or rebuild the rooms while this
    // runs: a nested pulse does nothing, and rooms replaced meanwhile are
    // deleted once the pulse is over (and pulse no more).
    if(mRooms.mIsPulsingEffects) return;
    mRooms.mIsPulsingEffects = true;
    const std::vector<BrackenholdRoom*> rooms = mRooms.mAll;
    for(BrackenholdRoom* room : rooms)
        if(std::find(mRooms.mRetired.begin(), mRooms.mRetired.end(), room) == mRooms.mRetired.end())
            room->EffectPulse();
    mRooms.mIsPulsingEffects = false;
    for(BrackenholdRoom* room : mRooms.mRetired) delete room;
    mRooms.mRetired.clear();
}

// ---- Scripts and menus -------------------------------------------------------------------------
void BrackenholdLevel::WaitOnKeypress()
{
    mKeypress.mIsWaiting = true;
    mKeypress.mHasScript = false;
    mKeypress.mScript.clear();
}

void BrackenholdLevel::WaitOnKeypress(const char* path, int argument)
{
    mKeypress.mIsWaiting = true;
    mKeypress.mHasScript = path != nullptr;
    mKeypress.mScript = path ? path : "";
    mKeypress.mArgument = argument;
}

void BrackenholdLevel::SetSelfMenuScript(const char* path) { ResetPath(mMenus.mSelfMenuScript, path); }
void BrackenholdLevel::SetSystemMenuScript(const char* path) { ResetPath(mMenus.mSystemMenuScript, path); }
void BrackenholdLevel::SetMagicScript(const char* path) { ResetPath(mMenus.mMagicScript, path); }

void BrackenholdLevel::SetTotalSystemLines(int count)
{
    if(count == GetTotalSystemLines()) return;
    mCharacter.mSystemLines.clear();
    if(count > 0) mCharacter.mSystemLines.resize(static_cast<size_t>(count));
}

void BrackenholdLevel::SetSystemLine(int index, const char* text)
{
    if(index < 0 || index >= GetTotalSystemLines()) return;
    mCharacter.mSystemLines[static_cast<size_t>(index)] = text ? text : "";
}

const char* BrackenholdLevel::GetSystemLine(int index) const
{
    if(index < 0 || index >= GetTotalSystemLines()) return nullptr;
    return mCharacter.mSystemLines[static_cast<size_t>(index)].c_str();
}

// ---- Pane seams: the console, the side panes, the navigation pad and the
// context menu draw and take input here once they exist. --------------------------------------

// ---- Tick --------------------------------------------------------------------------------------
void BrackenholdLevel::RunKeypressScript()
{
    if(!mKeypress.mHasScript) return;
    // Taken out first: the script may wait again.
    const std::string script = mKeypress.mScript;
    const int argument = mKeypress.mArgument;
    mKeypress.mHasScript = false;
    mKeypress.mScript.clear();
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str(), 1, "N", static_cast<float>(argument));
}

void BrackenholdLevel::Update()
{
    mFog.mFadeCounter++;
    if(xActorIconsMove) UpdateActorIcons();
    // While popups play, nothing else moves.
    if(IsDamageAnimating())
    {
        UpdateDamageAnimation();
        return;
    }
    for(BrackenholdRoom* room : mRooms.mAll) room->UpdatePulse();
    if(IsCorrupterMenuVisible())
    {
        mMenus.mCorrupterMenu->Update();
        return;
    }
    if(UpdateMenus()) return;

    TickMouse mouse;
    ControlManager* controls = ControlManager::Fetch();
    if(controls) controls->GetMouseCoordsF(mouse.mX, mouse.mY, mouse.mZ);
    mMenus.mCloseRequest = false;
    if(UpdateKeypressWait()) return;

    // The pad follows the player's turn (and hides the menu off it).
    RecheckDisabledCases();
    UpdateButtonHighlights();

    mouse.mFirstPress = controls && controls->IsFirstPress("MouseLft");
    mouse.mHeld = controls && controls->IsDown("MouseLft");
    // A shown menu has the mouse to itself: a click outside it only closes it.
    if(mContext.mShown)
    {
        UpdateContextMenu(mouse.mX, mouse.mY, mouse.mFirstPress);
        return;
    }
    if(ClickMenuButtons(mouse)) return;
    if(UpdateQuickCast()) return;
    UpdateCharacterPane(mouse.mX, mouse.mY, mouse.mFirstPress);
    UpdateEntitiesPane(mouse.mX, mouse.mY, mouse.mFirstPress, mouse.mHeld);
}

bool BrackenholdLevel::UpdateMenus()
{
    MapManager* maps = MapManager::Fetch();
    if(!maps || !maps->UpdateMenuStack(mMenus.mCloseRequest)) return false;
    MapManager::xHasUpdatedMenus = 1;
    mMenus.mCloseRequest = false;
    return true;
}

bool BrackenholdLevel::UpdateKeypressWait()
{
    if(!mKeypress.mIsWaiting) return false;
    Actor::xAreControlsEnabled = false;
    ControlManager* controls = ControlManager::Fetch();
    if(controls && controls->IsAnyKeyPressed())
    {
        mKeypress.mIsWaiting = false;
        RunKeypressScript();
    }
    return true;
}

bool BrackenholdLevel::ClickMenuButtons(const TickMouse& mouse)
{
    if(!mouse.mFirstPress) return false;
    if(mLayout.mSystemMenuButton.GetWidth() > 0.0f &&
       IsPointWithin2DReal(mouse.mX, mouse.mY, mLayout.mSystemMenuButton))
    {
        auto* menu = new FlexMenu();
        LuaManager* lua = LuaManager::Fetch();
        if(lua && !mMenus.mSystemMenuScript.empty()) lua->PushExecPop(menu, mMenus.mSystemMenuScript.c_str());
        MapManager* maps = MapManager::Fetch();
        if(maps) maps->PushMenuStack(menu);
        else delete menu;
        return true;
    }
    if(!HasMagicScript() || !IsPointWithin2DReal(mouse.mX, mouse.mY, mLayout.mCorrupterMenuButton)) return false;
    // Without its card and fonts the menu would draw nothing and offer no way out.
    if(!mMenus.mCorrupterMenu->HasResources())
    {
        DebugManager::ForcePrint("BrackenholdLevel: Error, the corrupter menu is missing its card image or fonts.\n");
        return true;
    }
    mMenus.mCorrupterMenu->SetVisibility(true);
    mMenus.mCorrupterMenu->SetToStatusMode();
    return true;
}

bool BrackenholdLevel::UpdateQuickCast()
{
    // The quick-cast list beside the console; a click it took goes no further.
    // It takes clicks only where it is drawn: with the console.
    return HasMagicScript() && mInterface.mResolved && mInterface.rConsoleFont &&
           mMenus.mCorrupterMenu->UpdateUnrolledMenu(GetQuickCastArea());
}

void BrackenholdLevel::SetCorrupterMenuVisible(bool flag)
{
    if(mMenus.mCorrupterMenu) mMenus.mCorrupterMenu->SetVisibility(flag);
}

bool BrackenholdLevel::IsCorrupterMenuVisible() const
{
    return mMenus.mCorrupterMenu && mMenus.mCorrupterMenu->IsVisible();
}

TwoDimensionReal BrackenholdLevel::GetQuickCastArea()
{
    return mMenus.mCorrupterMenu->CalculateUnrolledSize(mLayout.mCharacterPane.mX - 225.0f, mLayout.mConsolePane.mY,
                                                        mLayout.mCharacterPane.mX);
}

// ---- Frame -------------------------------------------------------------------------------------
void BrackenholdLevel::RenderBorder(float left, float top, float right, float bottom, float border,
                                    const QuillmossColor& frame, const QuillmossColor& fill)
{
    if(frame.a > 0.0f && border > 0.0f)
    {
        AmberBitmap::DrawRectFill(left, top, right, top + border, frame);
        AmberBitmap::DrawRectFill(left, bottom - border, right, bottom, frame);
        AmberBitmap::DrawRectFill(left, top + border, left + border, bottom - border, frame);
        AmberBitmap::DrawRectFill(right - border, top + border, right, bottom - border, frame);
    }
    if(fill.a > 0.0f) AmberBitmap::DrawRectFill(left + border, top + border, right - border, bottom - border, fill);
    QuillmossColor::ClearMixer();
}

void BrackenholdLevel::DrawMenuButton(const TwoDimensionReal& box, const char* label)
{
    if(!mInterface.rSmallFont) return;
    AmberBitmap::DrawRectFill(box.mLft, box.mTop, box.mRgt, box.mBot, QuillmossColor(0.25f, 0.25f, 0.25f, 1.0f));
    QuillmossColor::ClearMixer();
    mInterface.rSmallFont->DrawText(box.mLft, box.mTop, 0, 1.0f, label);
}

void BrackenholdLevel::Render()
{
    if(mRooms.mAll.empty()) return;
    RenderWorld();
    RenderNavigation();
    RenderCharacterPane();
    RenderEntitiesPane();
    RenderConsolePane();
    if(mContext.mShown) mContext.mMenu->Render();

    // Where the engine thinks the mouse is, for finding click faults.
    OptionsManager* options = OptionsManager::Fetch();
    ControlManager* controls = ControlManager::Fetch();
    if(options && controls && options->GetOption("ShowMouseDebug") && options->GetOptionB("ShowMouseDebug"))
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        controls->GetMouseCoordsF(x, y, z);
        AmberBitmap::DrawRectFill(x - 3.0f, y - 3.0f, x + 3.0f, y + 3.0f, QuillmossColor(0.0f, 1.0f, 0.0f, 1.0f));
    }

    MapManager* maps = MapManager::Fetch();
    MapManager::xHasRenderedMenus = 1;
    const bool menus = maps && maps->MenuStackHasContents();
    if(!menus)
    {
        DrawMenuButton(mLayout.mSystemMenuButton, kSystemMenuLabel);
        if(HasMagicScript()) DrawMenuButton(mLayout.mCorrupterMenuButton, kCorrupterMenuLabel);
    }
    else
    {
        AmberBitmap::DrawFullBlack(0.75f);
        maps->RenderMenuStack();
    }
    if(IsCorrupterMenuVisible()) mMenus.mCorrupterMenu->Render();
}
