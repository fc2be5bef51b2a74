// Image and palette lumps: reading, checking and turning them into bitmaps and
// palettes.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Bitmap/ImageLimits.h"
#include "CoreClasses/Files/PrintableText.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/Palette/AmberPalette.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"
#include "Managers/System/DebugManager.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Bytes taken by the type field in front of a lump's payload. ReadPayload cuts them off, so the
// parsers below count their positions from the first byte behind it.
constexpr uint32_t kTypeFieldSize = 10;
// Longest palette name accepted, without its terminator. The refusal text in ParsePaletteLump
// spells the number out, so the two must change together.
constexpr int kMaxPaletteName = 63;

// A bounded little-endian reader over one payload.
struct Cursor
{
    // Not owned. The read methods check nothing themselves: call Has for the bytes first, which
    // also keeps mPos at or below mLength. Past that, Remaining would wrap round to a huge count.
    const uint8_t* mData;
    uint32_t mLength;
    uint32_t mPos;

    uint32_t Remaining() const { return mLength - mPos; }
    // Takes 64 bits so that a count from the lump times its record size can be passed in without
    // wrapping to a small number first.
    bool Has(uint64_t bytes) const { return bytes <= Remaining(); }
    uint8_t U8() { return mData[mPos++]; }
    int32_t I32()
    {
        // Put together byte by byte, so the value needs no alignment and does not depend on the
        // host's byte order. The bytes 2C 01 00 00 give 300.
        uint32_t v = static_cast<uint32_t>(mData[mPos]) | (static_cast<uint32_t>(mData[mPos + 1]) << 8) |
                     (static_cast<uint32_t>(mData[mPos + 2]) << 16) | (static_cast<uint32_t>(mData[mPos + 3]) << 24);
        mPos += 4;
        return static_cast<int32_t>(v);
    }
    int16_t I16()
    {
        // Goes through the unsigned type so that the sign comes out of the last cast: the bytes FE
        // FF make 0xFFFE, which is returned as -2.
        auto v = static_cast<uint16_t>(mData[mPos] | (mData[mPos + 1] << 8));
        mPos += 2;
        return static_cast<int16_t>(v);
    }
};

// The lump as the refusal lines name it: its name, and the archive's path
// when the reader knows it.
std::string Shown(const char* name, const char* archive = nullptr)
{
    std::string shown = name ? PrintableText(name) : std::string("(unnamed)");
    if(archive) shown += std::string(" of ") + archive;
    return shown;
}

QuillmossColor ReadColour(Cursor& c)
{
    // Three separate statements fix the order of the reads. As arguments of one call they could be
    // evaluated in any order and swap the channels.
    uint8_t r = c.U8();
    uint8_t g = c.U8();
    uint8_t b = c.U8();
    return QuillmossColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}
}

const uint8_t* AmberLumpManager::ReadPayload(const char* name, const char* type, uint32_t& length, ReadBuffer& scratch)
{
    // Set before the first exit, so a null result comes with a length of 0.
    length = 0;
    // The seek checks that the lump exists and has the wanted type, but answers only yes or no.
    // The slot is therefore looked up again below.
    if(!StandardSeek(name, type)) return nullptr;
    int slot = BinaryGetLookup(name, 0, static_cast<int>(mArchive.mLumpsTotal) - 1);
    // A lump shorter than its type field would make the subtraction below wrap: a size of 6 would
    // give a length of 4294967292.
    if(slot < 0 || mArchive.mLumps[slot].mSize < kTypeFieldSize) return nullptr;
    const RootLump& lump = mArchive.mLumps[slot];
    // The reader ends behind the lump, as if its bytes had been read through it.
    mArchive.mFile->Seek(static_cast<int>(lump.mOffset + lump.mSize));
    uint32_t size = 0;
    const uint8_t* bytes = ReadLump(slot, size, scratch);
    if(!bytes) return nullptr;
    length = size - kTypeFieldSize;
    return bytes + kTypeFieldSize;
}

