// Things: the player start, camera-facing world sprites, lights from things
// and the crossed-quad environment geometry.
#include "Classes/World/WADFile/WADFile.h"

#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Ten bytes hold five 16-bit values, of which x, y, angle and type are read and the last two bytes
// are skipped. The record count is a whole division, so a 25-byte lump yields two records and its
// last five bytes are ignored.
constexpr int cxThingRecord = 10;

struct LookupRow
{
    int type;
    const char* sprite;
};
// The array length is fixed by the class constant, so a surplus row does not compile. Types are
// searched from the top and the first match wins. Each sprite text is the four-letter start of a
// lump name.
const LookupRow cxLookupRows[WADFile::cxThingLookupsTotal] = {
    {24, "POL5"}, {48, "ELEC"}, {79, "POB1"}, {80, "POB2"}, {81, "BRS1"}, {2028, "COLU"}, {85, "TLMP"},
    {86, "TLP2"}, {34, "CAND"}, {35, "CBRA"}, {43, "TRE1"}, {47, "SMIT"}, {44, "TBLU"},   {45, "TGRE"},
    {46, "TRED"}, {55, "SMBT"}, {56, "SMGT"}, {57, "SMRT"}, {70, "FCAN"}, {2014, "BON1"},
};

// Ends in a slash because LoadThingSprites appends the sprite name and "/00" directly, giving for
// example "Root/Images/WorldSprites/TRE1/00".
const char* const cxSpriteCatalogue = "Root/Images/WorldSprites/";
}

// ---- Records ---------------------------------------------------------------------------------
void WAD_ThingLookup::Set(int newType, const char* name, int flags)
{
    // A null name leaves the whole record as it was, type and flag included.
    if(!name) return;
    type = newType;
    memset(spriteName, 0, sizeof(spriteName));
    // At most four characters are copied, and the clearing above zero-pads a shorter name.
    strncpy(spriteName, name, 4);
    // Only the lowest bit survives: flags of 3 store 1, flags of 2 store 0.
    flag = static_cast<uint8_t>(flags & 1);
}

// Builds a sprite in raw memory, where no constructor runs, so Initialize must come before any
// field is set. Returns null when the allocation fails; otherwise the caller has to hand the
// sprite on or free it.
WAD_WorldSprite* WAD_WorldSprite::Construct(float x, float y, float z, const char* name)
{
    SetMemoryData(__FILE__, __LINE__);
    WAD_WorldSprite* sprite = reinterpret_cast<WAD_WorldSprite*>(quilmemoryalloc(sizeof(WAD_WorldSprite)));
    if(!sprite) return nullptr;
    sprite->Initialize();
    sprite->x = x;
    sprite->y = y;
    sprite->z = z;
    // A null name is stored as "-", the mark by which LoadThingSprites leaves a sprite without an
    // image.
    wadbytes::CopyName(sprite->spriteName, name ? name : "-");
    return sprite;
}

// ---- The things record -------------------------------------------------------------------------
void WadThings::ReleaseWorldSprites()
{
    // The images are not freed with the array, because the sprites only point at bitmaps
    // registered in the DataLibrary. Zeroing the total keeps the loops over the sprites from
    // running on the freed array.
    free(mWorldSprites);
    mWorldSprites = nullptr;
    mWorldSpritesTotal = 0;
}

void WadThings::Release()
{
    ReleaseWorldSprites();
    delete mThingList;
    free(mThingLookups);
}

// ---- Lookups and things ----------------------------------------------------------------------
void WADFile::BuildThingLookups()
{
    free(mThings.mThingLookups);
    mThings.mThingLookups = static_cast<WAD_ThingLookup*>(calloc(cxThingLookupsTotal, sizeof(WAD_ThingLookup)));
    // A failed allocation gives a total of 0, so the fill loop does nothing and ProcessThingsLump
    // will try to build the table again.
    mThings.mThingLookupsTotal = mThings.mThingLookups ? cxThingLookupsTotal : 0;
    for(int i = 0; i < mThings.mThingLookupsTotal; i++)
        mThings.mThingLookups[i].Set(cxLookupRows[i].type, cxLookupRows[i].sprite, 0);
}

