// The geometry cache: the finished world polygons of a level with their
// textures and lightmaps, written after a bake and read in its place. The
// reader checks the whole file before it touches the level, so a bad cache
// leaves the level as it was and its geometry is built from the map.
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/Skybox.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{
// Largest cache file read, and largest atlas built (bytes).
constexpr int64_t cxMaxCacheBytes = 512LL * 1024 * 1024;
constexpr int64_t cxMaxAtlasBytes = 256LL * 1024 * 1024;
// What the cache writer gathers before passing it to the file.
constexpr uint32_t cxWriteBlock = 64 * 1024;

// ---- Reading a cache file ----
// The file opens with "AGD", a zero and a byte of flags naming the sections
// that follow, in this order: polygons ("POLY" and a 32-bit count), textures
// ("TEXS" and a 16-bit count, then each image's 16-bit width and height and
// its RGBA pixels) and lightmaps ("LGHT", then one image per polygon record).
constexpr int64_t cxCacheHeaderBytes = 5;
constexpr int cxCacheHasPolygons = 0x01;
constexpr int cxCacheHasTextures = 0x02;
constexpr int cxCacheHasLightmaps = 0x04;
constexpr int64_t cxSectionTagBytes = 4;
constexpr int64_t cxPolygonSectionBytes = cxSectionTagBytes + 4;
constexpr int64_t cxTextureSectionBytes = cxSectionTagBytes + 2;
// Each polygon record takes at least this many bytes.
constexpr int64_t cxLeastPolygonRecordBytes = 3;
// An image's width and height fields, and the bytes of one of its pixels.
constexpr int64_t cxImageSizeBytes = 4;
constexpr int64_t cxImagePixelBytes = 4;

struct CacheTexture
{
    int width;
    int height;
    const uint8_t* pixels; // inside the file's bytes
};

// Truncates toward zero; values no texture could use give 0.
float Truncated(float value)
{
    if(!(value > -1.0e9f && value < 1.0e9f)) return 0.0f;
    return static_cast<float>(static_cast<int64_t>(value));
}

void SetUploadFlags(int filter, int wrap)
{
    AmberBitmap::xStaticFlags[ALB_MIN_FILTER] = filter;
    AmberBitmap::xStaticFlags[ALB_MAG_FILTER] = filter;
    AmberBitmap::xStaticFlags[ALB_WRAP_S] = wrap;
    AmberBitmap::xStaticFlags[ALB_WRAP_T] = wrap;
}

// Where the reader stands in a cache file.
struct CacheCursor
{
    const uint8_t* data;
    int64_t size;
    int64_t at = 0;
    bool Remains(int64_t n) const { return n >= 0 && size - at >= n; }
};

// What a checked cache file holds, until it replaces the level's data.
struct CacheContents
{
    AmberLinkedList* polygons = nullptr;
    AmberBitmap* placeholder = nullptr;
    CacheTexture* textures = nullptr;
    int texturesTotal = 0;
    // The polygon records the file holds, kept or not.
    int polygonRecords = 0;
    void Discard()
    {
        delete polygons;
        delete placeholder;
        free(textures);
    }
};

// The read textures' sizes and pixels, handed to the texture atlas.
struct AtlasSources
{
    int* widths = nullptr;
    int* heights = nullptr;
    uint8_t** pixels = nullptr;
    ~AtlasSources()
    {
        free(widths);
        free(heights);
        free(pixels);
    }
};

// The tag at the cursor, or blanks when the file ends first.
const uint8_t* TagAt(const CacheCursor& file)
{
    return file.Remains(cxSectionTagBytes) ? file.data + file.at : reinterpret_cast<const uint8_t*>("    ");
}

bool ReadCacheHeader(CacheCursor& file, int& flags)
{
    DebugManager::Print("Checking header.\n");
    const uint8_t* data = file.data;
    if(!file.Remains(cxCacheHeaderBytes) || memcmp(data, "AGD", 3) != 0 || data[3] != 0)
    {
        char h[4] = {0, 0, 0, 0};
        for(int i = 0; i < 4 && i < file.size; i++) h[i] = static_cast<char>(data[i]);
        DebugManager::Print("Finished load, file was of erroneous type. Header: %c%c%c%c.\n", h[0], h[1], h[2], h[3]);
        return false;
    }
    DebugManager::Print("Successfully read header %c%c%c%c.\n", data[0], data[1], data[2], data[3]);
    flags = data[4];
    file.at = cxCacheHeaderBytes;
    DebugManager::Print("Expected data flag: %i\n", flags);
    return true;
}

// Polygons that cannot be drawn are dropped as they are read.
bool ReadCachePolygons(CacheCursor& file, CacheContents& contents)
{
    DebugManager::Print("Reading polygons.\n");
    if(!file.Remains(cxPolygonSectionBytes) || memcmp(file.data + file.at, "POLY", 4) != 0)
    {
        const uint8_t* h = TagAt(file);
        DebugManager::Print("Finished load, polygon header was erroneous. Header: %c%c%c%c.\n", h[0], h[1], h[2], h[3]);
        return false;
    }
    int32_t count = wadbytes::I32(file.data + file.at + cxSectionTagBytes);
    file.at += cxPolygonSectionBytes;
    contents.polygonRecords = count;
    bool ok = true;
    if(count < 0 || count > (file.size - file.at) / cxLeastPolygonRecordBytes)
    {
        DebugManager::Print("WADFile:LoadFromFile - Error, polygon count %i does not fit the file.\n", count);
        ok = false;
    }
    for(int32_t i = 0; ok && i < count; i++)
    {
        WorldPolygon* polygon = static_cast<WorldPolygon*>(malloc(sizeof(WorldPolygon)));
        if(!polygon)
        {
            ok = false;
            break;
        }
        polygon->InitializeSharing(contents.placeholder);
        if(!polygon->ReadFromFile(file.data, file.size, file.at))
        {
            DebugManager::Print("WADFile:LoadFromFile - Error, polygon %i runs past the end of the file.\n", i);
            WorldPolygon::DeleteThis(polygon);
            ok = false;
            break;
        }
        polygon->Compress();
        if(polygon->textureSlot == -2 || polygon->pointsTotal < 3) WorldPolygon::DeleteThis(polygon);
        else contents.polygons->AddElementAsTail("X", polygon, WorldPolygon::DeleteThis);
    }
    if(ok) DebugManager::Print("Finished reading polygons. Got %i polygons.\n", contents.polygons->GetListSize());
    return ok;
}

// The textures' pixels stay inside the file's bytes.
bool ReadCacheTextures(CacheCursor& file, CacheContents& contents)
{
    DebugManager::Print("Reading textures.\n");
    if(!file.Remains(cxTextureSectionBytes) || memcmp(file.data + file.at, "TEXS", 4) != 0)
    {
        const uint8_t* h = TagAt(file);
        DebugManager::Print("Finished load, texture header was erroneous. Header: %c%c%c%c.\n", h[0], h[1], h[2], h[3]);
        return false;
    }
    int count = wadbytes::I16(file.data + file.at + cxSectionTagBytes);
    file.at += cxTextureSectionBytes;
    if(count < 0 || count > (file.size - file.at) / cxImageSizeBytes)
    {
        DebugManager::Print("WADFile:LoadFromFile - Error, texture count %i does not fit the file.\n", count);
        return false;
    }
    if(count > 0)
    {
        contents.textures = static_cast<CacheTexture*>(calloc(static_cast<size_t>(count), sizeof(CacheTexture)));
        if(!contents.textures) return false;
    }
    for(int i = 0; i < count; i++)
    {
        if(!file.Remains(cxImageSizeBytes))
        {
            DebugManager::Print("WADFile:LoadFromFile - Error, texture %i runs past the end of the file.\n", i);
            return false;
        }
        int width = wadbytes::I16(file.data + file.at);
        int height = wadbytes::I16(file.data + file.at + 2);
        int64_t bytes = static_cast<int64_t>(width) * height * cxImagePixelBytes;
        file.at += cxImageSizeBytes;
        if(width < 0 || height < 0 || !file.Remains(bytes))
        {
            DebugManager::Print("WADFile:LoadFromFile - Error, texture %i (%i x %i) does not fit the file.\n", i, width,
                                height);
            return false;
        }
        contents.textures[i].width = width;
        contents.textures[i].height = height;
        contents.textures[i].pixels = file.data + file.at;
        file.at += bytes;
        contents.texturesTotal++;
    }
    return true;
}

// The baked lightmaps are not used, but a cache that promises them must hold them.
bool SkipCacheLightmaps(CacheCursor& file, int polygonRecords)
{
    if(!file.Remains(cxSectionTagBytes) || memcmp(file.data + file.at, "LGHT", 4) != 0)
    {
        DebugManager::Print("WADFile:LoadFromFile - Error, lightmap header was erroneous.\n");
        return false;
    }
    file.at += cxSectionTagBytes;
    for(int i = 0; i < polygonRecords; i++)
    {
        bool fits = false;
        if(file.Remains(cxImageSizeBytes))
        {
            int width = wadbytes::I16(file.data + file.at), height = wadbytes::I16(file.data + file.at + 2);
            int64_t bytes = (width > 0 && height > 0) ? static_cast<int64_t>(width) * height * cxImagePixelBytes : 0;
            fits = width >= 0 && height >= 0 && file.Remains(cxImageSizeBytes + bytes);
            if(fits) file.at += cxImageSizeBytes + bytes;
        }
        if(!fits)
        {
            DebugManager::Print("WADFile:LoadFromFile - Error, lightmap %i does not fit the file.\n", i);
            return false;
        }
    }
    return true;
}

// ---- Replacing the level's data with a read cache ----
// Makes the level's images from the read textures; true when they are to
// go to an atlas, whose sources are then filled.
bool UploadCacheTextures(const CacheContents& contents, WadCache& cache, AtlasSources& sources)
{
    int total = contents.texturesTotal;
    SetUploadFlags(GL_LINEAR, GL_REPEAT);
    cache.mOwnsCompressedTextures = 1;
    bool atlas = !WADFile::xDisallowTextureAtlas && total > 0;
    if(atlas)
    {
        sources.widths = static_cast<int*>(calloc(static_cast<size_t>(total), sizeof(int)));
        sources.heights = static_cast<int*>(calloc(static_cast<size_t>(total), sizeof(int)));
        sources.pixels = static_cast<uint8_t**>(calloc(static_cast<size_t>(total), sizeof(uint8_t*)));
        if(!sources.widths || !sources.heights || !sources.pixels) atlas = false;
    }
    for(int i = 0; i < total; i++)
    {
        const CacheTexture& texture = contents.textures[i];
        AmberBitmap* image = new AmberBitmap(texture.pixels, texture.width, texture.height);
        cache.mCompressedTextureList->AddElementAsTail("X", image, AmberBitmap::DeleteThis);
        if(atlas)
        {
            sources.widths[i] = texture.width;
            sources.heights[i] = texture.height;
            sources.pixels[i] = const_cast<uint8_t*>(texture.pixels); // borrowed, read only
        }
    }
    DebugManager::Print("Read %i textures and added them to compression table.\n", total);
    AmberBitmap::RestoreDefaultTextureFlags();
    DebugManager::Print("Finished reading texture data. Got %i textures.\n", total);
    return atlas;
}

// A slot must name a texture of the list; any other is treated as none.
void CheckTextureSlots(AmberLinkedList* polygons, int texturesTotal)
{
    int index = 0;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(polygons->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(polygons->AutoIterate()), index++)
    {
        if(polygon->textureSlot < 0 || polygon->textureSlot >= texturesTotal)
        {
            if(polygon->textureSlot != -1)
                DebugManager::ForcePrint("WADFile:LoadFromFile - Error, polygon %i had a NULL texture in slot %i.\n",
                                         index, polygon->textureSlot);
            polygon->textureSlot = -1;
        }
    }
}

// Each polygon draws the texture of its slot itself.
void PointAtOwnTextures(AmberLinkedList* polygons, AmberLinkedList* textures)
{
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(polygons->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(polygons->AutoIterate()))
        polygon->rTexture = static_cast<AmberBitmap*>(textures->GetElementBySlot(polygon->textureSlot));
}
}

