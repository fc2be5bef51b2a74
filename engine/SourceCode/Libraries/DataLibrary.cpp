/*
 * Files objects under slash-separated paths in nested named lists and tracks which object is
 * active. A path is split into names by GetNames, then GetLists walks those names down from
 * mSections; lookup, registration, removal and purging all start from the resulting ResolvePack.
 * Levels must exist before RegisterPointer can file anything under them, so AddPath or the three
 * Add calls come first, sharing mWorking as their current place. The active pointer and its stack
 * only refer to objects, while the font lists stand apart from the tree and are searched by plain
 * name.
 */
#include "Libraries/DataLibrary.h"

#include "Classes/Root/ObjectKind.h"

#include "Classes/Root/RootObject.h"
#include "CoreClasses/DataList/DataList.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Stack entries all share this name, because they are reached only from the head or by walking,
// not by name.
const char* const kStackName = "X|DL_ActiveEntity";

AmberLinkedList* NewLevel() { return new AmberLinkedList(true); }

// The level of that name in the parent, added when it is not there yet; null
// without a parent or a name.
AmberLinkedList* LevelIn(AmberLinkedList* parent, const char* name)
{
    if(!parent || !name) return nullptr;
    auto* level = static_cast<AmberLinkedList*>(parent->GetElementByName(name));
    if(level) return level;
    level = NewLevel();
    // The list deleter goes in with the child, so destroying a level through its parent takes the
    // whole branch below it along.
    parent->AddElementAsTail(name, level, &AmberLinkedList::DeleteThis);
    return level;
}
}

// The tree starts without a section and mWorking starts null, so AddCatalogue and AddHeading do
// nothing until AddSection has run.
DataLibrary::DataLibrary()
    : mSections(NewLevel()), mActiveStack(new AmberLinkedList(false)), mPlaceholder(new RootObject()),
      mFontList(new AmberLinkedList(true)), mKerningPaths(new AmberLinkedList(true)),
      mFontAliases(new AmberLinkedList(false))
{
}

DataLibrary::~DataLibrary()
{
    // The stack goes before the placeholder it may still hold. Aliases can go after the fonts
    // because they are registered with DontDeleteThis.
    delete mSections;
    delete mActiveStack;
    delete mPlaceholder;
    delete mFontList;
    delete mKerningPaths;
    delete mFontAliases;
}

DataLibrary* DataLibrary::Fetch() { return Global::Shared()->mDataLibrary; }

void* DataLibrary::FetchEntry(const char* path)
{
    // The static fetchers answer null while no library is built, so callers can use them without
    // checking Fetch first.
    DataLibrary* library = Fetch();
    return library ? library->GetEntry(path) : nullptr;
}

AmberBitmap* DataLibrary::FetchBitmap(const char* path)
{
    DataLibrary* library = Fetch();
    return library ? library->GetBitmap(path) : nullptr;
}

AmberFont* DataLibrary::FetchFontEntry(const char* path)
{
    DataLibrary* library = Fetch();
    return library ? library->GetFontEntry(path) : nullptr;
}

// ---- Paths ----------------------------------------------------------------------
void DataLibrary::GetNames(const char* path, ResolvePack* pack)
{
    if(!pack) return;
    // All four names are cleared first, so a short path leaves its missing tail empty:
    // "Root/Images" gives mSection "Images" and three empty names. Later code reads an empty name
    // as "the path stops here".
    pack->mSection[0] = pack->mCatalogue[0] = pack->mHeading[0] = pack->mEntry[0] = '\0';
    if(!path) return;
    char* names[4] = {pack->mSection, pack->mCatalogue, pack->mHeading, pack->mEntry};
    // Skip the first component unread.
    const char* cursor = strchr(path, '/');
    // A path without a slash has only the skipped component, so every name stays empty.
    if(!cursor) return;
    cursor++;
    for(int i = 0; i < 4; i++)
    {
        size_t length = 0;
        while(cursor[length] && cursor[length] != '/') length++;
        // A component keeps at most 255 characters plus the terminator, which fills the 256-byte
        // buffer. The cursor still moves by the full length, so the rest of an overlong name does
        // not spill into the next one.
        size_t kept = length < 255 ? length : 255;
        memcpy(names[i], cursor, kept);
        names[i][kept] = '\0';
        cursor += length;
        // Stops at the end of the text. After the fourth name the loop ends anyway, so in
        // "Root/A/B/C/D/E" the Entry is "D" and "E" is ignored.
        if(*cursor != '/') break;
        cursor++;
    }
}