// Takes ownership of the light: it ends up in the array, or is deleted when the array cannot grow.
void WADFile::AppendLight(WorldLight* light)
{
    size_t bytes = sizeof(WorldLight*) * static_cast<size_t>(mLighting.mLightsTotal + 1);
    // The result goes into a separate pointer because a failed realloc leaves the old block valid;
    // the lights already stored are then kept.
    WorldLight** grown = static_cast<WorldLight**>(realloc(mLighting.mLights, bytes));
    if(!grown)
    {
        delete light;
        return;
    }
    mLighting.mLights = grown;
    mLighting.mLights[mLighting.mLightsTotal++] = light;
}

// Turns a binary things lump into the sprite array. Records become sprites in a temporary list,
// the list is copied into one block, and the images are attached last. Floor heights and sector
// light are looked up on the way, so the map's floors and sectors have to be in place before this
// call.
void WADFile::ProcessThingsLump(WAD_Directory_Entry* entry)
{
    if(!entry) return;
    delete mThings.mThingList;
    mThings.mThingList = new AmberLinkedList(true);
    if(mThings.mThingLookupsTotal < 1) BuildThingLookups();

    // An entry without data counts as zero records, which still replaces the old sprites with an
    // empty set.
    int count = entry->data ? entry->size / cxThingRecord : 0;
    for(int i = 0; i < count; i++)
    {
        const uint8_t* p = entry->data + i * cxThingRecord;
        float x = wadbytes::I16(p);
        float y = wadbytes::I16(p + 2);
        float angle = wadbytes::I16(p + 4);
        int type = wadbytes::I16(p + 6);
        if(type == 1)
        {
            // World y is the lump's y negated, and the camera takes the world position with both
            // signs turned. A start at (100, 200) is looked up at (100, -200) and puts the camera
            // at (-100, 200).
            float h = GetHeightAtPoint(x, -y);
            AmberCamera3D* camera = CameraManager::FetchActiveCamera3D();
            if(camera)
            {
                camera->SetPosition(-x, y, h - 48.0f);
                // The lump's angle is measured from a different zero: 90 gives a turn of 0, 0
                // gives 90 and 180 gives -90.
                camera->SetRotation(90.0f, 0.0f, -(angle - 90.0f));
            }
            continue;
        }
        const WAD_ThingLookup* row = nullptr;
        for(int r = 0; r < mThings.mThingLookupsTotal && !row; r++)
            if(mThings.mThingLookups[r].type == type) row = &mThings.mThingLookups[r];
        // A type missing from the lookup table produces no sprite.
        if(!row) continue;
        WAD_WorldSprite* sprite = WAD_WorldSprite::Construct(x, -y, GetHeightAtPoint(x, -y), row->spriteName);
        if(!sprite) continue;
        WAD_FloorPoly* floor = FindReferenceFloor(x, -y);
        // The sprite takes its sector's light, so a level of 128 gives about 0.5. Without a floor
        // or a valid sector index it keeps the brightness from Initialize.
        if(floor && floor->sector >= 0 && floor->sector < mMap.mSectorsTotal)
            sprite->brightness = mMap.mSectors[floor->sector].lightlevel / 255.0f;
        mThings.mThingList->AddElementAsTail("X", sprite, FreeThis);
    }

    mThings.ReleaseWorldSprites();
    int total = mThings.mThingList->GetListSize();
    if(total > 0)
    {
        mThings.mWorldSprites =
            static_cast<WAD_WorldSprite*>(malloc(sizeof(WAD_WorldSprite) * static_cast<size_t>(total)));
        // The structs are copied by value. If malloc failed, the condition ends the loop at once
        // and the total stays 0.
        for(WAD_WorldSprite* sprite = static_cast<WAD_WorldSprite*>(mThings.mThingList->PushIterator());
            sprite && mThings.mWorldSprites; sprite = static_cast<WAD_WorldSprite*>(mThings.mThingList->AutoIterate()))
            mThings.mWorldSprites[mThings.mWorldSpritesTotal++] = *sprite;
    }
    // The list can go now because the array holds its own copies.
    delete mThings.mThingList;
    mThings.mThingList = nullptr;
    // Has to follow the copy, since the image pointers are written into the array's elements.
    LoadThingSprites();
}