AmberLinkedList* WadCache::NewTextureList() { return new AmberLinkedList(false); }

void WadCache::Release()
{
    if(mCompressedTextureList && mOwnsCompressedTextures)
    {
        for(AmberBitmap* image = static_cast<AmberBitmap*>(mCompressedTextureList->PushIterator()); image;
            image = static_cast<AmberBitmap*>(mCompressedTextureList->AutoIterate()))
            delete image;
    }
    delete mCompressedTextureList;
    free(mAtlasPositions);
    delete mTextureAtlas;
    delete mLightmapAtlas;
}

void WadCache::TextureSlots::Build(AmberLinkedList* list)
{
    *this = TextureSlots{};
    if(!list) return;
    rList = list;
    mSize = list->GetListSize();
    rHead = list->GetHead();
    rTail = list->GetTail();
    int slot = 0;
    for(void* image = list->PushIterator(); image; image = list->AutoIterate(), slot++) mSlots.emplace(image, slot);
}

bool WadCache::TextureSlots::Indexes(AmberLinkedList* list) const
{
    return list && list == rList && list->GetListSize() == mSize && list->GetHead() == rHead &&
           list->GetTail() == rTail;
}

void WADFile::BuildCompressedTextureTable()
{
    if(!mCache.mCompressedTextureList) mCache.mCompressedTextureList = new AmberLinkedList(false);
    // A table read from a cache owns its images and the polygons point at
    // them; it is kept as read rather than rebuilt under them.
    if(!mCache.mOwnsCompressedTextures)
    {
        mCache.mCompressedTextureList->ClearList();
        std::unordered_set<const AmberBitmap*> listed;
        if(mWorld.mWorldPolygonList)
        {
            for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
                polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
            {
                if(!polygon->rTexture || !listed.insert(polygon->rTexture).second) continue;
                mCache.mCompressedTextureList->AddElementAsTail("X", polygon->rTexture);
            }
        }
    }
    mCache.mTextureSlots.Build(mCache.mCompressedTextureList);
    DebugManager::ForcePrint("WADFile:BuildCompressedTextureTable - %i unique textures on the list.\n",
                             mCache.mCompressedTextureList->GetListSize());
}

