// mapgen: writes a map folder's archive (map lumps and the tileset images)
// from a small text description.
//
//   mapgen MAP.txt IMAGEDIR OUT.alf
//
// The description, one statement a line ('#' starts a comment):
//   size W H                            map size in tiles
//   tileset NAME FILE.png COUNT         a tileset; FILE.png is read from IMAGEDIR
//   layer NAME [KEY[=VALUE]]...         a tile layer with its properties, then
//                                       H rows of W tile numbers ('.' = empty)
//   object NAME TYPE X Y W H [@TILE] [KEY=VALUE]...   a map object (pixels),
//                                       with its tile number
// A word in double quotes may hold blanks ("Lamp Room").
// Tile numbers are global over the tilesets, in the order they are listed.
// The archive is written by the engine's own writer.
#include "LumpEncode.h"

#include "CoreClasses/Files/VirtualFile.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"

#include <stb_image.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The order in the map's list matters, since it is the order in which they are written to the map
// information. The count is taken from the description and is not compared with the image.
struct Tileset
{
    std::string name, file;
    int count = 0;
};

// After a successful read, tiles holds width * height numbers, with -1 for an empty cell.
struct Layer
{
    std::string name;
    Pairs properties;
    std::vector<int> tiles; // row by row while read
};

struct Object
{
    std::string name, type;
    float x = 0, y = 0, w = 0, h = 0;
    // Stays 0 when no @TILE is given, so leaving it out and writing @0 produce the same bytes.
    int tile = 0; // the object's tile number (a door's says which way it faces)
    Pairs properties;
};

// Filled by ReadMap and only read afterwards. A width of 0 means that no size statement has been
// seen yet.
struct Map
{
    int width = 0, height = 0;
    std::vector<Tileset> tilesets;
    std::vector<Layer> layers;
    std::vector<Object> objects;
};