// Walks one level per name and stops at the first empty or unknown one. A non-null pointer
// therefore means every level above it is non-null too, which Purge relies on when it picks a
// parent.
void DataLibrary::GetLists(ResolvePack* pack)
{
    if(!pack) return;
    pack->rSection = nullptr;
    pack->rCatalogue = nullptr;
    pack->rHeading = nullptr;
    pack->rEntry = nullptr;
    if(!pack->mSection[0]) return;
    pack->rSection = static_cast<AmberLinkedList*>(mSections->GetElementByName(pack->mSection));
    if(!pack->rSection || !pack->mCatalogue[0]) return;
    pack->rCatalogue = static_cast<AmberLinkedList*>(pack->rSection->GetElementByName(pack->mCatalogue));
    if(!pack->rCatalogue || !pack->mHeading[0]) return;
    pack->rHeading = static_cast<AmberLinkedList*>(pack->rCatalogue->GetElementByName(pack->mHeading));
    if(!pack->rHeading || !pack->mEntry[0]) return;
    pack->rEntry = pack->rHeading->GetElementByName(pack->mEntry);
}

void DataLibrary::ResolvePath(const char* path, ResolvePack& pack, bool namesOnly)
{
    GetNames(path, &pack);
    // GetNames leaves the pointers alone and a fresh pack is uninitialised, so they are nulled
    // here for the namesOnly case, where GetLists does not run.
    pack.rSection = nullptr;
    pack.rCatalogue = nullptr;
    pack.rHeading = nullptr;
    pack.rEntry = nullptr;
    if(!namesOnly) GetLists(&pack);
}

ResolvePack* DataLibrary::CreateResolvePack(const char* path) { return CreateResolvePack(path, false); }

ResolvePack* DataLibrary::CreateResolvePack(const char* path, bool namesOnly)
{
    ResolvePack* pack = new ResolvePack;
    ResolvePath(path, *pack, namesOnly);
    return pack;
}

// Reads only the text, not the tree, so the path need not exist. Null for an index outside 0 to 3
// or an empty component. The copy is needed because the names live in a local pack.
char* DataLibrary::GetPathPart(const char* path, int index)
{
    if(!path || index < 0 || index > 3) return nullptr;
    ResolvePack pack;
    GetNames(path, &pack);
    const char* names[4] = {pack.mSection, pack.mCatalogue, pack.mHeading, pack.mEntry};
    if(!names[index][0]) return nullptr;
    return InitializeString("%s", names[index]);
}

// ---- Lookup ---------------------------------------------------------------------
AmberLinkedList* DataLibrary::GetSection(const char* path)
{
    // A deeper path works as well: "Root/A/B/C/D" answers the list of A. The same holds for the
    // Catalogue and Heading lookups below.
    ResolvePack pack;
    ResolvePath(path, pack, false);
    return pack.rSection;
}

AmberLinkedList* DataLibrary::GetCatalogue(const char* path)
{
    ResolvePack pack;
    ResolvePath(path, pack, false);
    return pack.rCatalogue;
}

AmberLinkedList* DataLibrary::GetHeading(const char* path)
{
    ResolvePack pack;
    ResolvePath(path, pack, false);
    return pack.rHeading;
}