void WADFile::SaveToFile(const char* path)
{
    if(!path) return;
    if(!mWorld.mWorldPolygonList) SubdividePolygons();
    if(!mWorld.mWorldPolygonList) return;
    BuildCompressedTextureTable();

    // Each part is written into a small buffer and passed on to the file as
    // it is made (through a temporary file renamed to the target at the
    // end), so the whole file is never held in memory. The cache stands for
    // what the map builds: a level whose cache is missing or unreadable (the
    // reader checks every count and length) keeps the geometry built from
    // the map, and the cache is written again. So the write does not wait
    // for the disk.
    SafeFileWrite out(path, SafeFileWrite::Keep::Rebuildable);
    AmberAutoBuffer buffer;
    auto put = [&](const void* data, size_t length) {
        if(data && length > 0 && out.IsOpen()) out.Put(data, length);
    };
    // What the buffer holds goes to the file once it holds a block's worth
    // (at every call when asked for all).
    auto moveAtLeast = [&](uint32_t least) {
        const uint8_t* data = buffer.GetRawData();
        if(!data || buffer.GetCursor() < least || buffer.GetCursor() == 0) return;
        put(data, buffer.GetCursor());
        // Back to the start without clearing what was sent: what follows
        // writes over it, and nothing reads past the cursor.
        buffer.Seek(-static_cast<int>(buffer.GetCursor()));
    };
    auto move = [&]() { moveAtLeast(0); };
    auto moveSome = [&]() { moveAtLeast(cxWriteBlock); };
    buffer.AppendStringWithoutNull("AGD");
    buffer.AppendUInt8(0);
    buffer.AppendUInt8(7);
    buffer.AppendStringWithoutNull("POLY");
    buffer.AppendInt32(mWorld.mWorldPolygonList->GetListSize());
    move();
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
    {
        polygon->WriteToBuffer(this, &buffer, false);
        moveSome();
    }
    move();

    buffer.AppendStringWithoutNull("TEXS");
    buffer.AppendInt16(static_cast<short>(mCache.mCompressedTextureList->GetListSize()));
    move();
    for(AmberBitmap* image = static_cast<AmberBitmap*>(mCache.mCompressedTextureList->PushIterator()); image;
        image = static_cast<AmberBitmap*>(mCache.mCompressedTextureList->AutoIterate()))
    {
        int width = 0, height = 0;
        uint8_t* pixels = image->ReadBackPixels(width, height);
        buffer.AppendInt16(static_cast<short>(width));
        buffer.AppendInt16(static_cast<short>(height));
        move();
        if(pixels) put(pixels, static_cast<size_t>(width) * height * 4);
        free(pixels);
    }

    buffer.AppendStringWithoutNull("LGHT");
    move();
    // A shared placeholder is read back once for all the polygons showing it.
    const AmberBitmap* shared = nullptr;
    uint8_t* sharedPixels = nullptr;
    int sharedWidth = 0, sharedHeight = 0;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
    {
        if(!polygon->sharesLightmap || !polygon->lightmap)
        {
            polygon->WriteLightmapToBuffer(&buffer);
            moveSome();
            continue;
        }
        if(polygon->lightmap != shared)
        {
            free(sharedPixels);
            shared = polygon->lightmap;
            sharedPixels = shared->ReadBackPixels(sharedWidth, sharedHeight);
        }
        buffer.AppendInt16(static_cast<short>(sharedWidth));
        buffer.AppendInt16(static_cast<short>(sharedHeight));
        if(sharedPixels) buffer.AppendVoidData(sharedPixels, static_cast<unsigned>(sharedWidth * sharedHeight * 4));
        moveSome();
    }
    move();
    free(sharedPixels);

    if(!out.Commit()) DebugManager::ForcePrint("WADFile:SaveToFile - Error, could not write %s.\n", path);
}

