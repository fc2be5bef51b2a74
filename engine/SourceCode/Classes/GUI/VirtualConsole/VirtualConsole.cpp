/*
 * Keeps a fixed grid of characters and draws it through one cached display list per row. Text goes
 * in at the cursor, which AppendAtCursor advances and wraps; every write to the grid drops the
 * row's list, and Render rebuilds missing lists before calling them. Update does the work of a
 * tick: it handles the decision marker first, then feeds buffered key codes to the input line,
 * where Return runs the line as a command. Decisions need their own order of calls:
 * BeginDecisionMode, AddDecision for each choice, then FinishAddingDecisions to put the texts on
 * the grid, after which Select runs the chosen script.
 */
#include "Classes/GUI/VirtualConsole/VirtualConsole.h"

#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"


#include <cstdlib>
#include <cstring>

// Constructed during static initialization, before main runs, so the default constructor must not
// rely on managers or graphics. The grid starts as zeros, which GetLine reads as empty rows, while
// Clear fills it with spaces.
VirtualConsole* VirtualConsole::xStaticConsole = new VirtualConsole();

namespace
{
bool IsPrintable(int code) { return code >= 32 && code <= 126; }
}

VirtualConsole::~VirtualConsole()
{
    for(int i = 0; i < cxConsoleLines; i++) InvalidateLine(i);
    ClearDecisions();
}

// ---- Grid ---------------------------------------------------------------------------------
void VirtualConsole::InvalidateLine(int y)
{
    // A list id of 0 means the row has no list, which is what makes Render build a new one.
    if(y < 0 || y >= cxConsoleLines || !mLineLists[y]) return;
    gfx::DeleteList(mLineLists[y]);
    mLineLists[y] = 0;
}

void VirtualConsole::SetCursor(int x, int y)
{
    // Each coordinate is checked on its own: SetCursor(90, 3) keeps the column and still moves to
    // row 3.
    if(x >= 0 && x < cxConsoleColumns) mCursor.mX = x;
    if(y >= 0 && y < cxConsoleLines) mCursor.mY = y;
}

char VirtualConsole::GetCharacter(int x, int y) const
{
    if(x < 0 || x >= cxConsoleColumns || y < 0 || y >= cxConsoleLines) return 0;
    return mGrid[y][x];
}

void VirtualConsole::GetLine(int y, char* out) const
{
    if(!out) return;
    out[0] = '\0';
    if(y < 0 || y >= cxConsoleLines) return;
    // A zero cell ends the row, so characters stored to the right of one are not returned or
    // drawn. A full row has no terminator in the grid, hence the column limit and the 81st byte in
    // out.
    int length = 0;
    while(length < cxConsoleColumns && mGrid[y][length]) length++;
    memcpy(out, mGrid[y], length);
    out[length] = '\0';
}

void VirtualConsole::SetCharacter(int x, int y, char c)
{
    if(x < 0 || x >= cxConsoleColumns || y < 0 || y >= cxConsoleLines) return;
    mGrid[y][x] = c;
    InvalidateLine(y);
}

// Needs mX below 80 on entry and may leave it at 80. The caller must then wrap before storing
// again, or the next write lands outside the row.
void VirtualConsole::StoreAtCursor(char c)
{
    mGrid[mCursor.mY][mCursor.mX] = c;
    InvalidateLine(mCursor.mY);
    mCursor.mX++;
}

// Runs with the cursor just past column 79. If the last space is at column 74, length is 80 - 1 -
// 74 = 5: columns 75 to 79 are copied out, blanked and stored again at the start of the next row.
// A space at column 79 gives length 0, so only the cursor moves.
void VirtualConsole::WrapWord()
{
    int space = -1;
    for(int i = cxConsoleColumns - 1; i >= 0; i--)
    {
        if(mGrid[mCursor.mY][i] != ' ') continue;
        space = i;
        break;
    }

    // A word as long as the line has nowhere better to go: break it here.
    if(space < 0)
    {
        NextLine();
        return;
    }

    char word[cxConsoleColumns + 1];
    int length = cxConsoleColumns - 1 - space;
    memcpy(word, &mGrid[mCursor.mY][space + 1], length);
    word[length] = '\0';
    memset(&mGrid[mCursor.mY][space + 1], ' ', length);
    InvalidateLine(mCursor.mY);
    NextLine();
    // At most 79 characters: they fit on the new line without wrapping.
    for(int i = 0; i < length; i++) StoreAtCursor(word[i]);
}

void VirtualConsole::AppendAtCursor(const char* text)
{
    if(!text) return;
    for(int i = 0; text[i]; i++)
    {
        StoreAtCursor(text[i]);
        // The wrap happens as soon as column 79 is filled, not when the next character arrives, so
        // a text of exactly 80 characters already leaves the cursor on the next row.
        if(mCursor.mX < cxConsoleColumns) continue;
        // In this mode the rest of the text is dropped once the row is full.
        if(mWrapMode == VC_WRAP_STOP)
        {
            NextLine();
            return;
        }
        if(mWrapMode == VC_WRAP_WORD) WrapWord();
        else NextLine();
    }
}

