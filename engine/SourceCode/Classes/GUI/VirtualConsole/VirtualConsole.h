// A text console of 15 lines by 80 characters with a cursor, three wrap
// modes, an input line for console commands and a decision mode that lists
// choices, each running a script.
#pragma once

#include <cstdint>

struct lua_State;

constexpr int cxConsoleLines = 15;
constexpr int cxConsoleColumns = 80;
constexpr int cxConsoleInputSize = 80;

enum
{
    VC_WRAP_STOP = 0,
    VC_WRAP_HARD = 1,
    VC_WRAP_WORD = 2,
};

// Codes of the keyboard input buffer the input line reacts to.
constexpr int cxConsoleCodeCancel = 253;
constexpr int cxConsoleCodeReturn = 254;
constexpr int cxConsoleCodeBackspace = 255;

struct ConsoleDecision
{
    int32_t mLine;
    char* mText;
    char* mScript;
    float mArgument;
};

class VirtualConsole
{
public:
    VirtualConsole() = default;
    ~VirtualConsole();
    VirtualConsole(const VirtualConsole&) = delete;
    VirtualConsole& operator=(const VirtualConsole&) = delete;

    // The console made when the program is loaded; it lives for the whole run.
    static VirtualConsole* xStaticConsole;

    // Cursor and grid.
    int GetCursorX() const { return mCursor.mX; }
    int GetCursorY() const { return mCursor.mY; }
    void SetCursor(int x, int y);
    char GetCharacter(int x, int y) const;
    // The line's characters up to its first zero (at most 80), into out (81 bytes).
    void GetLine(int y, char* out) const;
    void SetCharacter(int x, int y, char c);
    void SetWrapMode(uint8_t mode) { mWrapMode = mode; }
    uint8_t GetWrapMode() const { return mWrapMode; }
    void AppendAtCursor(const char* text);
    void NextLine();
    void AddLine(const char* text);
    void SetLine(int y, const char* text);
    void SetLine(const char* text);
    void Clear();

    // Input line.
    void BeginInput();
    void EndInput();
    bool IsInputActive() const { return mIsInputActive; }
    const char* GetInputLine() const { return mInputLine; }
    int GetInputCaretCounter() const { return mInputCaretCounter; }
    // One code of the keyboard input buffer while input is active: printable
    // characters extend the line (refused when it is full), 255 deletes the
    // last one, 254 runs the line as a console command and ends input, 253
    // ends input.
    void ReceiveInputCode(int code);

    // Decision mode.
    void BeginDecisionMode();
    void AddDecision(const char* text, const char* script, float argument);
    void FinishAddingDecisions();
    void ReceiveDecisionControl();
    void EndDecisionMode();
    void ClearDecisions();
    bool IsDecisionMode() const { return mDecisionMode.mIsActive; }
    int GetSelectedDecision() const { return mDecisionMode.mSelected; }
    int GetDecisionCount() const { return mDecisionMode.mTotal; }
    const ConsoleDecision* GetDecision(int slot) const;

    void Update();
    void Render();

    static void HookToLuaState(lua_State* L);

private:
    void InvalidateLine(int y);
    void StoreAtCursor(char c);
    // Moves the word that crosses the end of the cursor's line to the next
    // line; a line without a space is broken where it ends.
    void WrapWord();

    // Where the next character goes; Clear sends it home.
    struct Cursor
    {
        int32_t mX = 0;
        int32_t mY = 0;
    };
    Cursor mCursor;
    uint32_t mLineLists[cxConsoleLines] = {};
    char mGrid[cxConsoleLines][cxConsoleColumns] = {};
    uint8_t mWrapMode = VC_WRAP_WORD;
    float mDrawX = 12.0f;
    float mUnused = 8.0f;
    float mDrawY = 8.0f;
    float mLineHeight = 10.0f;
    // The choices listed in decision mode and the one the cursor is on.
    struct DecisionMode
    {
        bool mIsActive = false;
        int32_t mSelected = 0;
        int32_t mTotal = 0;
        ConsoleDecision* mList = nullptr;
    };
    DecisionMode mDecisionMode;
    int32_t mInputCaretCounter = 0;
    bool mIsInputActive = false;
    char mInputLine[cxConsoleInputSize] = {};
};