void WADFile::LoadFromFile(const char* path)
{
    // What a write killed before its rename left beside the file goes.
    SafeFileWrite::RemoveEndedRunsTemporaries(path);
    if(!path) return;
    DebugManager::PushPrint(false, "WADFile:LoadFromFile - Starting load from %s.\n", path);
    FILE* file = fopen(path, "rb");
    if(!file)
    {
        DebugManager::PopPrint("Finished load, file was not found.\n");
        return;
    }
    uint8_t* data = nullptr;
    int64_t size = -1;
    if(fseek(file, 0, SEEK_END) == 0)
    {
        long length = ftell(file);
        if(length >= 0 && length <= cxMaxCacheBytes && fseek(file, 0, SEEK_SET) == 0)
        {
            data = static_cast<uint8_t*>(malloc(length > 0 ? static_cast<size_t>(length) : 1));
            if(data && fread(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length)) size = length;
        }
    }
    fclose(file);
    bool loaded = size >= 0 && LoadFromMemory(data, size);
    free(data);
    if(loaded)
    {
        DebugManager::PopPrint("Load completed.\n");
        return;
    }
    DebugManager::ForcePrint("WADFile:LoadFromFile - Error, the cache %s was refused; building the geometry.\n", path);
    DebugManager::PopPrint("Finished load, cache refused.\n");
    bool hasGeometry = mFloors.mFloorPolysTotal > 0 || mWalls.mWallPolysTotal > 0 || mWorld.mWorldPolygonList;
    if(mDirectory.mIsReady && mDirectory.mIsLevelActive && hasGeometry)
    {
        BuildLighting();
        BuildHeightLookups();
    }
}

