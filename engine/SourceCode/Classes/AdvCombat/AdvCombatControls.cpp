// The player's controls in battle: a cursor over the acting party member's
// main and secondary ability grids, the choice of an ability, then either the
// confirmation window or the choice of a target cluster with its prediction
// boxes.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenLayout.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

namespace
{
// Precondition: controls must not be null. HandlePlayerControls returns before it reaches the grid
// and target handlers when the fetch gives null, so they call this without a test of their own.
bool Pressed(ControlManager* controls, const char* name) { return controls->IsFirstPress(name); }

// Without an audio manager the sound is skipped and the control still takes effect, so callers
// need no test.
void Play(const char* sound)
{
    AudioManager* audio = AudioManager::Fetch();
    if(audio) audio->PlaySound(sound);
}

// One step along a wrapping axis of the given size.
int Wrap(int value, int step, int size) { return ((value + step) % size + size) % size; }
}

// Turns a grid cell into screen coordinates and starts the eased move there. The cursor fields
// stay as they are, so the caller sets them first.
void AdvCombat::MovePlayerHighlightTo(int column, int row)
{
    mInterface.mAbilityHighlight.MoveTo(advcombat::layout::GridCellX(column), advcombat::layout::GridCellY(row),
                                        CombatPlayerInterface::cxHighlightTicks);
}

// One tick of input for the acting combatant. With nobody acting it returns at once, leaving the
// interface timer and a pending cursor reset untouched.
void AdvCombat::HandlePlayerControls()
{
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting) return;
    ControlManager* controls = ControlManager::Fetch();
    // Counts up and then rests: the last increment takes 24 to 25, after which the test fails.
    if(mFlow.mPlayerInterfaceTimer <= 24) mFlow.mPlayerInterfaceTimer++;
    // The reset is done once and before the test of controls, so it is not lost on a tick without
    // a control manager. Passing 0 ticks puts the highlight on the first cell without the glide
    // used for cursor moves.
    if(mFlow.mResetPlayerCursor)
    {
        mFlow.mResetPlayerCursor = false;
        mInterface.mAbilityCursorX = 0;
        mInterface.mAbilityCursorY = 0;
        mInterface.mAbilityHighlight.MoveTo(advcombat::layout::GridCellX(0), advcombat::layout::GridCellY(0), 0);
    }
    if(!controls) return;

    if(CombatPlayerInterface::xDeveloperKeys && Pressed(controls, "Key_9"))
        BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
    // Returning here keeps other keys pressed on the same tick from also moving the cursor or
    // choosing an ability.
    if(Pressed(controls, "F1"))
    {
        Play("Menu|Select");
        ActivateInspector();
        return;
    }

    if(mTargeting.mIsSelectingTargets) HandleTargetControls();
    else HandleGridControls(mInterface.mShowSecondaryGrid);
}

// Left, Right, Up and Down, tested in this order, each applied; answers
// whether any was pressed (the highlight follows and the sound plays even
// when opposite keys cancel out).
bool AdvCombat::MoveAbilityCursor()
{
    ControlManager* controls = ControlManager::Fetch();
    constexpr int columns = CombatPlayerInterface::cxGridColumns;
    constexpr int rows = CombatPlayerInterface::cxGridRows;
    bool moved = false;
    if(Pressed(controls, "Left"))
    {
        // Wrap adds the size before its second modulo because C++ keeps the sign: from column 0,
        // -1 % 10 is -1, plus 10 is 9, the last column. Going right from 9 gives 10 % 10, which is
        // 0.
        mInterface.mAbilityCursorX = Wrap(mInterface.mAbilityCursorX, -1, columns);
        moved = true;
    }
    if(Pressed(controls, "Right"))
    {
        mInterface.mAbilityCursorX = Wrap(mInterface.mAbilityCursorX, 1, columns);
        moved = true;
    }
    if(Pressed(controls, "Up"))
    {
        mInterface.mAbilityCursorY = Wrap(mInterface.mAbilityCursorY, -1, rows);
        moved = true;
    }
    if(Pressed(controls, "Down"))
    {
        mInterface.mAbilityCursorY = Wrap(mInterface.mAbilityCursorY, 1, rows);
        moved = true;
    }
    if(!moved) return false;
    MovePlayerHighlightTo(mInterface.mAbilityCursorX, mInterface.mAbilityCursorY);
    Play("Menu|ChangeHighlight");
    return true;
}

