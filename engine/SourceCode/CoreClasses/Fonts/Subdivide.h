// Cutting text into lines by character count or drawn width, and splitting
// it at delimiter characters.
#pragma once

class AmberFont;
class AmberLinkedList;

class Subdivide
{
public:
    Subdivide() {}

    // The next line of the text as a new block (freed with free); consumed is
    // set to the number of characters of the text the line used up.
    static char* SubdivideString(int& consumed, const char* text, int maxCharacters, int maxWidth, AmberFont* font,
                                 float scale);
    // The same, but characters inside square brackets are neither measured
    // nor copied.
    static char* SubdivideStringBraces(int& consumed, const char* text, int maxCharacters, int maxWidth,
                                       AmberFont* font, float scale);
    // A new owning list of new texts (entries named "X").
    static AmberLinkedList* SubdivideStringToList(const char* text, const char* delimiters);
};
