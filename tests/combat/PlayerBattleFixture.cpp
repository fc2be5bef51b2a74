/*
 * Plays a battle by key presses, one tick at a time. SetUp has to come first, because it makes the
 * control manager and the passive AI script that the rest uses; StartBattle then creates the hero
 * that GiveGridAbility equips. Press and Idle share one order per tick: controls, battle, then the
 * controls' PostUpdate. RunUntilPlayerTurn is built on Idle and stops when a key can have an
 * effect.
 */
#include "PlayerBattleFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatPrediction.h"
#include "ControlFixture.h"
#include "Managers.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/ControlManager.h"
#include "TestWidgets.h"
#include "ZBoot/Platform.h"

#include <cstring>

// The code is floored so that it is logged as 7 and not 7.0. Lua counts the lines from 1 and the
// box from 0, hence i - 1.
const char* kTargetedAbility = R"(
local code = math.floor(LM_GetScriptArgument(0, "N"))
local owner = AdvCombatAbility_GetProperty("Owner ID")
table.insert(gxLog, "ABL:" .. code)
if code == 7 then
  AdvCombat_SetProperty("Run Target Macro", "Target Enemies Single", owner)
elseif code == 15 then
  local box = "Box" .. AdvCombat_GetProperty("Prediction Get Cluster ID")
  local lines = gxLines or { AdvCombat_GetProperty("Prediction Get Cluster Name") }
  AdvCombat_SetProperty("Prediction Create Box", box)
  AdvCombat_SetProperty("Prediction Set Host", box, AdvCombat_GetProperty("Prediction Get Targets ID", 0))
  AdvCombat_SetProperty("Prediction Set Offsets", box, 0, -80)
  AdvCombat_SetProperty("Prediction Allocate Strings", box, #lines)
  for i, text in ipairs(lines) do
    AdvCombat_SetProperty("Prediction Set String Text", box, i - 1, text)
  end
elseif code == 16 then
  AdvCombat_SetProperty("Set Event Can Run", true)
elseif code == 9 then
  table.insert(gxLog, "HIT:" .. AdvCombat_GetProperty("ID Of Target", 0))
  AdvCombat_SetProperty("Register Application Pack", owner, AdvCombat_GetProperty("ID Of Target", 0), 0, "Damage|10")
end
)";

void PlayerBattleTest::SetUp()
{
    CombatTest::SetUp();
    quilltest::InstallFakeInputPlatform();
    // The fake keyboard is global, so keys left down by an earlier test would otherwise carry
    // over.
    memset(quilltest::gxFakeKeyboard, 0, sizeof(quilltest::gxFakeKeyboard));
    quilltest::Managers& managers = mLua->Installed();
    managers.AtEnd([]() { ResetPlatformHooks(); });
    mControls = quilltest::InstallControls(managers);
    mPassiveAI = WriteScript("passive.lua", "");
    mEnemies.clear();
}

void PlayerBattleTest::RegisterPredictionLook(int frameWidth)
{
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath("Root/Images/AdventureUI/Combat/");
    mFrame = quilltest::RegisterBlankImage(CombatPredictionLook::cxFramePath, frameWidth, 24);
    AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/AdventureUI/Combat/Sheet", 256, 64);
    mFont = quilltest::RegisterFixedWidthFont(mLua->Dir(), sheet, "Prediction Test Font", 10,
                                              {CombatPredictionLook::cxFontName});
}

void PlayerBattleTest::StartBattle(const std::vector<std::string>& enemies)
{
    mHero = AddPartyMember("Hero", 100, 500);
    // The order matters: the reset copies the party, so the hero must already be in it, and it
    // empties the enemy registry, so the enemies come afterwards.
    Combat()->Reinitialize();
    Combat()->Activate();
    for(const std::string& name : enemies) mEnemies.push_back(AddEnemy(name, 10, 0, 0, mPassiveAI));
}

AdvCombatAbility* PlayerBattleTest::GiveGridAbility(const std::string& name, const std::string& script, int column,
                                                    int row, bool secondary)
{
    GiveAbility(mHero, name, WriteScript(name + ".lua", script));
    DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(mHero));
    Lua(std::string("AdvCombatEntity_SetProperty(\"") + (secondary ? "Set Secondary Slot" : "Set Ability Slot") +
        "\", " + std::to_string(column) + ", " + std::to_string(row) + ", \"" + name + "\")\n");
    DataLibrary::Fetch()->PopActiveEntity();
    // Read back from the grid, so the result is null if the slot was not filled; callers should
    // check it.
    AdvCombatAbility* ability =
        secondary ? mHero->GetSecondaryBySlot(column, row) : mHero->GetAbilityBySlot(column, row);
    if(ability) ability->SetUsable(true);
    return ability;
}

bool PlayerBattleTest::RunUntilPlayerTurn(int limit)
{
    for(int tick = 0; tick < limit; tick++)
    {
        // Control alone is not enough, as combatants may still be moving or events waiting. If all
        // three hold at the start, no tick is spent.
        if(Combat()->IsPlayerInControl() && !Combat()->IsAnyoneMoving() &&
           Combat()->GetEventQueue()->GetListSize() == 0)
            return true;
        Idle(1);
    }
    return false;
}

void PlayerBattleTest::Press(const std::vector<int>& keys)
{
    // The presses must go through a controls update before the battle can see them. The release
    // gets an update of its own without a battle tick, so the next tick starts with the keys up.
    for(int key : keys) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
    mControls->Update(1, 0);
    Combat()->Update();
    mControls->PostUpdate();
    for(int key : keys) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
    mControls->Update(1, 0);
    mControls->PostUpdate();
}

void PlayerBattleTest::Idle(int ticks)
{
    for(int i = 0; i < ticks; i++)
    {
        mControls->Update(1, 0);
        Combat()->Update();
        mControls->PostUpdate();
    }
}
