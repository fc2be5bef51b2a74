// The classic-mode player object owned by the entity manager: on the
// player's turn its keys and clicks become the player's actor's instruction,
// and it keeps the scripted context commands offered on actors.
#pragma once

#include "Classes/Root/RootEntity.h"

#include <string>
#include <vector>

struct lua_State;
class AmberLinkedList;

class PlayerPony : public RootEntity
{
public:
    PlayerPony();
    ~PlayerPony() override;
    static PlayerPony* Fetch();
    void Construct() {}
    // On the player's turn in a room level, a first press of a movement key
    // becomes the player's actor's instruction.
    void Update() override;
    void Render() override;
    // On "Full Game Reset" forgets its context commands; on any reset clears
    // its control locks and the remembered press point.
    void Reset(const char* name);
    // The point the 2D camera should move to; leaves both values as given.
    void HandleCamera(float&, float&) {}
    int GetPressX() const { return mControls.mPressX; }
    int GetPressY() const { return mControls.mPressY; }

    // Named control locks.
    bool AreControlsLocked() const { return !mControls.mLocks.empty(); }
    void AddToLockList(const char* name);
    void DelFromLockList(const char* name);
    void DelFromLockListPattern(const char* prefix);
    void ClearLockList() { mControls.mLocks.clear(); }

    // Scripted context commands, in registration order, keyed by the name
    // each gave itself when registered.
    void RegisterContextOption(const char* path);
    void WipeContextCommands();
    AmberLinkedList* GetContextCommandList() { return mCommands; }

    static void HookToLuaState(lua_State* L);

private:
    // What every reset renews: the control locks and the press point, which is
    // off the canvas until a press is remembered.
    struct Controls
    {
        std::vector<std::string> mLocks;
        int mPressX = -100;
        int mPressY = -100;
    };
    Controls mControls;
    // Owned; only "Full Game Reset" empties it.
    AmberLinkedList* mCommands;
};
