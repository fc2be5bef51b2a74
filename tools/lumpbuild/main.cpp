// lumpbuild: builds a lump archive from image, palette and script sources.
//
//   lumpbuild OUT.alf ITEM...
//   ITEM:  image NAME FILE.png KIND[+trim]   (KIND: raw dxt1 dxt1a dxt3 dxt5 mono hruns vruns)
//          palette NAME FILE.txt
//          lua NAME FILE.lua
//
// The archive is written by the engine's own writer.
#include "LumpEncode.h"

#include "CoreClasses/Files/VirtualFile.h"
#include "Global/Global.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"

#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Binary mode keeps the bytes as they are, line endings included. An empty file counts as read and
// gives an empty string; out changes only when the file opens.
bool ReadText(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if(!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool AddLump(AmberLumpManager& manager, const std::string& name, const char* type, const std::vector<uint8_t>& payload)
{
    if(name.empty() || name.size() > 255)
    {
        fprintf(stderr, "lumpbuild: lump name \"%s\" must be 1 to 255 bytes\n", name.c_str());
        return false;
    }
    // The payload starts ten bytes in, behind the type field. The size here and the copy offset
    // below must change together.
    RootLump* lump = AmberLumpManager::CreateLump(name.c_str(), type, static_cast<uint32_t>(10 + payload.size()));
    if(!lump) return false;
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if(!payload.empty()) memcpy(lump->mData + 10, payload.data(), payload.size());
    manager.RegisterLump(lump);
    return true;
}

// Answers 2, so a script can tell a wrong command line from work that failed, which exits with 1.
int Usage()
{
    fprintf(
        stderr,
        "usage: lumpbuild OUT.alf [image NAME FILE.png KIND[+trim]] [palette NAME FILE.txt] [lua NAME FILE.lua]...\n");
    fprintf(stderr, "image kinds:\n"
                    "  raw    32-bit RGBA pixels, uncompressed\n"
                    "  dxt1   DXT1 blocks, opaque\n"
                    "  dxt1a  DXT1 blocks with one-bit alpha\n"
                    "  dxt3   DXT3 blocks, sharp alpha\n"
                    "  dxt5   DXT5 blocks, smooth alpha\n"
                    "  mono   one colour (the top-left pixel's) over the whole size\n"
                    "  hruns  runs of non-transparent pixels along each row\n"
                    "  vruns  runs of non-transparent pixels down each column\n"
                    "  +trim  after a kind: cut fully transparent borders, kept as offsets\n");
    return 2;
}
}

int main(int argc, char** argv)
{
    if(argc < 2) return Usage();
    const char* output = argv[1];

    // The writer works on an open archive: start from an empty one.
    {
        // Opening with "wb" empties a file already there, so no lumps of an earlier archive carry
        // over.
        FILE* empty = fopen(output, "wb");
        if(!empty)
        {
            fprintf(stderr, "lumpbuild: cannot write %s\n", output);
            return 1;
        }
        // Sixteen signature characters without a terminator, then four zero bytes.
        const uint8_t header[20] = {'A', 'm', 'b', 'e', 'r', 'L', 'u', 'm', 'p', 'F',
                                    'i', 'l', 'e', '1', '0', '0', 0,   0,   0,   0};
        fwrite(header, 1, sizeof(header), empty);
        // Closing flushes the header to disk, which has to happen before the manager opens the
        // same path.
        fclose(empty);
    }
    VirtualFile::xUseRAMLoading = true;
    AmberLumpManager manager;
    if(!manager.Open(output))
    {
        fprintf(stderr, "lumpbuild: cannot open %s\n", output);
        return 1;
    }

    // Each branch moves i past its own item, 4 words for an image and 3 for the others. With no
    // items the loop is skipped and the archive is written without any.
    for(int i = 2; i < argc;)
    {
        std::string what = argv[i];
        // The bound covers the last operand, argv[i + 3]: with argc 6, an image item at index 2
        // just fits. An item cut short falls through to the usage text.
        if(what == "image" && i + 4 <= argc)
        {
            std::string name = argv[i + 1];
            std::string file = argv[i + 2];
            std::string kindText = argv[i + 3];
            bool trim = false;
            // The suffix has to go before the lookup, because KindFromName compares whole names:
            // "dxt5+trim" becomes "dxt5" with trim set.
            size_t plus = kindText.find("+trim");
            if(plus != std::string::npos)
            {
                trim = true;
                kindText.erase(plus);
            }
            int kind = lumpbuild::KindFromName(kindText);
            if(kind == 0)
            {
                // Prints the argument as typed, since kindText may have lost its suffix.
                fprintf(stderr, "lumpbuild: unknown image kind %s\n", argv[i + 3]);
                return 1;
            }
            int w = 0, h = 0, channels = 0;
            // The final 4 makes stb deliver four channels whatever the file holds, so the copy
            // below counts w * h * 4 bytes and ignores channels.
            uint8_t* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
            if(!pixels)
            {
                fprintf(stderr, "lumpbuild: cannot read image %s: %s\n", file.c_str(), stbi_failure_reason());
                return 1;
            }
            lumpbuild::Image image;
            image.mWidth = w;
            image.mHeight = h;
            image.mPixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
            // The buffer belongs to stb. It is released once copied, ahead of the return that a
            // failing AddLump takes.
            stbi_image_free(pixels);
            if(!AddLump(manager, name, "IMAGE", lumpbuild::EncodeImage(image, kind, trim))) return 1;
            i += 4;
        }
        else if(what == "palette" && i + 3 <= argc)
        {
            std::string text;
            if(!ReadText(argv[i + 2], text))
            {
                fprintf(stderr, "lumpbuild: cannot read %s\n", argv[i + 2]);
                return 1;
            }
            std::vector<uint8_t> payload;
            std::string error;
            if(!lumpbuild::EncodePalette(text, payload, error))
            {
                // The message from EncodePalette names the line where there is one, so the file
                // name goes in front.
                fprintf(stderr, "lumpbuild: %s: %s\n", argv[i + 2], error.c_str());
                return 1;
            }
            if(!AddLump(manager, argv[i + 1], "PALETTE", payload)) return 1;
            i += 3;
        }
        else if(what == "lua" && i + 3 <= argc)
        {
            std::string text;
            if(!ReadText(argv[i + 2], text))
            {
                fprintf(stderr, "lumpbuild: cannot read %s\n", argv[i + 2]);
                return 1;
            }
            // The script goes in as source text; it is not compiled or checked for syntax here.
            if(!AddLump(manager, argv[i + 1], "LUASCRIPT", lumpbuild::EncodeScript(text))) return 1;
            i += 3;
        }
        else
        {
            // Reached by an unknown word or an item with too few operands. Items before it were
            // registered, but the final Write is not run.
            return Usage();
        }
    }

    manager.MergeLumps();
    // Writing comes after the last item has been registered and while the archive is still open,
    // which the writer needs; Close therefore follows it.
    if(!manager.Write(output))
    {
        fprintf(stderr, "lumpbuild: writing %s failed\n", output);
        return 1;
    }
    manager.Close();
    return 0;
}