// ---- Images ----------------------------------------------------------------------------
AmberBitmapPrecache* AmberLumpManager::ParseImageLump(const uint8_t* payload, uint32_t length, const char* name,
                                                      bool borrow, const char* archive)
{
    static const uint8_t kNothing = 0;
    // A null payload is read as an empty one, so it ends in the "is empty" refusal instead of
    // being dereferenced.
    if(!payload) payload = &kNothing, length = 0;
    Cursor c{payload, length, 0};
    if(!c.Has(1))
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, image lump %s is empty\n", Shown(name, archive).c_str());
        return nullptr;
    }
    const uint8_t kind = c.U8();
    if(kind == ALB_KIND_ERROR)
    {
        DebugManager::ForcePrint("Compression error in %s\n", Shown(name, archive).c_str());
        // This kind gives a record with nothing but its kind filled in here, not null. Callers
        // that test only for null carry on with it, and the bytes behind the kind are not looked
        // at.
        AmberBitmapPrecache* precache = AmberBitmapPrecache::Create();
        if(precache) precache->mKind = kind;
        return precache;
    }

    // The header is checked whole before anything is allocated for the image.
    auto refuse = [&](const char* why) -> AmberBitmapPrecache* {
        // For exits that hold no record yet. Once precache exists, refuseHeld has to be used
        // instead, or the record leaks.
        DebugManager::ForcePrint("AmberLumpManager:  Error, image lump %s %s\n", Shown(name, archive).c_str(), why);
        return nullptr;
    };
    // Seven 32-bit fields, 28 bytes: true width, true height, x offset, y offset, width, height
    // and pixel data length. A lump with 64 bytes of pixels and two hitboxes has a payload of 1 +
    // 28 + 64 + 1 + 16 = 110 bytes.
    if(!c.Has(7 * 4)) return refuse("is cut short in its header");
    int32_t header[7];
    for(int32_t& field : header) field = c.I32();
    const int32_t dataLen = header[6];
    // The sign is tested before the cast, which would turn -1 into 4294967295. The cursor already
    // stands behind the header, so the length is held against what is really left.
    if(dataLen < 0 || !c.Has(static_cast<uint32_t>(dataLen))) return refuse("claims more pixel data than it holds");
    // The stored size must be one its data can describe (unknown kinds are
    // kept; they upload nothing).
    const std::string refused = imagelimits::WhyRefused(kind, header[4], header[5], dataLen);
    if(!refused.empty()) return refuse(refused.c_str());

    AmberBitmapPrecache* precache = AmberBitmapPrecache::Create();
    if(!precache) return nullptr;
    precache->mKind = kind;
    precache->mTrueWidth = header[0];
    precache->mTrueHeight = header[1];
    precache->mXOffset = header[2];
    precache->mYOffset = header[3];
    precache->mWidth = header[4];
    precache->mHeight = header[5];
    precache->mDataLen = dataLen;
    // Refusal for every step after the record was made: it frees the record with whatever it holds
    // by then.
    auto refuseHeld = [&](const char* why) -> AmberBitmapPrecache* {
        AmberBitmapPrecache::FreePrecache(precache);
        return refuse(why);
    };

    if(precache->mDataLen > 0 && borrow)
    {
        // The cast is only there to fit the field's type. These bytes belong to the payload,
        // possibly to the archive's own block in memory, so they must be neither written nor freed
        // through the record; mBorrowsData marks that.
        precache->mData = const_cast<uint8_t*>(c.mData + c.mPos);
        precache->mBorrowsData = 1;
        c.mPos += static_cast<uint32_t>(precache->mDataLen);
    }
    else if(precache->mDataLen > 0)
    {
        // Has to come from malloc, because GetPaddedTileImage gives this block back with free when
        // it swaps the pixels.
        precache->mData = static_cast<uint8_t*>(malloc(static_cast<size_t>(precache->mDataLen)));
        if(!precache->mData) return refuseHeld("could not be given memory");
        memcpy(precache->mData, c.mData + c.mPos, static_cast<size_t>(precache->mDataLen));
        c.mPos += static_cast<uint32_t>(precache->mDataLen);
    }

    // The count byte is required even for an image without hitboxes.
    if(!c.Has(1)) return refuseHeld("has no hitbox count");
    uint8_t hitboxes = c.U8();
    // A hitbox is four 16-bit values, 8 bytes. Checking them all here lets the loop below read
    // without further tests.
    if(!c.Has(static_cast<uint64_t>(hitboxes) * 8)) return refuseHeld("claims more hitboxes than it holds");
    precache->mHitboxesTotal = hitboxes;
    if(hitboxes > 0)
    {
        precache->mHitboxes = static_cast<AmHitbox*>(calloc(hitboxes, sizeof(AmHitbox)));
        if(!precache->mHitboxes) return refuseHeld("could not be given memory");
        for(int i = 0; i < hitboxes; i++)
        {
            precache->mHitboxes[i].mLft = c.I16();
            precache->mHitboxes[i].mTop = c.I16();
            precache->mHitboxes[i].mRgt = c.I16();
            precache->mHitboxes[i].mBot = c.I16();
        }
    }
    return precache;
}