bool WADFile::LoadFromMemory(const uint8_t* data, int64_t size)
{
    if(!data || size < 0) size = 0;
    CacheCursor file{data, size};

    // Everything is checked before the level is touched.
    int flags = 0;
    if(!ReadCacheHeader(file, flags)) return false;
    CacheContents contents;
    contents.polygons = new AmberLinkedList(true);
    // The placeholder lightmap the read polygons share; the level takes it with them.
    contents.placeholder = WorldPolygon::NewPlaceholderLightmap();
    bool ok = true;
    if(flags & cxCacheHasPolygons) ok = ReadCachePolygons(file, contents);
    if(ok && (flags & cxCacheHasTextures)) ok = ReadCacheTextures(file, contents);
    if(ok && (flags & cxCacheHasLightmaps)) ok = SkipCacheLightmaps(file, contents.polygonRecords);
    if(!ok || !(flags & cxCacheHasPolygons))
    {
        if(ok) DebugManager::Print("WADFile:LoadFromFile - Error, the file holds no polygons.\n");
        contents.Discard();
        return false;
    }

    // The file is sound: replace the level's data.
    AdoptCachePolygons(contents.polygons, contents.placeholder);
    AtlasSources sources;
    bool atlas = UploadCacheTextures(contents, mCache, sources);
    CheckTextureSlots(mWorld.mWorldPolygonList, contents.texturesTotal);
    BindCacheTextures(atlas, sources.widths, sources.heights, sources.pixels);
    free(contents.textures);

    DebugManager::Print("Cleaning up.\n");
    mDirectory.mIsReady = 1;
    mDirectory.mIsLevelActive = 1;
    BuildHeightLookups();
    return true;
}

