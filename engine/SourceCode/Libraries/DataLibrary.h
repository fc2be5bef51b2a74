// The registry of path-addressed objects and the active-object stack.
//
// Paths have five components, "Root/Section/Catalogue/Heading/Entry"; the
// first is skipped unread. Each level is a list; Heading lists hold the
// registered objects with their deleters.
//
// The active object is an untyped pointer, and the registry holds objects of
// many kinds. Every typed query (IsActiveValid with a code, GetActiveRootObject,
// GetActiveDataList, GetSysVar) first asks the live-object table what lives at
// the address (Classes/Root/ObjectKind.h), so an image, a palette, a script
// variable or a destroyed object made active answers "wrong type".
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Classes/Root/ObjectKind.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>

struct lua_State;
class RootObject;
class AmberFont;
class DataList;
struct SysVar;
class AmberAutoBuffer;
class VirtualFile;

// The scratch record of one lookup.
struct ResolvePack
{
    char mSection[256];
    char mCatalogue[256];
    char mHeading[256];
    char mEntry[256];
    AmberLinkedList* rSection;
    AmberLinkedList* rCatalogue;
    AmberLinkedList* rHeading;
    void* rEntry;
};

class AmberBitmap;

class DataLibrary
{
public:
    DataLibrary();
    ~DataLibrary();
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;
    static DataLibrary* Fetch();

    // Lookup. A lookup of a missing path returns null without a message.
    AmberLinkedList* GetSection(const char* path);
    AmberLinkedList* GetCatalogue(const char* path);
    AmberLinkedList* GetHeading(const char* path);
    void* GetEntry(const char* path);
    // The image at the path, or null when there is none or the entry is not an image.
    AmberBitmap* GetBitmap(const char* path);
    // The font at the path, or null when there is none or the entry is not a font.
    AmberFont* GetFontEntry(const char* path);
    bool DoesEntryExist(const char* path);
    // The same lookups in the program's library; null while there is none.
    static void* FetchEntry(const char* path);
    static AmberBitmap* FetchBitmap(const char* path);
    static AmberFont* FetchFontEntry(const char* path);
    // Heap packs, freed by the caller with delete.
    ResolvePack* CreateResolvePack(const char* path);
    ResolvePack* CreateResolvePack(const char* path, bool namesOnly);
    static void GetNames(const char* path, ResolvePack* pack);
    void GetLists(ResolvePack* pack);
    // A tracked heap copy of component index + 1 (0 Section ... 3 Entry).
    static char* GetPathPart(const char* path, int index);

    // Typed lookups: null unless an object of that kind is registered there.
    SysVar* GetSysVar(const char* path);

    // Registration.
    void AddPath(const char* path);
    void AddSection(const char* name);
    void AddCatalogue(const char* name);
    void AddHeading(const char* name);
    // False when the library did not take the object (a null path or object,
    // no such Heading, an empty Entry name): the caller still owns it. A taken
    // Entry name destroys the newcomer, which counts as taken.
    bool RegisterPointer(const char* path, void* object, DeletionFunctionPtr deleter);
    bool RegisterPointer(const char* path, void* object);
    void* RemovePointer(const char* path);
    void Purge(const char* path);
    void Purge(const char* path, bool keepObjects);
    void PrintToFile(const char* path);

    // Active object.
    void SetActiveObject(const char* path);
    void PushActiveEntity();
    void PushActiveEntity(void* object);
    void PushActiveEntity(RootObject* object);
    void PushActiveEntity(std::nullptr_t) { PushActiveEntity(); }
    void* PopActiveEntity();
    void ClearActiveObject() { rActiveObject = nullptr; }
    bool IsActiveValid();
    bool IsActiveValid(int type);
    bool IsActiveValid(int low, int high);
    int GetActiveObjectType();
    void* GetActiveObject() { return rActiveObject; }
    ObjectKind GetActiveKind() { return KindOfObject(rActiveObject); }
    // Null unless the active object is of that kind. Casts from the root to a
    // derived class go through dynamic_cast.
    RootObject* GetActiveRootObject();
    DataList* GetActiveDataList();
    int GetActiveStackSize() const { return mActiveStack->GetListSize(); }
    // Whether the object is the active one or waits on the active stack.
    bool HoldsActive(void* object);
    // Adds the active object and every object waiting on the active stack
    // to the set, in one walk of the stack: a caller that asks about many
    // objects asks once.
    void CollectActiveObjects(std::unordered_set<const void*>& into);
    // The stack entries HoldsActive and CollectActiveObjects have read, all
    // told: what their searches cost, in entries read.
    uint64_t GetActiveStackReads() const { return mActiveStackReads; }

