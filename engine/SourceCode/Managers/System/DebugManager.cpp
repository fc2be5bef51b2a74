/*
 * Prints indented diagnostics to standard error, gated by a stack of on/off flags. A section opens
 * with Push or PushPrint and closes with Pop or PopPrint; in between, Print writes only while the
 * newest flag is on, whatever the flags beneath it say. Opening and closing calls must pair up,
 * because the indent is counted up and down with the stack. A second list holds named flags that
 * callers set and query; printing does not consult it.
 */
#include "Managers/System/DebugManager.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/OptionsManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

AmberLinkedList* DebugManager::xSuppressList = new AmberLinkedList(true);
int DebugManager::xCurrentIndent = 0;
unsigned char DebugManager::xFullDisable = 0;
AmberLinkedList* DebugManager::xDebugFlagList = new AmberLinkedList(true);

namespace
{
bool TopFlag()
{
    // An empty stack counts as off, so Print outside a section writes nothing.
    auto* top = static_cast<unsigned char*>(DebugManager::xSuppressList->GetHead());
    return top && *top == 1;
}

void WriteSpaces(int count)
{
    for(int i = 0; i < count; i++) fputc(' ', stderr);
}

unsigned char* NewFlag(bool value)
{
    SetMemoryData(__FILE__, __LINE__);
    auto* flag = reinterpret_cast<unsigned char*>(quilmemoryalloc(1));
    if(flag) *flag = value ? 1 : 0;
    return flag;
}

// Pushes the flag and prints the header line when the new top is on.
void PushAndPrintHeader(bool flag, const char* format, va_list args)
{
    DebugManager::Push(flag);
    if(!TopFlag() || !format) return;
    // Push has already raised the indent, so one less puts the heading level with the enclosing
    // section. For a first section the indent is 1: the heading gets 0 spaces and the lines inside
    // it get 1.
    WriteSpaces(DebugManager::xCurrentIndent - 1);
    vfprintf(stderr, format, args);
}
}

void DebugManager::Push(bool flag)
{
    if(xFullDisable) return;
    unsigned char* entry = NewFlag(flag);
    if(!entry) return;
    // The list finds the top by position, so every entry can share one name. FreeThis goes along
    // to release the byte.
    xSuppressList->AddElementAsHead("X", entry, &FreeThis);
    if(flag) xCurrentIndent++;
}

void DebugManager::Pop()
{
    if(xFullDisable) return;
    auto* top = static_cast<unsigned char*>(xSuppressList->GetHead());
    if(!top) return;
    // The flag is read before DeleteHead removes its entry. Only enabled flags were counted by
    // Push, so only they are counted back.
    if(*top == 1) xCurrentIndent--;
    xSuppressList->DeleteHead();
}

bool DebugManager::IsPrinting() { return !xFullDisable && TopFlag(); }

void DebugManager::Print(const char* format, ...)
{
    if(xFullDisable || !format || !TopFlag()) return;
    WriteSpaces(xCurrentIndent);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

void DebugManager::PushPrint(bool flag, const char* format, ...)
{
    if(xFullDisable) return;
    va_list args;
    va_start(args, format);
    PushAndPrintHeader(flag, format, args);
    va_end(args);
}

void DebugManager::PushPrint(const char* optionName, const char* format, ...)
{
    if(xFullDisable || !optionName || !format) return;
    OptionsManager* options = OptionsManager::Fetch();
    if(!options) return;
    bool flag = strcmp(optionName, "TRUE") == 0 ? true : options->GetOptionB(optionName);
    va_list args;
    va_start(args, format);
    PushAndPrintHeader(flag, format, args);
    va_end(args);
}

void DebugManager::PopPrint(const char* format, ...)
{
    if(xFullDisable) return;
    if(TopFlag() && format)
    {
        // Written before Pop, while the indent still includes this section, so the closing line
        // aligns with the heading.
        WriteSpaces(xCurrentIndent - 1);
        va_list args;
        va_start(args, format);
        vfprintf(stderr, format, args);
        va_end(args);
    }
    Pop();
}

void DebugManager::ForcePrint(const char* format, ...)
{
    // Neither xFullDisable nor the flag stack is checked here; only the indent is shared with
    // Print.
    if(!format) return;
    WriteSpaces(xCurrentIndent);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

void DebugManager::Indent()
{
    if(xFullDisable) return;
    WriteSpaces(xCurrentIndent);
}

void DebugManager::IndentSubOne()
{
    if(xFullDisable) return;
    WriteSpaces(xCurrentIndent - 1);
}

void DebugManager::RegisterDebugFlag(const char* name, bool value)
{
    if(!name) return;
    auto* existing = static_cast<unsigned char*>(xDebugFlagList->GetElementByName(name));
    // Registering a name twice overwrites the value in place, so a name keeps a single entry.
    if(existing)
    {
        *existing = value ? 1 : 0;
        return;
    }
    unsigned char* flag = NewFlag(value);
    if(flag) xDebugFlagList->AddElementAsTail(name, flag, &FreeThis);
}

void DebugManager::SetDebugFlag(const char* name, bool value)
{
    auto* existing = static_cast<unsigned char*>(xDebugFlagList->GetElementByName(name));
    if(existing) *existing = value ? 1 : 0;
}

bool DebugManager::GetDebugFlag(const char* name)
{
    auto* existing = static_cast<unsigned char*>(xDebugFlagList->GetElementByName(name));
    return existing && *existing == 1;
}

void DebugManager::ResetForTests()
{
    xSuppressList->ClearList();
    xDebugFlagList->ClearList();
    xCurrentIndent = 0;
    xFullDisable = 0;
}