void WADFile::AdoptCachePolygons(AmberLinkedList* polygons, AmberBitmap* placeholder)
{
    Skybox* skybox = LiberateSkybox();
    DebugManager::Print("Clearing previous data.\n");
    Clear(false);
    ReceiveSkybox(skybox);
    mWorld.mWorldPolygonList = polygons;
    mWorld.mPlaceholderLightmap = placeholder;
}

void WADFile::BindCacheTextures(bool atlas, int* widths, int* heights, uint8_t** pixels)
{
    if(!atlas)
    {
        DebugManager::Print("Crossloading texture references.\n");
        PointAtOwnTextures(mWorld.mWorldPolygonList, mCache.mCompressedTextureList);
        // The stored lightmaps are not read back: without the shared grey
        // lightmap the polygons would keep their unbaked placeholders (with
        // alpha 0) and draw nothing.
        if(xRenderLightmaps) BuildLightmapAtlas(true);
        return;
    }
    if(xRenderTextures)
    {
        DebugManager::Print("Assembling texture atlas.\n");
        BuildTextureAtlas(widths, heights, pixels);
        DebugManager::Print("Completed.\n");
    }
    if(xRenderLightmaps)
    {
        DebugManager::Print("Assembling lightmap atlas.\n");
        BuildLightmapAtlas(true);
        DebugManager::Print("Completed.\n");
    }
    DebugManager::Print("Cleaning up.\n");
    // Without an atlas the polygons draw their own textures.
    if(!mCache.mTextureAtlas) PointAtOwnTextures(mWorld.mWorldPolygonList, mCache.mCompressedTextureList);
}