void* DataLibrary::GetEntry(const char* path)
{
    if(!path) return nullptr;
    ResolvePack pack;
    ResolvePath(path, pack, false);
    return pack.rEntry;
}

// Null can stand for "absent" because RegisterPointer refuses null objects.
bool DataLibrary::DoesEntryExist(const char* path) { return GetEntry(path) != nullptr; }

SysVar* DataLibrary::GetSysVar(const char* path)
{
    void* entry = GetEntry(path);
    // The entry is untyped, so its kind is checked before the cast; an entry of another kind
    // answers null.
    return KindOfObject(entry) == ObjectKind::SysVar ? static_cast<SysVar*>(entry) : nullptr;
}

// ---- Registration ---------------------------------------------------------------
void DataLibrary::AddSection(const char* name) { mWorking.rSection = LevelIn(mSections, name); }

// Works inside the section chosen by the last AddSection. Without one, LevelIn answers null and
// the working catalogue becomes null, which in turn stops AddHeading.
void DataLibrary::AddCatalogue(const char* name) { mWorking.rCatalogue = LevelIn(mWorking.rSection, name); }

void DataLibrary::AddHeading(const char* name) { mWorking.rHeading = LevelIn(mWorking.rCatalogue, name); }

// Makes whichever of the three levels are missing and reuses the rest, leaving mWorking at the
// path's Heading. The Entry name is not used.
void DataLibrary::AddPath(const char* path)
{
    if(!path) return;
    ResolvePack pack;
    GetNames(path, &pack);
    AddSection(pack.mSection);
    AddCatalogue(pack.mCatalogue);
    AddHeading(pack.mHeading);
}

bool DataLibrary::RegisterPointer(const char* path, void* object)
{
    // The object stays the caller's: with this deleter the library only refers to it, even when
    // the name turns out to be taken.
    return RegisterPointer(path, object, &DontDeleteThis);
}

// Does not create levels; the Heading must already exist. A null deleter means the object is
// released with free, so it must then be a malloc block. After a true answer the pointer may
// already be destroyed, so look the path up again rather than keep using it.
bool DataLibrary::RegisterPointer(const char* path, void* object, DeletionFunctionPtr deleter)
{
    if(!path || !object) return false;
    ResolvePack pack;
    ResolvePath(path, pack, false);
    if(!pack.rHeading || !pack.mEntry[0]) return false;
    if(pack.rEntry)
    {
        // The name is taken: the newcomer is destroyed, the resident stays.
        if(deleter) deleter(object);
        else free(object);
        return true;
    }
    pack.rHeading->AddElementAsTail(pack.mEntry, object, deleter);
    return true;
}

// The answer is null in every case, so it tells nothing about whether an entry was there and
// cannot be used to take the object back.
void* DataLibrary::RemovePointer(const char* path)
{
    if(!path) return nullptr;
    ResolvePack pack;
    ResolvePath(path, pack, false);
    if(pack.rHeading && pack.rEntry) pack.rHeading->RemoveElementS(pack.mEntry);
    return nullptr;
}

void DataLibrary::DropLevel(AmberLinkedList* list, int depth)
{
    if(!list) return;
    // Depths 0 to 2 hold lists and are descended into. At depth 3 the children are registered
    // objects, which must not be cast to lists. Starting from a section at depth 1, the calls
    // reach catalogues at 2 and headings at 3.
    if(depth < 3)
    {
        for(void* child = list->PushIterator(); child; child = list->AutoIterate())
            DropLevel(static_cast<AmberLinkedList*>(child), depth + 1);
    }
    // The children are gone (or, for a Heading, belong to their holders).
    list->SetDeallocation(false);
    delete list;
}

// Must run whenever levels are freed, since mWorking may point into them. Afterwards AddSection
// has to be called before the other Add calls take effect.
void DataLibrary::ResetTree() { mWorking = {}; }

void DataLibrary::Purge(const char* path) { Purge(path, false); }

