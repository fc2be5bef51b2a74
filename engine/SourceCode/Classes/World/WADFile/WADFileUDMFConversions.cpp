// One UDMF statement applied to the open record of each block kind.
#include "Classes/World/WADFile/WADFile.h"

#include "CoreClasses/Camera/AmberCamera3D.h"
#include "Managers/Game/CameraManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Refuses null pointers and empty pieces, which SplitToThree leaves for a statement such as "x;".
// The handlers test this first, so past it the value can go straight to atoi or atof.
bool Usable(const char* key, const char* equals, const char* value)
{
    return key && equals && value && key[0] && equals[0] && value[0];
}

bool Is(const char* key, const char* name) { return strcasecmp(key, name) == 0; }

// "arg0" to "arg4": the index, -1 for anything else after "arg", -2 when the
// key is not an arg key.
int ArgIndex(const char* key)
{
    if(strncasecmp(key, "arg", 3) != 0) return -2;
    if(key[3] >= '0' && key[3] <= '4') return key[3] - '0';
    return -1;
}

// Ties a key to a member through a pointer to member, so the handlers can fill whole-number fields
// from a table. A new key of this kind needs one more row, and its field has to be an int32_t.
template <typename Record>
struct IntRow
{
    const char* key;
    int32_t Record::*field;
};
}

// Stores one number by its key and ignores other keys. y is negated, so 64 in the text is stored
// as -64. The two z keys also raise a flag, since 0 is a valid height and cannot mean that none
// was given.
void WADFile::HandleVertex(const char* key, const char* equals, const char* value, UDMFVertex* vertex)
{
    if(!vertex || !Usable(key, equals, value)) return;
    float real = static_cast<float>(atof(value));
    if(Is(key, "x")) vertex->x = real;
    else if(Is(key, "y")) vertex->y = -real;
    else if(Is(key, "zfloor")) vertex->zfloor = real, vertex->hasZFloor = 1;
    else if(Is(key, "zceiling")) vertex->zceiling = real, vertex->hasZCeiling = 1;
}

void WADFile::HandleSidedef(const char* key, const char* equals, const char* value, UDMFSidedef* sidedef)
{
    if(!sidedef || !Usable(key, equals, value)) return;
    static const IntRow<UDMFSidedef> cxRows[] = {
        {"offsetx", &UDMFSidedef::offsetx},
        {"offsety", &UDMFSidedef::offsety},
        {"offsetx_top", &UDMFSidedef::offsetx_top},
        {"offsety_top", &UDMFSidedef::offsety_top},
        {"offsetx_middle", &UDMFSidedef::offsetx_middle},
        {"offsety_middle", &UDMFSidedef::offsety_middle},
        {"offsetx_bottom", &UDMFSidedef::offsetx_bottom},
        {"offsety_bottom", &UDMFSidedef::offsety_bottom},
        {"sector", &UDMFSidedef::sector},
    };
    // Whole-number keys are tried first and return at once; the texture names are compared only
    // when no row fits.
    for(const auto& row : cxRows)
        if(Is(key, row.key))
        {
            // atoi keeps the whole part only, so 8.9 is stored as 8.
            sidedef->*row.field = atoi(value);
            return;
        }
    if(Is(key, "texturetop")) wadbytes::CopyName(sidedef->texturetop, value);
    else if(Is(key, "texturemiddle")) wadbytes::CopyName(sidedef->texturemiddle, value);
    else if(Is(key, "texturebottom")) wadbytes::CopyName(sidedef->texturebottom, value);
}

void WADFile::HandleSector(const char* key, const char* equals, const char* value, UDMFSector* sector)
{
    if(!sector || !Usable(key, equals, value)) return;
    static const IntRow<UDMFSector> cxRows[] = {
        {"heightfloor", &UDMFSector::heightfloor},
        {"heightceiling", &UDMFSector::heightceiling},
        {"lightlevel", &UDMFSector::lightlevel},
        {"special", &UDMFSector::special},
        {"id", &UDMFSector::id},
        {"xpanningfloor", &UDMFSector::xpanningfloor},
        {"ypanningfloor", &UDMFSector::ypanningfloor},
        {"xpanningceiling", &UDMFSector::xpanningceiling},
        {"ypanningceiling", &UDMFSector::ypanningceiling},
    };
    for(const auto& row : cxRows)
        if(Is(key, row.key))
        {
            sector->*row.field = atoi(value);
            return;
        }
    if(Is(key, "texturefloor")) wadbytes::CopyName(sector->texturefloor, value);
    else if(Is(key, "textureceiling")) wadbytes::CopyName(sector->textureceiling, value);
}

