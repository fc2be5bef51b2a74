/*
 * Cuts text into lines limited by a character count, a pixel width or both, and splits delimited
 * text into a list. The two line cutters return one line per call and report in consumed how many
 * source characters it used up, so a caller advances the text by that amount and calls again until
 * the end. Returned lines are allocated with malloc() and belong to the caller; list pieces are
 * handed over together with FreeThis.
 */
#include "CoreClasses/Fonts/Subdivide.h"

#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
char* CopyText(const char* text, size_t length)
{
    char* copy = static_cast<char*>(malloc(length + 1));
    if(!copy) return nullptr;
    if(length) memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* CopyText(const std::string& text) { return CopyText(text.data(), text.size()); }

// widthTest is checked first because it guarantees a font. The whole line is measured again for
// each added character, and the scale is applied afterwards: a width of 90 at scale 1.5 counts as
// 135.
bool WidthReached(bool widthTest, AmberFont* font, float scale, const std::string& line, int maxWidth)
{
    return widthTest && scale * static_cast<float>(font->GetTextWidth(line.c_str())) >= static_cast<float>(maxWidth);
}
}

// With a limit of 8, "hello world" is copied up to "hello wo", cut at the space to "hello", and
// consumed is 6. The next call on "world" reaches the end and consumes 5. The early returns for a
// null text or no usable limit leave consumed unwritten, so the caller must initialise it.
char* Subdivide::SubdivideString(int& consumed, const char* text, int maxCharacters, int maxWidth, AmberFont* font,
                                 float scale)
{
    if(!text) return CopyText(" ", 1);
    if(maxCharacters <= 0 && !(font && maxWidth >= 1 && scale != 0.0f)) return CopyText(text, strlen(text));
    consumed = 0;
    const bool widthTest = font && maxWidth >= 1 && scale > 0.0f;

    std::string line;
    for(int i = 0;; i++)
    {
        const char c = text[i];
        // A typed backslash followed by n breaks the line like a real newline but uses up two
        // characters. Looking one ahead stays in bounds, as c is not the terminator there.
        if(c == '\n' || (c == '\\' && text[i + 1] == 'n'))
        {
            consumed = i + (c == '\n' ? 1 : 2);
            if(line.empty()) return CopyText(" ", 1);
            return CopyText(line);
        }
        if(c == '\0')
        {
            consumed = i;
            return CopyText(line);
        }
        line.push_back(c);
        const int count = static_cast<int>(line.size());
        if((maxCharacters > 0 && count >= maxCharacters) || WidthReached(widthTest, font, scale, line, maxWidth))
        {
            // Cut at the last space, which is used up; a line without one
            // keeps everything copied, so every call makes progress.
            size_t space = line.rfind(' ');
            if(space != std::string::npos)
            {
                consumed = static_cast<int>(space) + 1;
                return CopyText(line.data(), space);
            }
            consumed = count;
            return CopyText(line);
        }
    }
}

// Works like SubdivideString, but text in square brackets is neither returned nor counted against
// the limits. Only a real newline breaks a line here, and an empty line comes back as an empty
// string.
char* Subdivide::SubdivideStringBraces(int& consumed, const char* text, int maxCharacters, int maxWidth,
                                       AmberFont* font, float scale)
{
    if(!text) return CopyText(" ", 1);
    if(maxCharacters <= 0 && !(font && maxWidth >= 1 && scale != 0.0f)) return CopyText(text, strlen(text));
    consumed = 0;
    const bool widthTest = font && maxWidth >= 1 && scale > 0.0f;

    std::string line;
    std::vector<int> sources; // where each copied character stands in the text
    int depth = 0;
    for(int i = 0;; i++)
    {
        const char c = text[i];
        // Tested before the depth, so a newline inside brackets ends the line too.
        if(c == '\n')
        {
            consumed = i + 1;
            return CopyText(line);
        }
        if(c == '\0')
        {
            consumed = i;
            return CopyText(line);
        }
        if(c == '[')
        {
            depth++;
            continue;
        }
        if(c == ']')
        {
            if(depth > 0) depth--;
            continue;
        }
        if(depth > 0) continue;
        line.push_back(c);
        sources.push_back(i);
        const int count = static_cast<int>(line.size());
        if((maxCharacters > 0 && count >= maxCharacters) || WidthReached(widthTest, font, scale, line, maxWidth))
        {
            size_t space = line.rfind(' ');
            if(space != std::string::npos)
            {
                // Everything up to and including the space, skipped parts too.
                consumed = sources[space] + 1;
                return CopyText(line.data(), space);
            }
            // Uses the text position, since the line's size would miss the skipped brackets.
            consumed = i + 1;
            return CopyText(line);
        }
    }
}

// A backslash makes the next character literal, which is why it cannot be a delimiter itself; such
// a set yields an empty list. With "," the text "a\,b,c" gives "a,b" and "c".
AmberLinkedList* Subdivide::SubdivideStringToList(const char* text, const char* delimiters)
{
    AmberLinkedList* list = new AmberLinkedList(true);
    if(!text || !delimiters || strchr(delimiters, '\\')) return list;
    std::string piece;
    for(const char* p = text; *p; p++)
    {
        if(*p == '\\')
        {
            if(!p[1]) break;
            p++;
            piece.push_back(*p);
        }
        else if(strchr(delimiters, *p))
        {
            // Empty pieces between delimiters are kept, but an empty one at the end is not:
            // "a,,b," gives "a", "" and "b".
            list->AddElementAsTail("X", CopyText(piece), &FreeThis);
            piece.clear();
        }
        else
        {
            piece.push_back(*p);
        }
    }
    if(!piece.empty()) list->AddElementAsTail("X", CopyText(piece), &FreeThis);
    return list;
}