// Splits a list of already parsed things into lights and sprites. The list itself stays with the
// caller; only its pure light entries are removed.
void WADFile::HandleUDMFThings(AmberLinkedList* list)
{
    if(!list) return;
    WAD_WorldSprite* thing = static_cast<WAD_WorldSprite*>(list->SetToHeadAndReturn());
    while(thing)
    {
        // This type is only a light: it is read first, then taken off the list, so it never
        // reaches the sprite array.
        if(thing->type == 9825)
        {
            WorldLight* light = new WorldLight();
            light->SetPosition(thing->x, thing->y, thing->z);
            light->SetIntensity(thing->args[0]);
            AppendLight(light);
            list->RemoveRandomPointerEntry();
        }
        else if((thing->type == 34 || thing->type == 57) && thing->args[0] != 0.0f)
        {
            // These types stay visible as sprites and gain a light 10 units above their position,
            // but only when their first argument is not zero.
            WorldLight* light = new WorldLight();
            light->SetPosition(thing->x, thing->y, thing->z + 10.0f);
            light->SetIntensity(thing->args[0]);
            AppendLight(light);
        }
        thing = static_cast<WAD_WorldSprite*>(list->IncrementAndGetRandomPointerEntry());
    }

    mThings.ReleaseWorldSprites();
    // Counted after the light entries were removed, so the block fits exactly what is left to
    // copy.
    int total = list->GetListSize();
    if(total < 1) return;
    mThings.mWorldSprites = static_cast<WAD_WorldSprite*>(malloc(sizeof(WAD_WorldSprite) * static_cast<size_t>(total)));
    if(!mThings.mWorldSprites) return;
    for(WAD_WorldSprite* sprite = static_cast<WAD_WorldSprite*>(list->PushIterator()); sprite;
        sprite = static_cast<WAD_WorldSprite*>(list->AutoIterate()))
        mThings.mWorldSprites[mThings.mWorldSpritesTotal++] = *sprite;
}

// ---- Sprite images ---------------------------------------------------------------------------
uint8_t* WADFile::DecodePicture(const uint8_t* data, int size, int& width, int& height)
{
    // The outputs stay 0 on every failing path and are set only once the whole picture is decoded.
    // On success the caller owns the buffer, four bytes per pixel, and releases it with free.
    int w = 0;
    int h = 0;
    width = 0;
    height = 0;
    // Sizes first, so the buffer exists before the posts are walked.
    if(!WalkPicture(data, size, w, h, [](int, int, uint8_t) {}) && (w <= 0 || h <= 0)) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    uint8_t* pixels =
        reinterpret_cast<uint8_t*>(quilmemoryallocarray(static_cast<size_t>(w) * static_cast<size_t>(h), 4));
    if(!pixels) return nullptr;
    // Posts need not cover a whole column, so each pixel starts as fully transparent white and the
    // gaps between posts stay see-through.
    for(int i = 0; i < w * h; i++)
    {
        pixels[i * 4 + 0] = 255;
        pixels[i * 4 + 1] = 255;
        pixels[i * 4 + 2] = 255;
        pixels[i * 4 + 3] = 0;
    }
    bool whole = WalkPicture(data, size, w, h, [&](int column, int row, uint8_t index) {
        int y = h - row - 1;
        if(y < 0 || y >= h) return;
        const QuillmossColor& colour = mPalette[index];
        uint8_t* out = pixels + (y * w + column) * 4;
        // Palette channels are fractions, scaled to bytes and truncated, so 0.5 becomes 127.
        out[0] = static_cast<uint8_t>(colour.r * 255.0f);
        out[1] = static_cast<uint8_t>(colour.g * 255.0f);
        out[2] = static_cast<uint8_t>(colour.b * 255.0f);
        out[3] = static_cast<uint8_t>(colour.a * 255.0f);
    });
    // The first walk lets a broken picture through if its sizes were readable, so this second
    // result decides; a half-filled image is discarded.
    if(!whole)
    {
        fprintf(stderr, "WADFile: Error, a picture lump's columns point past its end.\n");
        free(pixels);
        return nullptr;
    }
    width = w;
    height = h;
    return pixels;
}