AmberBitmapPrecache* AmberLumpManager::GetImageData(const char* name)
{
    if(!mArchive.mIsOpen || !name) return nullptr;
    uint32_t length = 0;
    ReadBuffer scratch;
    // The payload may lie in scratch, which ends with this call. That is why the record gets its
    // own copy of the pixels (borrow is false).
    const uint8_t* payload = ReadPayload(name, "IMAGE", length, scratch);
    if(!payload)
    {
        DebugManager::ForcePrint("Error in ALF file %s: %s\n", mArchive.mPath, WhyNoLump(name, "IMAGE").c_str());
        return nullptr;
    }
    AmberBitmapPrecache* precache = ParseImageLump(payload, length, name, false, mArchive.mPath);
    return precache;
}

AmberBitmap* AmberLumpManager::BitmapFromPrecache(AmberBitmapPrecache* precache, bool allowAtlas)
{
    // From here on the record belongs to this function: it is freed on success and on failure, and
    // the caller must not touch it afterwards.
    if(!precache) return nullptr;
    auto* bitmap = new AmberBitmap();
    // The atlas is tried first. When it is not allowed, not suited or does not take the image, the
    // bitmap gets a texture of its own below.
    bool atlased = allowAtlas && AmberBitmap::CanAtlas(precache) &&
                   AmberBitmap::PutDataIntoAtlas(bitmap, precache->mData, precache->mWidth, precache->mHeight,
                                                 precache->mKind, precache->mDataLen);
    if(!atlased)
    {
        uint32_t texture = AmberBitmap::UploadCompressed(precache);
        if(!texture)
        {
            DebugManager::ForcePrint("Failed, error uploading the data\n");
            delete bitmap;
            AmberBitmapPrecache::FreePrecache(precache);
            return nullptr;
        }
        bitmap->AssignHandle(texture, true, false);
    }
    bitmap->SetOffset(precache->mXOffset, precache->mYOffset);
    bitmap->SetTrueSizes(precache->mTrueWidth, precache->mTrueHeight);
    bitmap->SetSizes(precache->mWidth, precache->mHeight);
    // Only the kinds that were padded in the texture move and grow with it.
    bool padded = precache->mKind == ALB_KIND_RAW || precache->mKind == ALB_KIND_MONOCOLOR ||
                  precache->mKind == ALB_KIND_HORIZONTAL_RUNS || precache->mKind == ALB_KIND_VERTICAL_RUNS;
    if(AmberBitmap::xPadSpriteForEdging && !atlased && padded)
    {
        // Two pixels of edge on each side: a 32 wide image at x offset 5 becomes 36 wide at offset
        // 3, so the picture itself stays where it was. The true sizes are left alone.
        bitmap->SetOffset(precache->mXOffset - 2, precache->mYOffset - 2);
        bitmap->SetSizes(precache->mWidth + 4, precache->mHeight + 4);
    }
    bitmap->AllocateHitboxes(precache->mHitboxesTotal);
    for(int i = 0; i < precache->mHitboxesTotal; i++) bitmap->SetHitbox(i, precache->mHitboxes[i]);
    bitmap->SetInternalFlip(true);
    // Freed last, since the sizes and hitboxes above are still read from it.
    AmberBitmapPrecache::FreePrecache(precache);
    return bitmap;
}

AmberBitmapPrecache* AmberLumpManager::BeginImageLoad(const char* name)
{
    // Leaves before the print block is opened, so there is none to close on this path.
    if(!mArchive.mIsOpen || !name) return nullptr;
    DebugManager::PushPrint(xDebugFlag, "Loading Image %s\n", name);
    AmberBitmapPrecache* precache = GetImageData(name);
    if(!precache)
    {
        DebugManager::ForcePrint("Failed, can't find data for image %s in %s\n", PrintableText(name).c_str(),
                                 mArchive.mPath);
        DebugManager::PopPrint("\n");
    }
    // On success the print block is still open, and the caller has to close it with PopPrint on
    // each of its own exits.
    return precache;
}

