// A battle in which the party member acts by the player's keys: a control
// manager over the fake input platform, a hero without an AI script whose
// main grid holds abilities, and passive enemies. Frames and the prediction
// font are registered so that prediction boxes can be measured.
#pragma once

#include "CombatFixture.h"

#include <string>
#include <vector>

class AdvCombatAbility;
class AmberBitmap;
class AmberFont;
class ControlManager;

namespace keys
{
constexpr int kLeft = 80;
constexpr int kRight = 79;
constexpr int kUp = 82;
constexpr int kDown = 81;
constexpr int kActivate = 29; // Z
constexpr int kCancel = 27;   // X
constexpr int kDnLevel = 8;   // E
constexpr int kUpLevel = 20;  // Q
constexpr int kF1 = 58;
constexpr int kKey9 = 38;
}

class PlayerBattleTest : public CombatTest
{
protected:
    void SetUp() override;

    // Registers the box frame (this wide) and a font whose printable letters
    // advance 10 pixels, the space 5, 12 high.
    void RegisterPredictionLook(int frameWidth = 40);
    // Hero (no AI, acts first) against the named enemies (10 health each,
    // passive AI); the battle is activated.
    void StartBattle(const std::vector<std::string>& enemies);
    // Gives the hero an ability with the script, usable, in a grid cell of
    // the main grid (or the secondary grid).
    AdvCombatAbility* GiveGridAbility(const std::string& name, const std::string& script, int column, int row,
                                      bool secondary = false);
    // Ticks the battle until the player is in control and nobody moves.
    bool RunUntilPlayerTurn(int limit = 600);
    // One battle tick with these keys pressed on it, then released.
    void Press(const std::vector<int>& keys);
    // Battle ticks without a key.
    void Idle(int ticks);

    ControlManager* mControls = nullptr;
    AdvCombatEntity* mHero = nullptr;
    std::vector<AdvCombatEntity*> mEnemies;
    AmberBitmap* mFrame = nullptr;
    AmberFont* mFont = nullptr;
    std::string mPassiveAI;
};

// An ability script: code 7 targets every enemy singly, code 15 makes one
// box per cluster ("Box<cluster id>") with the line texts given in Lua table
// gxLines (or one line naming the cluster), codes 16 and 9 hit the target
// for 10; every code is logged as "ABL:<code>".
extern const char* kTargetedAbility;