AmberBitmap* WADFile::LoadSprite(WAD_Directory_Entry* entry)
{
    if(!entry) return nullptr;
    int width = 0;
    int height = 0;
    uint8_t* pixels = DecodePicture(entry->data, entry->size, width, height);
    if(!pixels) return nullptr;
    // Nearest filtering keeps the pixels hard-edged, and clamping stops the opposite edge from
    // bleeding in at the border. The flags are set before the bitmap is constructed.
    AmberBitmap::xStaticFlags[ALB_MIN_FILTER] = GL_NEAREST;
    AmberBitmap::xStaticFlags[ALB_MAG_FILTER] = GL_NEAREST;
    AmberBitmap::xStaticFlags[ALB_WRAP_S] = GL_CLAMP_TO_EDGE;
    AmberBitmap::xStaticFlags[ALB_WRAP_T] = GL_CLAMP_TO_EDGE;
    AmberBitmap* image = new AmberBitmap(pixels, width, height);
    if(image->GetWidth() == 0 || image->GetHeight() == 0)
    {
        image->SetSizes(width, height);
        image->SetTrueSizes(width, height);
    }
    free(pixels);
    return image;
}

void WADFile::LoadThingSprites()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    // The catalogue is emptied before loading, so the images are read anew for the current set of
    // sprites.
    library->Purge(cxSpriteCatalogue);
    library->AddPath(cxSpriteCatalogue);

    char path[96];
    for(int i = 0; i < mThings.mWorldSpritesTotal; i++)
    {
        WAD_WorldSprite& sprite = mThings.mWorldSprites[i];
        // Cleared first so that a sprite skipped or failing below holds null, which
        // RenderWorldSprites passes over.
        sprite.image = nullptr;
        if(sprite.spriteName[0] == '-') continue;
        snprintf(path, sizeof(path), "%s%s/00", cxSpriteCatalogue, sprite.spriteName);
        // Sprites sharing a name share one bitmap: the first TRE1 loads lump TRE1A0 and registers
        // it, later ones find the entry.
        if(!library->GetEntry(path))
        {
            char lump[16];
            snprintf(lump, sizeof(lump), "%.4sA0", sprite.spriteName);
            AmberBitmap* image = LoadSprite(FindLumpNonFlat(lump));
            if(image)
            {
                library->AddPath(path);
                // Registering with a delete function leaves the bitmap to the library; the sprite
                // merely points at it.
                library->RegisterPointer(path, image, AmberBitmap::DeleteThis);
            }
            else fprintf(stderr, "WADFile:LoadThingSprites - Error, could not find lump %s.\n", lump);
        }
        sprite.image = library->GetBitmap(path);
        // Reports only an entry of the wrong kind, as a missing lump was already reported above.
        if(!sprite.image && library->GetEntry(path))
            fprintf(stderr, "WADFile:LoadThingSprites - Error, %s is not an image.\n", path);
    }
}

// ---- Drawing ---------------------------------------------------------------------------------
void WADFile::RenderWorldSprites()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_TEXTURE_2D);
    float rx = 0.0f, ry = 0.0f, rz = 0.0f;
    AmberCamera3D* camera = CameraManager::FetchActiveCamera3D();
    if(camera) camera->Get3DRotation(rx, ry, rz);
    // Drawing what the view holds, a sprite whose box lies outside the
    // frustum is left out (it would draw nothing).
    float planes[6][4];
    if(xDrawWhatTheViewHolds) GetViewPlanes(planes);

    for(int i = 0; i < mThings.mWorldSpritesTotal; i++)
    {
        WAD_WorldSprite& sprite = mThings.mWorldSprites[i];
        if(!sprite.image) continue;
        float w = static_cast<float>(sprite.image->GetWidth());
        float h = static_cast<float>(sprite.image->GetHeight());
        if(xDrawWhatTheViewHolds)
        {
            // The quad turns about its vertical axis, so a square as wide as the image covers it
            // at any angle: a width of 64 reaches 32 units each way.
            const float box[6] = {sprite.x - w / 2.0f, sprite.y - w / 2.0f, sprite.z + fminf(0.0f, h),
                                  sprite.x + w / 2.0f, sprite.y + w / 2.0f, sprite.z + fmaxf(0.0f, h)};
            if(!IsBoxInView(planes, box)) continue;
        }
        glTranslatef(sprite.x, sprite.y, sprite.z);
        // Only the camera's turn about z is used, so sprites face the viewer but stay upright when
        // the view tilts.
        glRotatef(rz, 0.0f, 0.0f, -1.0f);
        sprite.image->Bind();
        glColor3f(sprite.brightness, sprite.brightness, sprite.brightness);
        glBegin(GL_QUADS);
        // The top edge takes texture coordinate 1 because DecodePicture puts the picture's top row
        // last in the buffer.
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-w / 2.0f, 0.0f, h);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(w / 2.0f, 0.0f, h);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(w / 2.0f, 0.0f, 0.0f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-w / 2.0f, 0.0f, 0.0f);
        glEnd();
        // The matrix is not pushed, so the turn and the move are undone in reverse order before
        // the next sprite.
        glRotatef(rz, 0.0f, 0.0f, 1.0f);
        glTranslatef(-sprite.x, -sprite.y, -sprite.z);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- Environment geometry --------------------------------------------------------------------