void DataLibrary::Purge(const char* path, bool keepObjects)
{
    if(!path) return;
    // The word is matched exactly, capitals included. A fresh list replaces the old one, so
    // mSections stays usable.
    if(strcmp(path, "ALL") == 0)
    {
        if(keepObjects) DropLevel(mSections, 0);
        else delete mSections;
        mSections = NewLevel();
        ResetTree();
        return;
    }

    ResolvePack pack;
    ResolvePath(path, pack, false);
    // A full path removes one entry and no level, so the working place can stay.
    if(pack.rEntry)
    {
        RemovePointer(path);
        return;
    }

    AmberLinkedList* parent = nullptr;
    AmberLinkedList* level = nullptr;
    const char* name = nullptr;
    int depth = 0;
    // Each case demands that the path stops at the level found. If "Root/A/B/C/Typo" names a
    // missing entry, nothing is purged, rather than all of heading C. "Root/A/B" picks catalogue
    // B, with parent A and depth 2.
    if(pack.rHeading && !pack.mEntry[0])
    {
        parent = pack.rCatalogue, level = pack.rHeading, name = pack.mHeading, depth = 3;
    }
    else if(!pack.rHeading && pack.rCatalogue && !pack.mHeading[0])
    {
        parent = pack.rSection, level = pack.rCatalogue, name = pack.mCatalogue, depth = 2;
    }
    else if(!pack.rCatalogue && pack.rSection && !pack.mCatalogue[0])
    {
        parent = mSections, level = pack.rSection, name = pack.mSection, depth = 1;
    }
    if(!level) return;

    // Done before any level is freed, whether or not the working place lies in the purged branch.
    ResetTree();
    if(!keepObjects)
    {
        parent->RemoveElementS(name);
        return;
    }
    // Deallocation is off only while the level is unlinked, so the level survives for DropLevel to
    // take apart. It must come back on, because the parent still owns its other children.
    parent->SetDeallocation(false);
    parent->RemoveElementS(name);
    parent->SetDeallocation(true);
    DropLevel(level, depth);
}

// The path here is a file on disk, which is overwritten. Each line leaves out the skipped first
// component, as in "Images/System/System/DummyPixel", and levels without entries print nothing.
void DataLibrary::PrintToFile(const char* path)
{
    if(!path) return;
    FILE* file = fopen(path, "w");
    if(!file) return;
    for(void* s = mSections->PushIterator(); s; s = mSections->AutoIterate())
    {
        const char* sectionName = mSections->GetIteratorName();
        ForEachInSection(static_cast<AmberLinkedList*>(s),
                         [&](const char* catalogue, const char* heading, const char* entry, void*) {
                             fprintf(file, "%s/%s/%s/%s\n", sectionName, catalogue, heading, entry);
                         });
    }
    fclose(file);
}

// ---- Active object --------------------------------------------------------------
void DataLibrary::SetActiveObject(const char* path) { rActiveObject = GetEntry(path); }

// The cast picks the void pointer overload. A bare nullptr would pick the nullptr_t overload,
// which calls this one again without end.
void DataLibrary::PushActiveEntity() { PushActiveEntity(static_cast<void*>(nullptr)); }

// Derived objects passed as such arrive here and are stored by their RootObject address, the one
// GetActiveRootObject casts back from.
void DataLibrary::PushActiveEntity(RootObject* object) { PushActiveEntity(static_cast<void*>(object)); }

void DataLibrary::PushActiveEntity(void* object)
{
    // What is saved is the previous active object, not the new one. The placeholder stands for
    // "nothing active", because the walks over this stack end at the first null and would miss
    // everything below it.
    mActiveStack->AddElementAsHead(kStackName, rActiveObject ? rActiveObject : mPlaceholder);
    rActiveObject = object;
}