// The grid does not scroll: on the last row the cursor only returns to column 0, and later text
// overwrites that row.
void VirtualConsole::NextLine()
{
    mCursor.mX = 0;
    if(mCursor.mY < cxConsoleLines - 1) mCursor.mY++;
}

void VirtualConsole::AddLine(const char* text)
{
    AppendAtCursor(text);
    NextLine();
}

void VirtualConsole::SetLine(int y, const char* text)
{
    mCursor.mX = 0;
    if(y >= 0 && y < cxConsoleLines) mCursor.mY = y;
    AppendAtCursor(text);
    NextLine();
}

void VirtualConsole::SetLine(const char* text) { SetLine(mCursor.mY, text); }

void VirtualConsole::Clear()
{
    memset(mGrid, ' ', sizeof(mGrid));
    for(int i = 0; i < cxConsoleLines; i++) InvalidateLine(i);
    mCursor = {};
}

// ---- Input line ---------------------------------------------------------------------------
void VirtualConsole::BeginInput()
{
    memset(mInputLine, 0, sizeof(mInputLine));
    mIsInputActive = true;
    // Drops keys buffered before the line opened, so they do not become part of the command.
    if(ControlManager::Fetch()) ControlManager::Fetch()->ClearInputBuffer();
    mInputCaretCounter = 0;
}

void VirtualConsole::EndInput()
{
    mIsInputActive = false;
    if(ControlManager::Fetch()) ControlManager::Fetch()->ClearInputBuffer();
}

void VirtualConsole::ReceiveInputCode(int code)
{
    size_t length = strlen(mInputLine);
    if(IsPrintable(code))
    {
        // One byte is kept for the terminator, so the line holds at most 79 characters.
        if(length + 1 >= sizeof(mInputLine)) return;
        mInputLine[length] = static_cast<char>(code);
        mInputLine[length + 1] = '\0';
    }
    else if(code == cxConsoleCodeBackspace)
    {
        if(length > 0) mInputLine[length - 1] = '\0';
    }
    else if(code == cxConsoleCodeReturn)
    {
        // The command may act on the console: run a copy of the line.
        char line[cxConsoleInputSize];
        memcpy(line, mInputLine, sizeof(line));
        OptionsManager::ExecuteCommand(line);
        EndInput();
    }
    else if(code == cxConsoleCodeCancel)
    {
        EndInput();
    }
}

// ---- Decisions ----------------------------------------------------------------------------
void VirtualConsole::BeginDecisionMode()
{
    ClearDecisions();
    mDecisionMode.mIsActive = true;
}

void VirtualConsole::AddDecision(const char* text, const char* script, float argument)
{
    if(!mDecisionMode.mIsActive || !text || !script) return;
    // The result goes to a separate pointer because a failed realloc leaves the old block valid;
    // the list and its count then stay as they were.
    ConsoleDecision* grown = static_cast<ConsoleDecision*>(
        realloc(mDecisionMode.mList, sizeof(ConsoleDecision) * (mDecisionMode.mTotal + 1)));
    if(!grown) return;
    mDecisionMode.mList = grown;
    ConsoleDecision& decision = mDecisionMode.mList[mDecisionMode.mTotal++];
    decision.mLine = mCursor.mY;
    // The text is passed through "%s" so that percent signs in it are not read as format
    // directives. The list owns both copies until ClearDecisions frees them.
    decision.mText = InitializeString("%s", text);
    decision.mScript = InitializeString("%s", script);
    decision.mArgument = argument;
    NextLine();
}

void VirtualConsole::FinishAddingDecisions()
{
    for(int i = 0; i < mDecisionMode.mTotal; i++)
    {
        const char* text = mDecisionMode.mList[i].mText;
        // Column 0 is left for the marker that Update draws, so a text starts at column 1 and is
        // cut after 79 characters.
        for(int x = 1; text && text[x - 1] && x < cxConsoleColumns; x++)
            SetCharacter(x, mDecisionMode.mList[i].mLine, text[x - 1]);
    }
}

void VirtualConsole::ReceiveDecisionControl()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls || mDecisionMode.mTotal < 1) return;
    if(controls->IsFirstPress("Up"))
    {
        mDecisionMode.mSelected--;
        if(mDecisionMode.mSelected < 0) mDecisionMode.mSelected = mDecisionMode.mTotal - 1;
    }
    else if(controls->IsFirstPress("Down"))
    {
        mDecisionMode.mSelected++;
        if(mDecisionMode.mSelected >= mDecisionMode.mTotal) mDecisionMode.mSelected = 0;
    }
    else if(controls->IsFirstPress("Select"))
    {
        EndDecisionMode();
    }
}