void WADFile::BuildTextureAtlas(int* widths, int* heights, uint8_t** pixels)
{
    int total = mCache.mCompressedTextureList ? mCache.mCompressedTextureList->GetListSize() : 0;
    if(!widths || !heights || !pixels || total < 1) return;
    int limit = AmberBitmap::xMaxTextureSize;
    free(mCache.mAtlasPositions);
    mCache.mAtlasPositions = static_cast<Point3DPack*>(calloc(static_cast<size_t>(total), sizeof(Point3DPack)));
    if(!mCache.mAtlasPositions) return;

    int64_t x = 0, top = 0, shelf = 0, atlasWidth = 0;
    for(int i = 0; i < total; i++)
    {
        int w = widths[i], h = heights[i];
        int64_t px = x, py = top;
        x += w;
        if(x > limit && px > 0)
        {
            px = 0;
            top += shelf;
            py = top;
            shelf = h;
            x = w;
            atlasWidth = limit;
        }
        else if(h > shelf) shelf = h;
        mCache.mAtlasPositions[i].Set(static_cast<float>(px), static_cast<float>(py), 0.0f);
    }
    int64_t atlasHeight = top + shelf;
    if(atlasWidth == 0) atlasWidth = x;
    if(atlasWidth > limit) atlasWidth = limit; // a single texture wider than the limit is cut at it
    if(atlasWidth < 1 || atlasHeight < 1) return;
    if(atlasHeight > limit || atlasWidth * atlasHeight * 4 > cxMaxAtlasBytes)
    {
        DebugManager::ForcePrint(
            "WADFile:BuildTextureAtlas - Error, the textures need a %lli x %lli atlas; drawing without one.\n",
            static_cast<long long>(atlasWidth), static_cast<long long>(atlasHeight));
        free(mCache.mAtlasPositions);
        mCache.mAtlasPositions = nullptr;
        return;
    }
    int W = static_cast<int>(atlasWidth), H = static_cast<int>(atlasHeight);
    uint8_t* atlas = static_cast<uint8_t*>(calloc(static_cast<size_t>(W) * static_cast<size_t>(H), 4));
    if(!atlas) return;
    for(int i = 0; i < total; i++)
    {
        if(!pixels[i]) continue;
        int px = static_cast<int>(mCache.mAtlasPositions[i].mX), py = static_cast<int>(mCache.mAtlasPositions[i].mY);
        for(int r = 0; r < heights[i]; r++)
        {
            if(py + r >= H) break;
            for(int c = 0; c < widths[i]; c++)
            {
                if(px + c >= W) break;
                const uint8_t* from = pixels[i] + (static_cast<size_t>(r) * widths[i] + c) * 4;
                uint8_t* to = atlas + (static_cast<size_t>(py + r) * W + (px + c)) * 4;
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = from[3] > 191 ? 255 : 0;
            }
        }
    }
    SetUploadFlags(GL_NEAREST, GL_CLAMP_TO_EDGE);
    delete mCache.mTextureAtlas;
    mCache.mTextureAtlas = new AmberBitmap(atlas, W, H);
    free(atlas);

    if(mWorld.mWorldPolygonList)
    {
        for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
            polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
        {
            int slot = polygon->textureSlot;
            if(slot < 0 || slot >= total) continue;
            float px = mCache.mAtlasPositions[slot].mX, py = mCache.mAtlasPositions[slot].mY;
            for(int k = 0; k < polygon->pointsTotal; k++)
            {
                float u = polygon->texCoords[k].mX, v = polygon->texCoords[k].mY;
                polygon->texCoords[k].mX = (px + Truncated(u * widths[slot])) / W;
                polygon->texCoords[k].mY = (py + Truncated(v * heights[slot])) / H;
            }
            polygon->rTexture = mCache.mTextureAtlas;
        }
    }
    AmberBitmap::RestoreDefaultTextureFlags();
}

void WADFile::BuildLightmapAtlas(bool)
{
    static const uint8_t cxGrey[4] = {192, 192, 192, 255};
    SetUploadFlags(GL_NEAREST, GL_REPEAT);
    delete mCache.mLightmapAtlas;
    mCache.mLightmapAtlas = new AmberBitmap(cxGrey, 1, 1);
    AmberBitmap::RestoreDefaultTextureFlags();
    if(!mWorld.mWorldPolygonList) return;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
        for(int k = 0; k < polygon->pointsTotal; k++) polygon->lightmapCoords[k].Set(0.5f, 0.5f, 0.0f);
}
