// The UDMF text map reader: one statement per line, blocks of key = value;
#include "Classes/World/WADFile/WADFile.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// The last byte is kept for the closing NUL, so 255 characters of a line fit. Key, equals and
// value use the same size, so no piece of a line can outgrow its buffer.
constexpr int cxLineBuffer = 256;

// Also tells which type the untyped record pointer in ParseUDMF holds, so the two must change
// together.
enum class Block
{
    None,
    Thing,
    Linedef,
    Sidedef,
    Vertex,
    Sector,
};

const char* BlockName(Block block)
{
    switch(block)
    {
    case Block::Thing: return "thing";
    case Block::Linedef: return "linedef";
    case Block::Sidedef: return "sidedef";
    case Block::Vertex: return "vertex";
    case Block::Sector: return "sector";
    default: return "none";
    }
}

// No constructor runs on this memory, so the caller has to test for null and call Initialize
// before it relies on the record's default values.
template <typename T>
T* NewRecord()
{
    SetMemoryData(__FILE__, __LINE__);
    return reinterpret_cast<T*>(quilmemoryalloc(sizeof(T)));
}

// Copies the records of a list into a new array in list order.
template <typename T>
T* ListToArray(AmberLinkedList* list, int32_t& total)
{
    // Cleared first, so that an empty list or a failed allocation gives a null array with a count
    // of 0.
    total = 0;
    int count = list->GetListSize();
    if(count < 1) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    T* array = reinterpret_cast<T*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(T)));
    if(!array) return nullptr;
    int i = 0;
    for(T* record = static_cast<T*>(list->PushIterator()); record; record = static_cast<T*>(list->AutoIterate()))
        array[i++] = *record;
    total = i;
    return array;
}
}

// Works in place: comment characters become NULs, then the remaining text moves to the front.
// inBlockComment belongs to the caller and carries an unfinished block comment to the next line,
// so lines have to be passed in file order.
void WADFile::RemoveComments(char* line, bool& inBlockComment)
{
    if(!line) return;
    int length = static_cast<int>(strlen(line));
    for(int i = 0; i < length; i++)
    {
        if(inBlockComment)
        {
            if(line[i] == '*' && i + 1 < length && line[i + 1] == '/')
            {
                line[i] = '\0';
                line[i + 1] = '\0';
                i++;
                inBlockComment = false;
            }
            else line[i] = '\0';
            continue;
        }
        if(line[i] == '/' && i + 1 < length && line[i + 1] == '/')
        {
            for(int j = i; j < length; j++) line[j] = '\0';
            break;
        }
        if(line[i] == '/' && i + 1 < length && line[i + 1] == '*')
        {
            line[i] = '\0';
            line[i + 1] = '\0';
            i++;
            inBlockComment = true;
        }
    }

    // Drop the leading blanks: NULs left by comments and spaces.
    int start = 0;
    while(start < length && (line[start] == '\0' || line[start] == ' ')) start++;
    if(start == 0) return;
    // With two spaces before "x = 1;" length is 8 and start is 2: six bytes move and line[6] ends
    // the text. When all of the line was comment, start equals length and the line becomes empty.
    memmove(line, line + start, static_cast<size_t>(length - start));
    line[length - start] = '\0';
}

// A small state machine: 0 gathers the key, 1 the equals sign, 2 the value up to the semicolon.
// Only a semicolon gives true, so a lone "{" is turned down. The statement texturetop = "STONE";
// gives texturetop, = and STONE. Each output needs room for cxLineBuffer characters.
bool WADFile::SplitToThree(const char* line, char* key, char* equals, char* value)
{
    if(!line || !key || !equals || !value) return false;
    key[0] = '\0';
    equals[0] = '\0';
    value[0] = '\0';
    int keyLen = 0;
    int equalsLen = 0;
    int valueLen = 0;
    int state = 0;
    for(int i = 0; line[i] && i < cxLineBuffer - 1; i++)
    {
        char c = line[i];
        if(state == 0)
        {
            bool word = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            if(word)
            {
                if(keyLen < cxLineBuffer - 1) key[keyLen++] = c, key[keyLen] = '\0';
                continue;
            }
            if(c == ' ') continue;
            // There is no continue here: the character that ended the key is looked at again by
            // the next states. In "x=-5;" the equals sign is found this way, and the minus sign
            // then reaches the value.
            state = 1;
        }
        if(state == 1)
        {
            if(c == '=')
            {
                if(equalsLen < cxLineBuffer - 1) equals[equalsLen++] = c, equals[equalsLen] = '\0';
                continue;
            }
            if(c == ' ') continue;
            state = 2;
        }
        if(c == ' ' || c == '"') continue;
        if(c == ';') return true;
        if(valueLen < cxLineBuffer - 1) value[valueLen++] = c, value[valueLen] = '\0';
    }
    return false;
}