void VirtualConsole::EndDecisionMode()
{
    // The script path is copied first because ClearDecisions frees the list it lives in. Clearing
    // before the script runs lets that script start a new list without it being wiped afterwards.
    char* script = nullptr;
    float argument = 0.0f;
    if(mDecisionMode.mSelected >= 0 && mDecisionMode.mSelected < mDecisionMode.mTotal)
    {
        script = InitializeString("%s", mDecisionMode.mList[mDecisionMode.mSelected].mScript);
        argument = mDecisionMode.mList[mDecisionMode.mSelected].mArgument;
    }
    ClearDecisions();
    if(script && LuaManager::Fetch())
        LuaManager::Fetch()->ExecuteLuaFile(script, 1, "N", static_cast<double>(argument));
    free(script);
}

void VirtualConsole::ClearDecisions()
{
    for(int i = 0; i < mDecisionMode.mTotal; i++)
    {
        free(mDecisionMode.mList[i].mText);
        free(mDecisionMode.mList[i].mScript);
    }
    free(mDecisionMode.mList);
    // Resetting the whole struct also nulls the list and zeroes the count, so a repeated call
    // frees nothing twice.
    mDecisionMode = {};
}

const ConsoleDecision* VirtualConsole::GetDecision(int slot) const
{
    if(slot < 0 || slot >= mDecisionMode.mTotal) return nullptr;
    return &mDecisionMode.mList[slot];
}

// ---- Update and render --------------------------------------------------------------------
void VirtualConsole::Update()
{
    if(mDecisionMode.mIsActive)
    {
        ReceiveDecisionControl();
        // Select may just have ended the mode, so it is tested again before the markers are drawn.
        if(mDecisionMode.mIsActive)
        {
            for(int i = 0; i < mDecisionMode.mTotal; i++)
                SetCharacter(0, mDecisionMode.mList[i].mLine, i == mDecisionMode.mSelected ? '>' : ' ');
        }
    }

    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    if(mIsInputActive)
    {
        mInputCaretCounter++;
        // The active flag is tested for each code because Return and Cancel end input partway
        // through the buffer.
        for(int code = controls->PopKeyboardInputBuffer(); code && mIsInputActive;
            code = controls->PopKeyboardInputBuffer())
            ReceiveInputCode(code);
        return;
    }
    for(int code = controls->PopKeyboardInputBuffer(); code; code = controls->PopKeyboardInputBuffer())
        if(code == cxConsoleCodeReturn) BeginInput();
}

namespace
{
void DrawConsoleText(AmberFont* font, float lineOffset, const char* text)
{
    gfx::PushTransform();
    gfx::Translate(0.0f, lineOffset);
    gfx::Scale(0.18f, -0.18f, 0.18f);
    font->DrawText(text);
    gfx::PopTransform();
}
}

void VirtualConsole::Render()
{
    DebugManager::PushPrint(false, "[Virtual Console] Begin Render\n");
    DataLibrary* library = DataLibrary::Fetch();
    AmberFont* font = library ? library->GetFont("Virtual Console Main") : nullptr;
    if(!font)
    {
        DebugManager::PopPrint("[Virtual Console] Ended render, no font resolved\n");
        return;
    }

    gfx::PushTransform();
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    gfx::Translate(mDrawX, mDrawY + 5.0f);
    char text[cxConsoleColumns + 2];
    for(int i = 0; i < cxConsoleLines; i++)
    {
        if(!mLineLists[i])
        {
            mLineLists[i] = gfx::NewList();
            // Without a list id the row is skipped for this frame and tried again at the next
            // Render.
            if(!mLineLists[i]) continue;
            GetLine(i, text);
            gfx::BeginList(mLineLists[i]);
            // The row offset is recorded inside the list, so a change of line height needs the
            // lists invalidated. The draw position is applied outside and needs no rebuild.
            DrawConsoleText(font, i * mLineHeight, text);
            gfx::EndList();
        }
        gfx::CallList(mLineLists[i]);
    }
    if(mIsInputActive)
    {
        char input[cxConsoleInputSize + 2];
        size_t length = strnlen(mInputLine, cxConsoleInputSize);
        memcpy(input, mInputLine, length);
        // The caret shows for five updates out of ten: a counter of 13 gives 3 and shows it, 17
        // gives 7 and hides it.
        if(mInputCaretCounter % 10 <= 4) input[length++] = '_';
        input[length] = '\0';
        DrawConsoleText(font, (cxConsoleLines - 1) * mLineHeight, input);
    }
    gfx::PopTransform();
    DebugManager::PopPrint("[Virtual Console] Complete Render\n");
}
