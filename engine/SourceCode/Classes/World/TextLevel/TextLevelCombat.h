// What the text level asks of a battle it runs over its screen: the typing
// battle (type 1) and the word-card battle (type 2) each answer these calls.
// The level makes each kind through a maker function the battle's own code
// installs; while no maker is installed that kind of battle cannot start.
#pragma once

#include <memory>
#include <string>

class TextCombat
{
public:
    virtual ~TextCombat() = default;

    // A fight begins: clears what the last fight left.
    virtual void Initialize() = 0;
    // The player's statistics (typing battles; the word-card battle takes
    // its own from the script).
    virtual void SetPlayerStats(int hp, int maxHP, int attack, int defence, int fifth, const std::string& image)
    {
        (void)hp, (void)maxHP, (void)attack, (void)defence, (void)fifth, (void)image;
    }
    // Word-card battles: real-time or turn by turn.
    virtual void SetActiveCombat() {}
    virtual void SetTurnCombat() {}
    // The script has finished setting the fight up.
    virtual void Finalize() = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;
    // 0 and 1 while the fight goes on, 2 victory, anything else defeat.
    virtual int GetCombatResolution() = 0;
    virtual int GetPlayerHP() = 0;
    virtual int GetPotions() { return 0; }
};

// Makers of the two kinds; null until the battle's code installs one.
using TextCombatMaker = TextCombat* (*)();
struct TextCombatMakers
{
    static TextCombatMaker xTyping;
    static TextCombatMaker xWord;
};

// The text level's battle state, run by TextLevelCombat.cpp: the kind chosen
// and the kind running, the two battles once made, the scripts a result runs,
// and the player's statistics the portrait window shows and a typing battle
// starts from.
struct TextLevelCombatState
{
    int mActiveCombatType = 0;
    int mChosenCombatType = -1;
    bool mCombatActiveMode = false;
    std::string mPlayerImagePath;
    std::unique_ptr<TextCombat> mTypingCombat;
    std::unique_ptr<TextCombat> mWordCombat;
    std::string mVictoryScript;
    std::string mDefeatScript;
    // Ticks since the last battle ended; the music comes back at 3.
    int mTicksSinceCombat = 1003;
    bool mHideStats = false;
    int mPlayerHP = 20, mPlayerMaxHP = 20, mPlayerAttack = 5, mPlayerDefence = 3, mPotions = 0;
};