// Returns the object that was active and restores the one before it. Push A with nothing active,
// then pop: A is returned and the active pointer is null again. Popping an empty stack just clears
// the active pointer.
void* DataLibrary::PopActiveEntity()
{
    void* previous = rActiveObject;
    void* restored = mActiveStack->GetListSize() > 0 ? mActiveStack->DeleteHead() : nullptr;
    rActiveObject = (restored == mPlaceholder) ? nullptr : restored;
    return previous;
}

bool DataLibrary::IsActiveValid() { return rActiveObject != nullptr; }

bool DataLibrary::HoldsActive(void* object)
{
    if(!object) return false;
    if(rActiveObject == object) return true;
    for(void* entry = mActiveStack->PushIterator(); entry; entry = mActiveStack->AutoIterate())
    {
        mActiveStackReads++;
        if(entry != object) continue;
        // Leaving the walk early has to undo its PushIterator here; walks that run to the end make
        // no such call.
        mActiveStack->PopIterator();
        return true;
    }
    return false;
}

// The set may also receive the placeholder, if something was pushed while nothing was active.
void DataLibrary::CollectActiveObjects(std::unordered_set<const void*>& into)
{
    if(rActiveObject) into.insert(rActiveObject);
    for(void* entry = mActiveStack->PushIterator(); entry; entry = mActiveStack->AutoIterate())
    {
        mActiveStackReads++;
        into.insert(entry);
    }
}

RootObject* DataLibrary::GetActiveRootObject()
{
    return GetActiveKind() == ObjectKind::RootObject ? static_cast<RootObject*>(rActiveObject) : nullptr;
}

DataList* DataLibrary::GetActiveDataList()
{
    // A DataList has a kind of its own, so GetActiveRootObject answers null for one.
    return GetActiveKind() == ObjectKind::DataList ? static_cast<DataList*>(rActiveObject) : nullptr;
}

bool DataLibrary::IsActiveValid(int type)
{
    RootObject* object = GetActiveRootObject();
    return object && object->IsOfType(type);
}

bool DataLibrary::IsActiveValid(int low, int high)
{
    RootObject* object = GetActiveRootObject();
    if(!object) return false;
    int type = object->GetType();
    // Both ends are included, and a low above high matches nothing.
    return type >= low && type <= high;
}

int DataLibrary::GetActiveObjectType()
{
    RootObject* object = GetActiveRootObject();
    // 0 also covers an active object that is not a RootObject, as well as no active object.
    return object ? object->GetType() : 0;
}

// ---- Path variables -------------------------------------------------------------
const char* DataLibrary::GetGamePath(const char* path)
{
    // Callers get a string in every case, never null. The fallback texts are literals, while a
    // found text belongs to the variable and must not be freed.
    if(!path) return "NO PATH";
    DataLibrary* library = Fetch();
    if(!library) return "DATALIBRARY NOT BUILT";
    SysVar* variable = library->GetSysVar(path);
    if(!variable || !variable->mText)
    {
        fprintf(stderr, "Attempting to acquire invalid path variable: %s\n", path);
        // LogError writes what is in gxLastIssue, so the message goes there first; a long path is
        // cut to fit the buffer.
        snprintf(gxLastIssue, sizeof(gxLastIssue), "Attempting to acquire invalid path variable: %s\n", path);
        LogError();
        return "NO PATH";
    }
    return variable->mText;
}

// ---- Script variables -----------------------------------------------------------
void DataLibrary::DeleteSysVar(void* variable)
{
    if(!variable) return;
    delete static_cast<SysVar*>(variable);
}

SysVar* DataLibrary::FindOrMakeSysVar(const char* path)
{
    if(!path) return nullptr;
    void* entry = GetEntry(path);
    // An occupied path is not overwritten: a variable there is returned, anything else gives null.
    if(entry) return KindOfObject(entry) == ObjectKind::SysVar ? static_cast<SysVar*>(entry) : nullptr;
    AddPath(path);
    ResolvePack pack;
    // Resolved afresh, because the Heading may have been made only by the AddPath call just above.
    ResolvePath(path, pack, false);
    if(!pack.rHeading || !pack.mEntry[0]) return nullptr;
    SysVar* variable = new SysVar();
    pack.rHeading->AddElementAsTail(pack.mEntry, variable, &DeleteSysVar);
    return variable;
}