AmberBitmap* AmberLumpManager::GetImage(const char* name)
{
    // As BeginImageLoad, but the pixels stay where the lump was read (the
    // scratch, the file's window or the archive in memory) until they are
    // uploaded, instead of being copied out first.
    if(!mArchive.mIsOpen || !name) return nullptr;
    DebugManager::PushPrint(xDebugFlag, "Loading Image %s\n", name);
    uint32_t length = 0;
    // Must outlive the upload, because the record's pixels may point into it. For the same reason
    // nothing may read from the archive between ReadPayload and BitmapFromPrecache.
    ReadBuffer scratch;
    const uint8_t* payload = ReadPayload(name, "IMAGE", length, scratch);
    AmberBitmapPrecache* precache = nullptr;
    if(!payload)
        DebugManager::ForcePrint("Error in ALF file %s: %s\n", mArchive.mPath, WhyNoLump(name, "IMAGE").c_str());
    else precache = ParseImageLump(payload, length, name, true, mArchive.mPath);
    // Reached both when the lump was not found and when its payload was refused. The line that
    // says why has been printed by then.
    if(!precache)
    {
        DebugManager::ForcePrint("Failed, can't find data for image %s in %s\n", PrintableText(name).c_str(),
                                 mArchive.mPath);
        DebugManager::PopPrint("\n");
        return nullptr;
    }
    AmberBitmap* bitmap = BitmapFromPrecache(precache, true);
    DebugManager::PopPrint(bitmap ? "Lump uploaded successfully\n" : "\n");
    return bitmap;
}

AmberBitmap* AmberLumpManager::GetPaddedTileImage(const char* name)
{
    // Goes through the copying load, not the borrowing one of GetImage, because the pixels are
    // freed and replaced below.
    AmberBitmapPrecache* precache = BeginImageLoad(name);
    if(!precache) return nullptr;
    // A tile size of 0 or less gives no columns instead of a division by zero. Leftover pixels do
    // not count: 70 pixels at a tile width of 16 make 4 columns.
    int columns = xTileSizeX > 0 ? precache->mTrueWidth / xTileSizeX : 0;
    int rows = xTileSizeY > 0 ? precache->mTrueHeight / xTileSizeY : 0;
    // An image smaller than one tile, or an unset tile size, skips the framing and is uploaded as
    // it is.
    if(columns > 0 && rows > 0)
    {
        // The tiles are cut from untrimmed raw pixels only.
        if(precache->mKind != ALB_KIND_RAW || precache->mWidth != precache->mTrueWidth ||
           precache->mHeight != precache->mTrueHeight || precache->mXOffset != 0 || precache->mYOffset != 0 ||
           !AmberBitmapPrecache::HoldsRawPixels(precache))
        {
            DebugManager::ForcePrint("AmberLumpManager:  Error, tileset %s is not untrimmed raw pixels (kind %i)\n",
                                     Shown(name, mArchive.mPath).c_str(), precache->mKind);
            AmberBitmapPrecache::FreePrecache(precache);
            DebugManager::PopPrint("\n");
            return nullptr;
        }
        uint8_t* framed =
            AmberBitmap::BuildPaddedTiles(precache->mData, precache->mTrueWidth, columns, rows, xTileSizeX, xTileSizeY);
        if(!framed)
        {
            DebugManager::ForcePrint("AmberLumpManager:  Error, tileset %s is too large to frame\n",
                                     Shown(name, mArchive.mPath).c_str());
            AmberBitmapPrecache::FreePrecache(precache);
            DebugManager::PopPrint("\n");
            return nullptr;
        }
        // The old pixels can go only now that the framed copy has been built from them. The record
        // then owns the new block.
        free(precache->mData);
        precache->mData = framed;
        // Each tile grows by 2 pixels both ways. A 64 by 32 sheet of 16 by 16 tiles has 4 columns
        // and 2 rows and becomes 72 by 36, with 72 * 36 * 4 = 10368 bytes. The true sizes follow,
        // so the record still counts as untrimmed.
        precache->mWidth = precache->mTrueWidth = columns * (xTileSizeX + 2);
        precache->mHeight = precache->mTrueHeight = rows * (xTileSizeY + 2);
        precache->mDataLen = precache->mWidth * precache->mHeight * 4;
    }
    // The atlas is ruled out for tilesets. The kind is still raw, so with xPadSpriteForEdging on,
    // the sheet as a whole also gets the 2 pixel edge there.
    AmberBitmap* bitmap = BitmapFromPrecache(precache, false);
    DebugManager::PopPrint(bitmap ? "Lump uploaded successfully\n" : "\n");
    return bitmap;
}