void WADFile::HandleThing(const char* key, const char* equals, const char* value, WAD_WorldSprite* thing)
{
    if(!thing || !Usable(key, equals, value)) return;
    int arg = ArgIndex(key);
    if(arg >= 0)
    {
        thing->args[arg] = static_cast<float>(atof(value));
        return;
    }
    // A key such as arg7 ends here and never reaches args, which holds five entries.
    if(arg == -1) return;
    if(Is(key, "x")) thing->x = static_cast<float>(atof(value));
    else if(Is(key, "y")) thing->y = -static_cast<float>(atof(value));
    else if(Is(key, "height")) thing->z = static_cast<float>(atof(value));
    else if(Is(key, "type"))
    {
        thing->type = atoi(value);
        // Type 1 places the active camera and takes no sprite name. The stored y is already
        // negated, so negating it again hands the camera the y of the text.
        if(thing->type == 1)
        {
            AmberCamera3D* camera = CameraManager::FetchActiveCamera3D();
            if(camera) camera->SetPosition(thing->x, -thing->y, -48.0f);
            return;
        }
        // The first row with the same type gives the sprite name; when none fits, the name stays
        // at its default "-".
        for(int i = 0; i < mThings.mThingLookupsTotal && mThings.mThingLookups; i++)
        {
            if(mThings.mThingLookups[i].type != thing->type) continue;
            wadbytes::CopyName(thing->spriteName, mThings.mThingLookups[i].spriteName);
            break;
        }
    }
}

// ---- Linedefs --------------------------------------------------------------------------------
void UDMFLinedef::HandleProperty(const char* key, const char* equals, const char* value)
{
    if(!Usable(key, equals, value)) return;
    int arg = ArgIndex(key);
    if(arg >= 0)
    {
        args[arg] = atoi(value);
        return;
    }
    if(arg == -1) return;
    static const IntRow<UDMFLinedef> cxRows[] = {
        {"id", &UDMFLinedef::id},
        {"v1", &UDMFLinedef::v1},
        {"v2", &UDMFLinedef::v2},
        {"sidefront", &UDMFLinedef::sidefront},
        {"sideback", &UDMFLinedef::sideback},
        {"special", &UDMFLinedef::special},
    };
    for(const auto& row : cxRows)
        if(Is(key, row.key))
        {
            this->*row.field = atoi(value);
            return;
        }
    // Known keys that are not stored; leaving here keeps them from the warning below.
    if(Is(key, "twosided") || Is(key, "blocking")) return;
    if(Is(key, "dontpegtop")) dontpegtop = 1;
    else if(Is(key, "dontpegbottom")) dontpegbottom = 1;
    else fprintf(stderr, "UDMFLinedef:HandleProperty - Warning, unknown property %s.\n", key);
}

// Turns special and its args into the 3D floor and alignment fields, so it has to run after the
// whole block is read. With special 160 and args starting 7, 1 the line becomes a 3D floor with
// floorSectorTag 7 and floorType 1.
void UDMFLinedef::ResolveSpecials()
{
    if(special == 0) return;
    if(special == 160)
    {
        is3DFloor = 1;
        floorSectorTag = args[0];
        floorType = args[1];
        floorAlpha = 1.0f;
    }
    else if(special == 181)
    {
        if(args[0] == 1 || args[0] == 2) alignFloor = args[0];
        if(args[1] == 1 || args[1] == 2) alignCeiling = args[1];
    }
    else fprintf(stderr, "UDMFLinedef:ResolveSpecials - Warning, unknown special %i.\n", special);
}

// Accepts the linedef only when its vertices, its sidedefs and their sectors are all in range, so
// code that tests IsVerified first can use these indices on the arrays.
bool UDMFLinedef::Verify(int verticesTotal, int sidedefsTotal, const UDMFSidedef* sidedefs, int sectorsTotal)
{
    isVerified = 0;
    if(!sidedefs) return false;
    if(v1 < 0 || v1 >= verticesTotal || v2 < 0 || v2 >= verticesTotal) return false;
    if(sidefront < 0 || sidefront >= sidedefsTotal) return false;
    // No lower bound is tested: a negative sideback, -1 by default, means the line has no back
    // side, and the back checks below are then left out.
    if(sideback >= sidedefsTotal) return false;
    int front = sidedefs[sidefront].sector;
    if(front < 0 || front >= sectorsTotal) return false;
    if(sideback >= 0)
    {
        int back = sidedefs[sideback].sector;
        if(back < 0 || back >= sectorsTotal) return false;
    }
    isVerified = 1;
    return true;
}