// The main grid, or the secondary one: Activate chooses the ability under
// the cursor; the level key switches grids (the main grid's cursor is kept
// while the secondary one is shown); otherwise the cursor moves.
void AdvCombat::HandleGridControls(bool secondary)
{
    ControlManager* controls = ControlManager::Fetch();
    AdvCombatEntity* acting = GetActingEntity();
    CombatPlayerInterface& ui = mInterface;
    // A slot lookup that yields null needs no test here, as ChooseAbility answers it with the
    // failure sound.
    if(Pressed(controls, "Activate"))
        ChooseAbility(secondary ? acting->GetSecondaryBySlot(ui.mAbilityCursorX, ui.mAbilityCursorY)
                                : acting->GetAbilityBySlot(ui.mAbilityCursorX, ui.mAbilityCursorY));
    // The key depends on the grid shown: DnLevel opens the secondary grid and UpLevel goes back,
    // so the other level key does nothing. With the main cursor at (4, 2), opening saves that cell
    // and starts at (0, 0); going back restores (4, 2).
    if(Pressed(controls, secondary ? "UpLevel" : "DnLevel"))
    {
        ui.mShowSecondaryGrid = !secondary;
        if(secondary)
        {
            ui.mAbilityCursorX = ui.mSavedCursorX;
            ui.mAbilityCursorY = ui.mSavedCursorY;
        }
        else
        {
            ui.mSavedCursorX = ui.mAbilityCursorX;
            ui.mSavedCursorY = ui.mAbilityCursorY;
            ui.mAbilityCursorX = 0;
            ui.mAbilityCursorY = 0;
        }
        Play("Menu|Select");
        return;
    }
    MoveAbilityCursor();
}

// Has three outcomes: refusal with a sound, the confirmation window, or target selection. Only the
// last sets mIsSelectingTargets, which sends later ticks to HandleTargetControls.
void AdvCombat::ChooseAbility(AdvCombatAbility* ability)
{
    if(!ability || !ability->IsUsableNow())
    {
        Play("Menu|Failed");
        return;
    }
    if(ability->ActivatesConfirmation())
    {
        ActivateConfirmationWindow();
        SetConfirmationText(ability->GetConfirmationText());
        SetConfirmationFunc(&AdvCombat::ConfirmExecuteAbility);
        mTargeting.rActiveAbility = ability;
        // This path builds no clusters, so the pointer is emptied rather than left on one from an
        // earlier selection.
        mTargeting.rActiveTargetCluster = nullptr;
        return;
    }

    // The old clusters must go before the script runs, since the count tested below has to reflect
    // this ability alone. Index 0 matches the first cluster made active further down.
    ClearTargetClusters();
    mTargeting.mHighlightedCluster = 0;
    mTargeting.mTargetBlinkTimer = 0;
    ability->CallCode(advcombat::cxAbilityBuildTargets);
    // Leaving before the selection state is set keeps the player on the grid, with the previous
    // active ability unchanged.
    if(GetTargetClusterTotal() < 1)
    {
        Play("Menu|Failed");
        return;
    }
    // The active ability and cluster are set before the prediction and party calls that follow.
    // Boxes are built and calculated once here; changing target later only switches which cluster
    // is active.
    mTargeting.mIsSelectingTargets = true;
    mTargeting.rActiveAbility = ability;
    mTargeting.rActiveTargetCluster = GetTargetClusterI(0);
    mPrediction.mIsClearingBoxes = false;
    BuildPredictionBoxes();
    RunPredictionBoxCalculations();
    SetClusterAsActive(0);
    MovePartyByActiveCluster();
    Play("Menu|Select");
}

void AdvCombat::HandleTargetControls()
{
    ControlManager* controls = ControlManager::Fetch();
    if(Pressed(controls, "Activate"))
    {
        // Confirming fetches the cluster again from the highlighted index, so the ability runs on
        // the one last shown to the player.
        mTargeting.mIsSelectingTargets = false;
        mTargeting.rActiveTargetCluster = GetTargetClusterI(mTargeting.mHighlightedCluster);
        MovePartyByActiveCluster();
        ExecuteActiveAbility();
        ClearPredictionBoxes();
        Play("Menu|Select");
        return;
    }
    if(Pressed(controls, "Cancel"))
    {
        // Cancelling empties the active cluster before the party is moved, so the move is made
        // with no target chosen. The clusters themselves stay until the next choice clears them.
        mTargeting.mIsSelectingTargets = false;
        mTargeting.rActiveTargetCluster = nullptr;
        MovePartyByActiveCluster();
        ClearPredictionBoxes();
        Play("Menu|Select");
        return;
    }

    const int total = GetTargetClusterTotal();
    // Wrap takes a modulo by this total, so zero must not get past here.
    if(total < 1) return;
    const int before = mTargeting.mHighlightedCluster;
    if(Pressed(controls, "Left")) mTargeting.mHighlightedCluster = Wrap(mTargeting.mHighlightedCluster, -1, total);
    if(Pressed(controls, "Right")) mTargeting.mHighlightedCluster = Wrap(mTargeting.mHighlightedCluster, 1, total);
    // Compares the result rather than the key press: with one cluster, or with Left and Right
    // together, the index ends where it began and no sound plays. With three clusters, Left from 0
    // gives 2.
    if(mTargeting.mHighlightedCluster == before) return;
    Play("Menu|ChangeHighlight");
    mTargeting.rActiveTargetCluster = GetTargetClusterI(mTargeting.mHighlightedCluster);
    MovePartyByActiveCluster();
    SetClusterAsActive(mTargeting.mHighlightedCluster);
}