// ---- Palettes --------------------------------------------------------------------------
AmberPalette* AmberLumpManager::ParsePaletteLump(const uint8_t* payload, uint32_t length, const char* name,
                                                 const char* archive)
{
    static const uint8_t kNothing = 0;
    if(!payload) payload = &kNothing, length = 0;
    Cursor c{payload, length, 0};
    auto* palette = new AmberPalette();
    // The palette is made before the first check, so every refusal deletes it, along with the
    // colours already put in.
    auto refuse = [&](const char* why) -> AmberPalette* {
        DebugManager::ForcePrint("AmberLumpManager:  Error, palette lump %s %s\n", Shown(name, archive).c_str(), why);
        delete palette;
        return nullptr;
    };

    if(!c.Has(4)) return refuse("is cut short");
    int32_t count = c.I32();
    // The product needs 64 bits: 1431655766 colours times 3 would wrap to 2 in 32 bits and pass
    // the check.
    if(count < 0 || !c.Has(static_cast<uint64_t>(count) * 3)) return refuse("claims more colours than it holds");
    palette->SetTotalColors(count);
    DebugManager::Print("Read out %i colors\n", count);
    // SetTotalColors returns nothing that is looked at here, so the total is read back to see
    // whether it took effect before any colour is stored.
    if(count > 0 && palette->GetTotalColors() != count) return refuse("could not be given memory");
    for(int i = 0; i < count; i++) palette->SetSourceColor(i, ReadColour(c));
    // Without colours there is nothing a named palette could hold.
    if(count == 0) return palette;

    if(!c.Has(4)) return refuse("has no palette count");
    int32_t palettes = c.I32();
    // The smallest possible entry: a name length byte, an empty name and one colour for each
    // source colour. With 16 colours that is 49 bytes, so three palettes need at least 147. This
    // bounds the loop before it starts.
    uint64_t entryMin = 1 + static_cast<uint64_t>(count) * 3;
    if(palettes < 0 || static_cast<uint64_t>(palettes) * entryMin > c.Remaining())
        return refuse("claims more palettes than it holds");
    char paletteName[kMaxPaletteName + 1];
    for(int p = 0; p < palettes; p++)
    {
        // The check in front of the loop assumed empty names. Real names use up more bytes, so
        // each entry is checked again.
        if(!c.Has(1)) return refuse("is cut short in a palette");
        uint8_t nameLength = c.U8();
        // Has to come before the copy, as paletteName holds 63 bytes and the terminator.
        if(nameLength > kMaxPaletteName) return refuse("has a palette name longer than 63 bytes");
        if(!c.Has(nameLength + static_cast<uint64_t>(count) * 3)) return refuse("is cut short in a palette");
        memcpy(paletteName, c.mData + c.mPos, nameLength);
        // The name is stored with a length and no terminator, and the buffer still holds the
        // previous, perhaps longer, name.
        paletteName[nameLength] = '\0';
        c.mPos += nameLength;
        // The colours are set by palette name, so the palette has to be added first.
        palette->AddPalette(paletteName);
        for(int i = 0; i < count; i++) palette->SetPaletteColor(paletteName, i, ReadColour(c));
    }
    // Bytes left behind the last palette are ignored.
    return palette;
}

AmberPalette* AmberLumpManager::GetPalette(const char* name)
{
    if(!mArchive.mIsOpen || !name) return nullptr;
    DebugManager::PushPrint(xDebugFlag, "Loading Palette Data %s\n", name);
    uint32_t length = 0;
    ReadBuffer scratch;
    const uint8_t* payload = ReadPayload(name, "PALETTE", length, scratch);
    if(!payload)
    {
        DebugManager::ForcePrint("Error in ALF file %s: %s\n", mArchive.mPath, WhyNoLump(name, "PALETTE").c_str());
        DebugManager::PopPrint("\n");
        return nullptr;
    }
    // The parser hands the palette colour values and a name from its own buffer, no pointers into
    // the payload, so scratch may end with this call.
    AmberPalette* palette = ParsePaletteLump(payload, length, name, mArchive.mPath);
    DebugManager::PopPrint("\n");
    return palette;
}