// Little-endian byte builder; texts carry a one-byte length.
struct Bytes
{
    std::vector<uint8_t> b;
    void U8(int v) { b.push_back(static_cast<uint8_t>(v & 0xFF)); }
    // Writes the low 16 bits, low byte first: 300 becomes 2C 01. Negative numbers keep their two's
    // complement form, so the empty tile -1 becomes FF FF.
    void I16(int v)
    {
        U8(v);
        U8(v >> 8);
    }
    void F32(float f)
    {
        uint32_t v;
        // Copies the bits rather than converting the value, so 1.0 (3F800000) goes out as 00 00 80
        // 3F.
        memcpy(&v, &f, 4);
        for(int i = 0; i < 4; i++) U8(static_cast<int>(v >> (8 * i)));
    }
    // No terminator follows the text: "Tile" becomes 04 54 69 6C 65.
    void Str(const std::string& s)
    {
        U8(static_cast<int>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    // A 16-bit count, then key and value in turn. An empty list is still written, as two zero
    // bytes, so the fields after it keep their place.
    void PairList(const Pairs& pairs)
    {
        I16(static_cast<int>(pairs.size()));
        for(const auto& p : pairs)
        {
            Str(p.first);
            Str(p.second);
        }
    }
};

// Returns false so that a parser can report and give up in one statement: return Fail(...).
bool Fail(const std::string& where, int line, const std::string& what)
{
    fprintf(stderr, "mapgen: %s:%i: %s\n", where.c_str(), line, what.c_str());
    return false;
}

// Splits at the first '=', so a=b=c gives key "a" and value "b=c", and a bare word becomes a key
// with an empty value. An empty key is refused. Both parts are held to 255 bytes because
// Bytes::Str has only one byte for the length.
bool ParsePair(const std::string& word, std::pair<std::string, std::string>& out)
{
    size_t eq = word.find('=');
    out.first = word.substr(0, eq);
    out.second = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    return !out.first.empty() && out.first.size() <= 255 && out.second.size() <= 255;
}

// Words split at blanks; a word in double quotes may hold blanks.
bool SplitWords(const std::string& text, std::vector<std::string>& words)
{
    size_t i = 0;
    while(i < text.size())
    {
        // The cast matters for bytes above 127: isspace is undefined for negative values other
        // than EOF, and char may be signed.
        if(isspace(static_cast<unsigned char>(text[i])))
        {
            i++;
            continue;
        }
        std::string word;
        bool quoted = false;
        while(i < text.size() && (quoted || !isspace(static_cast<unsigned char>(text[i]))))
        {
            // Quotes switch the mode and are dropped, and they may open in the middle of a word:
            // title="Lamp Room" becomes the single word title=Lamp Room. A pair with nothing
            // inside gives an empty word.
            if(text[i] == '"') quoted = !quoted;
            else word += text[i];
            i++;
        }
        if(quoted) return false;
        words.push_back(word);
    }
    return true;
}

// Works line by line in one of two modes: normally the first word picks a statement, but after a
// layer statement the next H non-blank lines are taken as its rows. The first error is reported
// and stops the read, leaving the map partly filled.
bool ReadMap(const std::string& path, Map& map)
{
    std::ifstream in(path);
    if(!in)
    {
        fprintf(stderr, "mapgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string text;
    int lineNumber = 0;
    // Points into map.layers, which would dangle if the vector grew. That cannot happen while it
    // is set, because lines are then read as rows and no layer is added.
    Layer* reading = nullptr;
    int rowsLeft = 0;
    while(std::getline(in, text))
    {
        lineNumber++;
        size_t hash = text.find('#');
        // Cut before the words are split, so a '#' counts even inside quotes.
        if(hash != std::string::npos) text.erase(hash);
        std::vector<std::string> words;
        if(!SplitWords(text, words)) return Fail(path, lineNumber, "a quoted word is not closed");
        // Blank and comment-only lines are skipped before the mode is looked at, so they may stand
        // between the rows of a layer without counting as rows.
        if(words.empty()) continue;

        if(reading)
        {
            if(static_cast<int>(words.size()) != map.width)
                return Fail(path, lineNumber, "a row needs " + std::to_string(map.width) + " tiles");
            for(const std::string& w : words)
            {
                if(w == ".")
                {
                    reading->tiles.push_back(-1);
                    continue;
                }
                char* end = nullptr;
                long v = strtol(w.c_str(), &end, 10);
                // A character left at end means that the word was not a whole number, such as
                // "12x". The upper limit keeps the value within a signed 16-bit field, and -1 is
                // accepted as another way to write '.'.
                if(*end || v < -1 || v > 32767) return Fail(path, lineNumber, "bad tile number " + w);
                reading->tiles.push_back(static_cast<int>(v));
            }
            if(--rowsLeft == 0) reading = nullptr;
            continue;
        }

        const std::string& what = words[0];
        // Each branch also checks the word count, so a known keyword with the wrong number of
        // words ends up as an unknown statement.
        if(what == "size" && words.size() == 3)
        {
            map.width = atoi(words[1].c_str());
            map.height = atoi(words[2].c_str());
            // atoi gives 0 for a word that is not a number, so the lower limit catches that too.
            if(map.width < 1 || map.height < 1 || map.width > 1024 || map.height > 1024)
                return Fail(path, lineNumber, "the size must be 1 to 1024 tiles each way");
        }
        else if(what == "tileset" && words.size() == 4)
        {
            Tileset t{words[1], words[2], atoi(words[3].c_str())};
            if(t.name.empty() || t.name.size() > 200 || t.count < 1 || t.count > 65535)
                return Fail(path, lineNumber, "bad tileset");
            map.tilesets.push_back(t);
        }
        else if(what == "layer" && words.size() >= 2)
        {
            // The width is needed to check each row and the height to know how many rows follow.
            if(map.width < 1) return Fail(path, lineNumber, "the size comes before the layers");
            Layer layer;
            layer.name = words[1];
            for(size_t i = 2; i < words.size(); i++)
            {
                std::pair<std::string, std::string> p;
                if(!ParsePair(words[i], p)) return Fail(path, lineNumber, "bad property " + words[i]);
                layer.properties.push_back(p);
            }
            map.layers.push_back(layer);
            reading = &map.layers.back();
            rowsLeft = map.height;
        }
        else if(what == "object" && words.size() >= 7)
        {
            Object o;
            o.name = words[1];
            o.type = words[2];
            o.x = strtof(words[3].c_str(), nullptr);
            o.y = strtof(words[4].c_str(), nullptr);
            o.w = strtof(words[5].c_str(), nullptr);
            o.h = strtof(words[6].c_str(), nullptr);
            size_t first = 7;
            // The tile number is recognised only directly after H; for "@5" parsing starts behind
            // the '@' and properties begin at word 8. An empty word is harmless here, as index 0
            // then yields the terminating zero.
            if(words.size() > 7 && words[7][0] == '@')
            {
                char* end = nullptr;
                long v = strtol(words[7].c_str() + 1, &end, 10);
                // The limit is one below the 16-bit maximum because main adds one to numbers from
                // 99 up: 65534 is written as 65535 and still fits.
                if(*end || v < 0 || v > 65534) return Fail(path, lineNumber, "bad object tile " + words[7]);
                o.tile = static_cast<int>(v);
                first = 8;
            }
            for(size_t i = first; i < words.size(); i++)
            {
                std::pair<std::string, std::string> p;
                if(!ParsePair(words[i], p)) return Fail(path, lineNumber, "bad property " + words[i]);
                o.properties.push_back(p);
            }
            map.objects.push_back(o);
        }
        else
        {
            return Fail(path, lineNumber, "unknown statement " + what);
        }
    }
    // The file ended while rows were still expected.
    if(reading) return Fail(path, lineNumber, "the last layer is missing rows");
    if(map.tilesets.empty() || map.layers.empty()) return Fail(path, lineNumber, "a map needs a tileset and a layer");
    return true;
}

// The payload starts 10 bytes into the lump's data, so the lump is created that much larger and
// the bytes in front are left as CreateLump made them. Callers pass the payload alone.
bool AddLump(AmberLumpManager& manager, const std::string& name, const char* type, const std::vector<uint8_t>& payload)
{
    RootLump* lump = AmberLumpManager::CreateLump(name.c_str(), type, static_cast<uint32_t>(10 + payload.size()));
    if(!lump) return false;
    if(!payload.empty()) memcpy(lump->mData + 10, payload.data(), payload.size());
    manager.RegisterLump(lump);
    return true;
}

bool AddTileset(AmberLumpManager& manager, const Tileset& tileset, const std::string& imageDir)
{
    const std::string file = imageDir + "/" + tileset.file;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used for the size.
    uint8_t* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if(!pixels)
    {
        fprintf(stderr, "mapgen: cannot read image %s: %s\n", file.c_str(), stbi_failure_reason());
        return false;
    }
    lumpbuild::Image image;
    image.mWidth = w;
    image.mHeight = h;
    // The pixels are copied, so stb's buffer can be freed before encoding. The cast makes the
    // product size_t, which keeps large images from overflowing int.
    image.mPixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return AddLump(manager, "Tileset|" + tileset.name, "IMAGE",
                   lumpbuild::EncodeImage(image, lumpbuild::KindFromName("raw"), false));
}
}

// Exits with 2 for a wrong argument count, 1 for a failure and 0 once the archive is written. The
// description is parsed in full before the output is touched.
int main(int argc, char** argv)
{
    if(argc != 4)
    {
        fprintf(stderr, "usage: mapgen MAP.txt IMAGEDIR OUT.alf\n");
        return 2;
    }
    Map map;
    if(!ReadMap(argv[1], map)) return 1;
    const char* output = argv[3];

    // The writer works on an open archive: start from an empty one.
    {
        // Opening with "wb" discards an older archive. A faulty description has already ended the
        // run by now and leaves that archive alone, but a later failure, such as a missing image,
        // does not.
        FILE* empty = fopen(output, "wb");
        if(!empty)
        {
            fprintf(stderr, "mapgen: cannot write %s\n", output);
            return 1;
        }
        const uint8_t header[20] = {'A', 'm', 'b', 'e', 'r', 'L', 'u', 'm', 'p', 'F',
                                    'i', 'l', 'e', '1', '0', '0', 0,   0,   0,   0};
        fwrite(header, 1, sizeof(header), empty);
        fclose(empty);
    }
    VirtualFile::xUseRAMLoading = true;
    AmberLumpManager manager;
    if(!manager.Open(output))
    {
        fprintf(stderr, "mapgen: cannot open %s\n", output);
        return 1;
    }

    // The map information: map type 4, then each tileset's name, first value, count.
    Bytes info;
    info.U8(4);
    info.I16(static_cast<int>(map.tilesets.size()));
    for(const Tileset& t : map.tilesets)
    {
        // The same name follows "Tileset|" in the name of the image lump.
        info.Str(t.name);
        info.I16(0);
        info.I16(t.count);
    }
    if(!AddLump(manager, "AMapInfo", "MAPINFO", info.b)) return 1;
    for(const Tileset& t : map.tilesets)
        if(!AddTileset(manager, t, argv[2])) return 1;

    // Tile layers, stored column by column; the objects go in one object layer last.
    int number = 0;
    char lumpName[16];
    for(const Layer& layer : map.layers)
    {
        Bytes body;
        body.Str("Tile");
        body.Str(layer.name);
        body.PairList(layer.properties);
        body.I16(0);
        body.I16(0);
        body.I16(map.width);
        body.I16(map.height);
        // The tiles were read row by row, hence y * width + x. A 3x2 map with rows a b c and d e f
        // is written as a d b e c f.
        for(int x = 0; x < map.width; x++)
            for(int y = 0; y < map.height; y++) body.I16(layer.tiles[static_cast<size_t>(y) * map.width + x]);
        snprintf(lumpName, sizeof(lumpName), "Layer %02i", number++);
        if(!AddLump(manager, lumpName, "LAYERDATA", body.b)) return 1;
    }
    // Without objects no object layer is written at all. Otherwise it takes the next number: after
    // two tile layers, 00 and 01, it becomes "Layer 02".
    if(!map.objects.empty())
    {
        Bytes body;
        body.Str("Object");
        body.Str("Objects");
        body.PairList({});
        body.I16(static_cast<int>(map.objects.size()));
        for(const Object& o : map.objects)
        {
            body.Str(o.name);
            body.Str(o.type);
            body.F32(o.x);
            body.F32(o.y);
            body.F32(o.w);
            body.F32(o.h);
            // The reader takes one off numbers above 99.
            body.I16(o.tile >= 99 ? o.tile + 1 : o.tile);
            body.PairList(o.properties);
        }
        snprintf(lumpName, sizeof(lumpName), "Layer %02i", number++);
        if(!AddLump(manager, lumpName, "LAYERDATA", body.b)) return 1;
    }

    manager.MergeLumps();
    // Goes to the same path that was opened above.
    if(!manager.Write(output))
    {
        fprintf(stderr, "mapgen: writing %s failed\n", output);
        return 1;
    }
    manager.Close();
    return 0;
}
