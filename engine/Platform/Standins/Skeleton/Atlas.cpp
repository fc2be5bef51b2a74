// The atlas reader: pages and their regions from our text format.
#include "Skeleton.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skel
{
namespace
{
// Bounds every number read from the atlas text, so that the sums of two such numbers in Parse fit
// an int.
constexpr long kLargestSide = 65536;
constexpr size_t kLargestFile = 16u << 20;

// Also drops a carriage return, so files with CRLF line ends read the same. Text made up of blanks
// alone gives an empty string.
std::string Trim(const std::string& text)
{
    size_t a = 0, b = text.size();
    while(a < b && (text[a] == ' ' || text[a] == '\t' || text[a] == '\r')) a++;
    while(b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r')) b--;
    return text.substr(a, b - a);
}

// Reads "a" or "a, b" as whole numbers within +-kLargestSide.
bool ReadNumbers(const std::string& text, long* out, int count)
{
    const char* p = text.c_str();
    for(int i = 0; i < count; i++)
    {
        while(*p == ' ' || *p == '\t') p++;
        char* end = nullptr;
        // strtol sets errno for a value out of range but does not clear it on success, so an older
        // error would otherwise reject a good number.
        errno = 0;
        long value = strtol(p, &end, 10);
        if(end == p || errno || value > kLargestSide || value < -kLargestSide) return false;
        out[i] = value;
        p = end;
        while(*p == ' ' || *p == '\t') p++;
        if(i + 1 < count)
        {
            if(*p != ',') return false;
            p++;
        }
    }
    // Text left over after the last number is refused: for a count of 2, "10, 20" passes, "10 20"
    // fails at the missing comma and "10, 20, 30" fails here.
    return *p == '\0';
}
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error)
{
    out.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if(!file)
    {
        error = "cannot open " + path;
        return false;
    }
    char block[8192];
    size_t got;
    while((got = fread(block, 1, sizeof(block), file)) > 0)
    {
        out.append(block, got);
        // Tested after each block, so an oversized file is given up without being read to its end;
        // one of exactly 16777216 bytes passes.
        if(out.size() > kLargestFile)
        {
            fclose(file);
            error = path + " is larger than 16 MB";
            return false;
        }
    }
    // fread gives 0 at the end and on an error alike, and ferror must be asked while the file is
    // still open.
    bool failed = ferror(file) != 0;
    fclose(file);
    if(failed) error = "cannot read " + path;
    return !failed;
}

// Maps a point in the image, s and t running from 0 to 1, to page coordinates. On a rotated region
// the axes swap and t runs backwards: (0, 0) gives (u1, v0), (1, 0) gives (u1, v1) and (0, 1)
// gives (u0, v0).
void AtlasRegion::ImageToPage(float s, float t, float& u, float& v) const
{
    if(rotated)
    {
        u = u0 + (1.0f - t) * (u1 - u0);
        v = v0 + s * (v1 - v0);
    }
    else
    {
        u = u0 + s * (u1 - u0);
        v = v0 + t * (v1 - v0);
    }
}

Atlas::~Atlas()
{
    if(!mHooks.release) return;
    for(AtlasPage& page : mPages) mHooks.release(page, mHooks.user);
}

// Names may repeat; the first in file order wins. The pointer leads into the atlas's own list, so
// it must not outlive the atlas.
const AtlasRegion* Atlas::FindRegion(const std::string& name) const
{
    for(const AtlasRegion& region : mRegions)
        if(region.name == name) return &region;
    return nullptr;
}

std::unique_ptr<Atlas> Atlas::Load(const std::string& path, const PageHooks& hooks, std::string& error)
{
    std::string text;
    if(!ReadWholeFile(path, text, error)) return nullptr;
    std::unique_ptr<Atlas> atlas = Parse(text, hooks, error);
    if(!atlas) error = path + ": " + error;
    return atlas;
}

// Works in two steps: the lines fill in pages and regions, then the regions are checked and given
// their texture coordinates. The checks wait for the second step because a region's properties may
// come in any order.
std::unique_ptr<Atlas> Atlas::Parse(const std::string& text, const PageHooks& hooks, std::string& error)
{
    std::unique_ptr<Atlas> atlas(new Atlas());
    // Runs parallel to mRegions, one entry per region, to tell the second step which regions gave
    // their own orig.
    struct Declared
    {
        bool orig = false;
    };
    std::vector<Declared> declared;
    bool pageOpen = false; // the next name line starts a page
    bool inRegion = false;
    size_t lineStart = 0;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return nullptr;
    };
    // The bound includes the text's end, so that a last line without a newline is read; after a
    // final newline this adds one empty line, which only closes the page.
    while(lineStart <= text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        if(lineEnd == std::string::npos) lineEnd = text.size();
        std::string line = Trim(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        lineNumber++;
        if(line.empty())
        {
            pageOpen = false;
            inRegion = false;
            continue;
        }
        // ReadNumbers stops at a zero byte, so text behind one would go unnoticed.
        if(line.find('\0') != std::string::npos) return fail("holds a zero byte");
        size_t colon = line.find(':');
        if(colon == std::string::npos)
        {
            // The first bare name at the start or after a blank line is a page's image file;
            // further names are regions on that page until the next blank line.
            if(!pageOpen)
            {
                AtlasPage page;
                page.imageFile = line;
                atlas->mPages.push_back(page);
                pageOpen = true;
                inRegion = false;
            }
            else
            {
                AtlasRegion region;
                region.name = line;
                region.page = static_cast<int>(atlas->mPages.size()) - 1;
                atlas->mRegions.push_back(region);
                declared.push_back(Declared());
                inRegion = true;
            }
            continue;
        }
        if(atlas->mPages.empty()) return fail("a property before any page");
        std::string key = Trim(line.substr(0, colon));
        std::string value = Trim(line.substr(colon + 1));
        long n[2] = {0, 0};
        if(!inRegion)
        {
            AtlasPage& page = atlas->mPages.back();
            if(key == "size")
            {
                if(!ReadNumbers(value, n, 2) || n[0] <= 0 || n[1] <= 0) return fail("bad page size \"" + value + "\"");
                page.width = static_cast<int>(n[0]);
                page.height = static_cast<int>(n[1]);
            }
            // Other page lines (format, filter, repeat) are not needed.
            continue;
        }
        AtlasRegion& region = atlas->mRegions.back();
        if(key == "rotate")
        {
            if(value == "true") region.rotated = true;
            else if(value == "false") region.rotated = false;
            else return fail("rotate is \"" + value + "\", not true or false");
        }
        else if(key == "xy")
        {
            if(!ReadNumbers(value, n, 2) || n[0] < 0 || n[1] < 0) return fail("bad xy \"" + value + "\"");
            region.x = static_cast<int>(n[0]);
            region.y = static_cast<int>(n[1]);
        }
        else if(key == "size")
        {
            if(!ReadNumbers(value, n, 2) || n[0] <= 0 || n[1] <= 0) return fail("bad size \"" + value + "\"");
            region.width = static_cast<int>(n[0]);
            region.height = static_cast<int>(n[1]);
        }
        else if(key == "orig")
        {
            if(!ReadNumbers(value, n, 2) || n[0] <= 0 || n[1] <= 0) return fail("bad orig \"" + value + "\"");
            region.fullWidth = static_cast<int>(n[0]);
            region.fullHeight = static_cast<int>(n[1]);
            declared.back().orig = true;
        }
        else if(key == "offset")
        {
            if(!ReadNumbers(value, n, 2) || n[0] < 0 || n[1] < 0) return fail("bad offset \"" + value + "\"");
            region.trimLeft = static_cast<int>(n[0]);
            region.trimBottom = static_cast<int>(n[1]);
        }
        else if(key == "index")
        {
            if(!ReadNumbers(value, n, 1)) return fail("bad index \"" + value + "\"");
            region.index = static_cast<int>(n[0]);
        }
        else
        {
            return fail("unknown region property \"" + key + "\"");
        }
    }
    if(atlas->mPages.empty()) return fail("no page");

    // The pages' textures, then every region's place on its page.
    atlas->mHooks = hooks;
    // mHooks is set before the first open, so that when a region fails below, the atlas's
    // destructor releases the pages.
    if(hooks.open)
        for(AtlasPage& page : atlas->mPages) hooks.open(page, hooks.user);
    for(size_t i = 0; i < atlas->mRegions.size(); i++)
    {
        AtlasRegion& region = atlas->mRegions[i];
        const AtlasPage& page = atlas->mPages[region.page];
        lineNumber = 0;
        auto failRegion = [&](const std::string& why) {
            error = "region \"" + region.name + "\" " + why;
            return nullptr;
        };
        // Also keeps the divisions below from dividing by zero.
        if(page.width <= 0 || page.height <= 0) return failRegion("lies on a page without a size");
        if(region.width <= 0 || region.height <= 0) return failRegion("has no size");
        // Without an orig the image counts as untrimmed, so an offset above 0 then fails the next
        // check.
        if(!declared[i].orig)
        {
            region.fullWidth = region.width;
            region.fullHeight = region.height;
        }
        if(region.trimLeft + region.width > region.fullWidth || region.trimBottom + region.height > region.fullHeight)
            return failRegion("is larger than its orig less its offset");
        // The region's size is unrotated: a rotated region of 30 by 50 covers 50 by 30 on the
        // page.
        const int packedW = region.rotated ? region.height : region.width;
        const int packedH = region.rotated ? region.width : region.height;
        if(region.x + packedW > page.width || region.y + packedH > page.height)
            return failRegion("lies outside its page");
        // The cast comes first because integer division would drop the fraction. With x 64, a
        // packed width of 32 and a page 256 wide, u0 is 0.25 and u1 is 0.375.
        region.u0 = static_cast<float>(region.x) / page.width;
        region.v0 = static_cast<float>(region.y) / page.height;
        region.u1 = static_cast<float>(region.x + packedW) / page.width;
        region.v1 = static_cast<float>(region.y + packedH) / page.height;
    }
    return atlas;
}
}