    // The text of the path variable at the path.
    static const char* GetGamePath(const char* path);

    // Script variables.
    static void DeleteSysVar(void* variable);
    // The variable at the path, made (value 0, text "NULL", save flag 1) and
    // registered after AddPath when the path is free. Null when the path holds
    // something that is not a variable, or cannot hold an entry.
    SysVar* FindOrMakeSysVar(const char* path);
    // The save block: count, then per variable its path, 'S' and the text or
    // 'N' and the value. Reading checks the whole block before applying it (a
    // truncated block or an impossible count changes nothing and answers
    // false); entries outside Root/Variables/ or naming something that is not
    // a variable are skipped with an error line.
    void WriteToBuffer(AmberAutoBuffer* buffer);
    bool ReadFromFile(VirtualFile* file);

    // Font registry. Fonts are owned by the library once registered; aliases
    // only refer to them.
    bool FontExists(const char* name);
    bool FontAliasExists(const char* alias);
    // True when the font was taken (all three given and the name free);
    // otherwise the caller keeps the font.
    bool RegisterFont(const char* name, AmberFont* font, const char* kerningPath);
    void RegisterFontAlias(const char* name, const char* alias);
    AmberFont* GetFont(const char* alias);
    bool IsFontRegistered(AmberFont* font);
    void RebuildAllKerning();
    void RebuildFontKerning(const char* name);

    static void HookToLuaState(lua_State* L);
    // DL_LoadBitmap, DL_ExtractBitmap, DL_ExtractDummyBitmap, DL_ReportBitmap,
    // DL_ExtractPalette.
    static void HookImagesToLuaState(lua_State* L);

private:
    // The body of ReadFromFile, read while the file's zero-means-256 rule is on.
    bool ReadVariableBlock(VirtualFile* file);
    // Visits every entry of a section as (catalogue, heading, entry name, data).
    template <typename Visit>
    static void ForEachInSection(AmberLinkedList* section, Visit visit);
    void ResolvePath(const char* path, ResolvePack& pack, bool namesOnly);
    void ResetTree();
    // Frees the lists of a level (depth 0 the sections list ... 3 a Heading)
    // without destroying the objects registered below it.
    static void DropLevel(AmberLinkedList* list, int depth);

    AmberLinkedList* mSections;
    AmberLinkedList* mActiveStack;
    RootObject* mPlaceholder;
    AmberLinkedList* mFontList;
    AmberLinkedList* mKerningPaths;
    AmberLinkedList* mFontAliases;
    // Where the tree is being worked in: section, catalogue and heading.
    struct WorkingPlace
    {
        AmberLinkedList* rSection = nullptr;
        AmberLinkedList* rCatalogue = nullptr;
        AmberLinkedList* rHeading = nullptr;
    };
    WorkingPlace mWorking;
    void* rActiveObject = nullptr;
    uint64_t mActiveStackReads = 0;
};

template <typename Visit>
void DataLibrary::ForEachInSection(AmberLinkedList* section, Visit visit)
{
    if(!section) return;
    for(void* c = section->PushIterator(); c; c = section->AutoIterate())
    {
        const char* catalogueName = section->GetIteratorName();
        auto* catalogue = static_cast<AmberLinkedList*>(c);
        for(void* h = catalogue->PushIterator(); h; h = catalogue->AutoIterate())
        {
            const char* headingName = catalogue->GetIteratorName();
            auto* heading = static_cast<AmberLinkedList*>(h);
            for(void* e = heading->PushIterator(); e; e = heading->AutoIterate())
                visit(catalogueName, headingName, heading->GetIteratorName(), e);
        }
    }
}