// ---- Font registry ----------------------------------------------------------------
bool DataLibrary::FontExists(const char* name) { return name && mFontList->GetElementByName(name); }

bool DataLibrary::FontAliasExists(const char* alias) { return alias && mFontAliases->GetElementByName(alias); }

bool DataLibrary::RegisterFont(const char* name, AmberFont* font, const char* kerningPath)
{
    if(!name || !font || !kerningPath || FontExists(name)) return false;
    // Stored through the RootObject part because RootObject::DeleteThis receives an untyped
    // pointer. GetFont and IsFontRegistered use the same conversion, so the addresses match.
    mFontList->AddElementAsTail(name, static_cast<RootObject*>(font), &RootObject::DeleteThis);
    // Appended together with the font, so slot i of both lists belongs to the same font;
    // RebuildAllKerning depends on this.
    mKerningPaths->AddElementAsTail(name, InitializeString("%s", kerningPath), &FreeThis);
    return true;
}

// The font must be registered first, and the first use of an alias wins; a later one is ignored.
void DataLibrary::RegisterFontAlias(const char* name, const char* alias)
{
    if(!name || !alias || FontAliasExists(alias)) return;
    void* font = mFontList->GetElementByName(name);
    if(!font) return;
    mFontAliases->AddElementAsTail(alias, font, &DontDeleteThis);
}

AmberFont* DataLibrary::GetFont(const char* alias)
{
    if(!alias) return nullptr;
    // Only aliases are searched, so a font's registered name is found here only if it was also
    // given as an alias.
    AmberFont* font = static_cast<AmberFont*>(static_cast<RootObject*>(mFontAliases->GetElementByName(alias)));
    if(!font) fprintf(stderr, "Warning: No font with alias %s was found!\n", alias);
    return font;
}

bool DataLibrary::IsFontRegistered(AmberFont* font)
{
    return font && mFontList->IsElementOnList(static_cast<RootObject*>(font));
}

void DataLibrary::RebuildAllKerning()
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    int count = mFontList->GetListSize();
    for(int i = 0; i < count; i++)
    {
        const char* path = static_cast<const char*>(mKerningPaths->GetElementBySlot(i));
        void* font = mFontList->GetElementBySlot(i);
        // A kerning path of "Null", in upper or lower case, marks a font that has no script to
        // run.
        if(!font || !path || !strcasecmp(path, "Null")) continue;
        lua->PushExecPop(font, path);
    }
}

void DataLibrary::RebuildFontKerning(const char* name)
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua || !name) return;
    void* font = mFontList->GetElementByName(name);
    const char* path = static_cast<const char*>(mKerningPaths->GetElementByName(name));
    if(!font || !path || !strcasecmp(path, "Null")) return;
    lua->PushExecPop(font, path);
}

AmberBitmap* DataLibrary::GetBitmap(const char* path)
{
    void* entry = GetEntry(path);
    if(!entry || KindOfObject(entry) != ObjectKind::Bitmap) return nullptr;
    return static_cast<AmberBitmap*>(entry);
}

AmberFont* DataLibrary::GetFontEntry(const char* path)
{
    void* entry = GetEntry(path);
    // Fonts are registered by their RootObject part.
    if(!entry || KindOfObject(entry) != ObjectKind::RootObject) return nullptr;
    auto* object = static_cast<RootObject*>(entry);
    // Many classes share the RootObject kind, so the type code must confirm a font before the
    // downcast.
    return object->IsOfType(kTypeAmberFont) ? static_cast<AmberFont*>(object) : nullptr;
}