// Walks the text once: a block name at the top level creates a record and puts it on the list of
// its kind, the statements that follow fill it, and a line starting with a closing brace ends it.
// The lists then become the arrays of mMap.
void WADFile::ParseUDMF(int size, const char* text)
{
    // HandleThing looks up sprite names by type while the text is read, so the table has to be
    // filled before the first line.
    if(mThings.mThingLookupsTotal < 1) BuildThingLookups();

    AmberLinkedList things(true);
    AmberLinkedList vertices(true);
    AmberLinkedList linedefs(true);
    AmberLinkedList sidedefs(true);
    AmberLinkedList sectors(true);

    Block open = Block::None;
    void* record = nullptr;
    bool inBlockComment = false;
    bool truncatedLine = false;
    char line[cxLineBuffer];
    char key[cxLineBuffer];
    char equals[cxLineBuffer];
    char value[cxLineBuffer];

    int cursor = 0;
    if(!text || size < 0) size = 0;
    while(cursor < size)
    {
        // One line into the bounded buffer; a longer line is cut at 255 characters.
        int length = 0;
        while(cursor < size && text[cursor] != '\n' && text[cursor] != '\r')
        {
            if(length < cxLineBuffer - 1) line[length++] = text[cursor];
            else truncatedLine = true;
            // Moves on even when the buffer is full, so the rest of an overlong line is skipped
            // and not read as a new line.
            cursor++;
        }
        cursor++;
        line[length] = '\0';
        if(length == 0) continue;

        RemoveComments(line, inBlockComment);
        if(line[0] == '}')
        {
            open = Block::None;
            record = nullptr;
            continue;
        }

        if(open == Block::None)
        {
            if(strncasecmp(line, "thing", 5) == 0)
            {
                WAD_WorldSprite* thing = NewRecord<WAD_WorldSprite>();
                if(thing) thing->Initialize(), things.AddElementAsTail("X", thing, FreeThis);
                // When the allocation failed, the block is still opened with a null record, so its
                // statements are passed over and not taken for top-level text.
                open = Block::Thing, record = thing;
            }
            else if(strncasecmp(line, "linedef", 7) == 0)
            {
                UDMFLinedef* linedef = NewRecord<UDMFLinedef>();
                if(linedef) linedef->Initialize(), linedefs.AddElementAsTail("X", linedef, FreeThis);
                open = Block::Linedef, record = linedef;
            }
            else if(strncasecmp(line, "sidedef", 7) == 0)
            {
                UDMFSidedef* sidedef = NewRecord<UDMFSidedef>();
                if(sidedef) sidedef->Initialize(), sidedefs.AddElementAsTail("X", sidedef, FreeThis);
                open = Block::Sidedef, record = sidedef;
            }
            else if(strncasecmp(line, "vertex", 6) == 0)
            {
                UDMFVertex* vertex = NewRecord<UDMFVertex>();
                if(vertex) vertex->Initialize(), vertices.AddElementAsTail("X", vertex, FreeThis);
                open = Block::Vertex, record = vertex;
            }
            else if(strncasecmp(line, "sector", 6) == 0)
            {
                UDMFSector* sector = NewRecord<UDMFSector>();
                if(sector) sector->Initialize(), sectors.AddElementAsTail("X", sector, FreeThis);
                open = Block::Sector, record = sector;
            }
            else SplitToThree(line, key, equals, value);
            continue;
        }

        if(!SplitToThree(line, key, equals, value) || !record) continue;
        switch(open)
        {
        case Block::Thing: HandleThing(key, equals, value, static_cast<WAD_WorldSprite*>(record)); break;
        case Block::Linedef: static_cast<UDMFLinedef*>(record)->HandleProperty(key, equals, value); break;
        case Block::Sidedef: HandleSidedef(key, equals, value, static_cast<UDMFSidedef*>(record)); break;
        case Block::Vertex: HandleVertex(key, equals, value, static_cast<UDMFVertex*>(record)); break;
        case Block::Sector: HandleSector(key, equals, value, static_cast<UDMFSector*>(record)); break;
        default: break;
        }
    }
    if(truncatedLine) fprintf(stderr, "WADFile:ParseUDMF - Warning, lines longer than 255 characters were cut.\n");

    // A block still open at the end means the text was cut short: the map is refused.
    Renew(mMap);
    if(open != Block::None)
    {
        fprintf(stderr, "WADFile:ParseUDMF - Error, a %s block was not closed; the map is empty.\n", BlockName(open));
        mThings.ReleaseWorldSprites();
        return;
    }

    // The arrays keep the order of the text, because linedefs name their vertices and sidedefs,
    // and sidedefs their sector, by index.
    mMap.mVertices = ListToArray<UDMFVertex>(&vertices, mMap.mVerticesTotal);
    mMap.mLinedefs = ListToArray<UDMFLinedef>(&linedefs, mMap.mLinedefsTotal);
    mMap.mSidedefs = ListToArray<UDMFSidedef>(&sidedefs, mMap.mSidedefsTotal);
    mMap.mSectors = ListToArray<UDMFSector>(&sectors, mMap.mSectorsTotal);

    HandleUDMFThings(&things);

    DebugManager::PushPrint(true, "UDMF Report:\n");
    DebugManager::Print(" %i world sprites.\n", mThings.mWorldSpritesTotal);
    DebugManager::Print(" %i Vertexes.\n", mMap.mVerticesTotal);
    DebugManager::Print(" %i Linedefs.\n", mMap.mLinedefsTotal);
    DebugManager::Print(" %i Sidedefs.\n", mMap.mSidedefsTotal);
    DebugManager::Print(" %i Sectors.\n", mMap.mSectorsTotal);
    DebugManager::PopPrint("Report complete.\n");

    // This waits until everything is read: special and its args may come in any order within a
    // block, and a linedef may name sidedefs or sectors that stand later in the text.
    for(int i = 0; i < mMap.mLinedefsTotal; i++)
    {
        mMap.mLinedefs[i].ResolveSpecials();
        mMap.mLinedefs[i].Verify(mMap.mVerticesTotal, mMap.mSidedefsTotal, mMap.mSidedefs, mMap.mSectorsTotal);
    }

    LoadThingSprites();
}
