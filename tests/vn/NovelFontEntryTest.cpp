// The novel's screens take their fonts from data-library paths that scripts
// may fill with anything: an entry there that is no font counts as a
// missing font (the screen is not ready), never as a font.
#include "NovelFixture.h"

#include "Classes/Root/RootLevel.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeSettingsMenu.h"
#include "Libraries/SysVar.h"

#include <functional>
#include <string>

using quilltest::NovelFixture;

namespace
{
class NovelFontEntries : public NovelFixture
{
protected:
    void SetUp() override
    {
        NovelFixture::SetUp();
        RegisterSettingsImages();
    }
};

TEST_F(NovelFontEntries, AnEntryThatIsNoFontLeavesTheScreenNotReady)
{
    // Each screen, and whether it is ready once built.
    struct Screen
    {
        const char* mName;
        std::function<bool()> mBuildAndAsk;
    };
    const Screen screens[] = {
        {"dialogue layer",
         [this] {
             Layer()->Construct();
             return Layer()->AreResourcesReady();
         }},
        {"title menu",
         [] {
             VelvetchimeMenu menu;
             return menu.AreImagesReady();
         }},
        {"settings panel",
         [] {
             VelvetchimeSettingsMenu::Fetch()->Construct();
             return VelvetchimeSettingsMenu::Fetch()->AreImagesReady();
         }},
    };
    struct Impostor
    {
        const char* mWhat;
        std::function<void(const char*)> mPut;
    };
    const Impostor impostors[] = {
        {"a level",
         [](const char* path) {
             DataLibrary::Fetch()->RegisterPointer(path, new RootLevel(), &RootObject::DeleteThis);
         }},
        {"an image", [](const char* path) { quilltest::RegisterBlankImage(path, 4, 4); }},
    };
    // Which font paths each screen reads.
    struct Reader
    {
        const char* mPath;
        std::vector<const char*> mScreens;
    };
    const Reader readers[] = {
        {"Root/Fonts/System/TTF/Swagger40", {"dialogue layer", "title menu", "settings panel"}},
        {"Root/Fonts/System/TTF/DyslexicMono40", {"dialogue layer"}},
        {"Root/Fonts/System/TTF/Swagger20", {"title menu"}},
        {"Root/Fonts/System/TTF/Swagger60", {"title menu"}},
        {"Root/Fonts/System/TTF/Oxygen40", {"settings panel"}},
    };
    DataLibrary* library = DataLibrary::Fetch();
    for(const Screen& s : screens) EXPECT_TRUE(s.mBuildAndAsk()) << s.mName << " with every font in place";
    for(const Reader& r : readers)
    {
        for(const Impostor& impostor : impostors)
        {
            library->Purge(r.mPath);
            impostor.mPut(r.mPath);
            for(const Screen& s : screens)
            {
                bool reads = false;
                for(const char* name : r.mScreens) reads = reads || std::string(name) == s.mName;
                if(!reads) continue;
                EXPECT_FALSE(s.mBuildAndAsk()) << s.mName << " with " << impostor.mWhat << " at " << r.mPath;
            }
            library->Purge(r.mPath);
            library->RegisterPointer(r.mPath, mFont, &DontDeleteThis);
        }
    }
    // Back in place, every screen is ready again.
    for(const Screen& s : screens) EXPECT_TRUE(s.mBuildAndAsk()) << s.mName << " with every font back";
}
}