void WADFile::BuildEnvironmentGeometry()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    AmberBitmap* tree = library->GetBitmap("Root/Images/3DSprites/Trees/Tree00");
    AmberBitmap* bush = library->GetBitmap("Root/Images/3DSprites/Bushes/Bush00");
    AmberBitmap* bottle = library->GetBitmap("Root/Images/3DSprites/Brewery/WineBottle");
    // Tree and bush are both required, while a missing bottle is tolerated because
    // CreateEnvironmentPolyAt returns on a null image.
    if(!tree || !bush) return;
    for(int i = 0; i < mThings.mWorldSpritesTotal; i++)
    {
        WAD_WorldSprite& sprite = mThings.mWorldSprites[i];
        if(sprite.type == 43) CreateEnvironmentPolyAt(sprite.x, sprite.y, GetHeightAtPoint(sprite.x, sprite.y), tree);
        else if(sprite.type == 47)
            CreateEnvironmentPolyAt(sprite.x, sprite.y, GetHeightAtPoint(sprite.x, sprite.y) - 12.0f, bush);
        else if(sprite.type == 2014)
            CreateEnvironmentPolyAt(sprite.x, sprite.y, GetHeightAtPoint(sprite.x, sprite.y), bottle);
    }
}

void WADFile::CreateEnvironmentPolyAt(float x, float y, float z, AmberBitmap* image)
{
    if(!image || !mWorld.mWorldPolygonList) return;
    float w = static_cast<float>(image->GetWidth());
    float h = static_cast<float>(image->GetHeight());
    // A random whole-degree starting angle, converted to radians, keeps neighbouring plants from
    // all lining up.
    float a = static_cast<float>(rand() % 360) * 0.017453f;
    // Each quad is a quarter turn on from the last, so the four form two crossed planes. Quads 0
    // and 2 lie in the same plane with their ends swapped, facing opposite ways, as do 1 and 3.
    for(int i = 0; i < 4; i++)
    {
        SetMemoryData(__FILE__, __LINE__);
        WorldPolygon* polygon = reinterpret_cast<WorldPolygon*>(quilmemoryalloc(sizeof(WorldPolygon)));
        if(!polygon) return;
        if(mWorld.mPlaceholderLightmap) polygon->InitializeSharing(mWorld.mPlaceholderLightmap);
        else polygon->Initialize();
        polygon->rTexture = image;
        polygon->Allocate(4);
        // Half the width along the quad's direction: at angle 0 and width 64, c is 32 and s is 0,
        // so the quad runs from x - 32 to x + 32.
        float c = cosf(a) * w / 2.0f;
        float s = sinf(a) * w / 2.0f;
        polygon->SetPoint(0, x - c, y - s, z + h);
        polygon->SetPoint(1, x + c, y + s, z + h);
        polygon->SetPoint(2, x + c, y + s, z);
        polygon->SetPoint(3, x - c, y - s, z);
        polygon->SetTexCoord(0, 0.0f, 1.0f);
        polygon->SetTexCoord(1, 1.0f, 1.0f);
        polygon->SetTexCoord(2, 1.0f, 0.0f);
        polygon->SetTexCoord(3, 0.0f, 0.0f);
        mWorld.mWorldPolygonList->AddElementAsTail("X", polygon, WorldPolygon::DeleteThis);
        a += 1.57077f;
    }
}
