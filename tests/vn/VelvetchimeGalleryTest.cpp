// The title's disclaimer page and gallery by clicks: the disclaimer once a
// run, quit and proceed; the gallery script's list, paging over the unlocked
// pictures, zooming, and what is refused.
#include "NovelFixture.h"

#include <string>
#include <vector>

using quilltest::NovelFixture;
using quilltest::SaveFixture;

namespace
{
class NovelGallery : public NovelFixture
{
protected:
    VelvetchimeMenu* OpenTitle()
    {
        EXPECT_TRUE(fx->lua.Run("VelvetchimeMenu_SetProperty('Activate')"));
        return static_cast<VelvetchimeMenu*>(Active());
    }
    // The gallery script declares `count` pictures; the first `images` of
    // them are registered images, the rest paths with nothing there.
    VelvetchimeMenu* OpenGallery(int count, int images)
    {
        DataLibrary::Fetch()->AddPath("Root/Images/Gallery/All/");
        std::string script = "VelvetchimeMenu_SetProperty('Gallery Images Total', " + std::to_string(count) + ")\n";
        for(int i = 0; i < count; i++)
        {
            const std::string path = "Root/Images/Gallery/All/Picture" + std::to_string(i);
            if(i < images && !DataLibrary::Fetch()->DoesEntryExist(path.c_str()))
                quilltest::RegisterBlankImage(path.c_str(), 64, 48);
            script += "VelvetchimeMenu_SetProperty('Gallery Image', " + std::to_string(i) + ", '" + path + "')\n";
        }
        fx->lua.Dir().Write("Games/Novel/GalleryController.lua", script);
        SaveFixture::WriteBytes(fx->SavePath("Save00.alf"), "QUILv101");
        VelvetchimeMenu* title = OpenTitle();
        title->RecheckFileExistence();
        const TwoDimensionReal& r = title->GetButton(VelvetchimeMenu::cxButtonGallery);
        Click(static_cast<int>(r.mXCenter), static_cast<int>(r.mYCenter));
        EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeGallery);
        return title;
    }
};
const int kRight[2] = {803, 718};
const int kLeft[2] = {716, 718};
const int kGalleryBack[2] = {53, 16};
const int kZoomClose[2] = {1065, 685};
// The middle of tile k (three columns, three rows).
int TileX(int k) { return 315 + 253 * (k % 3) + 114; }
int TileY(int k) { return 130 + 183 * (k / 3) + 79; }
}

TEST_F(NovelGallery, TheDisclaimerShowsOnceARunAndQuitsOrProceeds)
{
    struct Case
    {
        const char* what;
        int x, y;
        int hover;
        int modeAfterClick;
        int quit;
    };
    const std::vector<Case> cases = {
        {"the quit button", 680, 550, 1, VelvetchimeMenu::cxModeDisclaimer, 1},
        {"the proceed button", 640, 680, 0, VelvetchimeMenu::cxModeTitle, 0},
        {"beside the quit button, above proceed", 400, 550, -1, VelvetchimeMenu::cxModeDisclaimer, 0},
        {"elsewhere", 100, 100, -1, VelvetchimeMenu::cxModeDisclaimer, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Global::Shared()->mDisclaimerShown = 0;
        Global::Shared()->mQuit = 0;
        VelvetchimeMenu* title = OpenTitle();
        ASSERT_EQ(title->GetMode(), VelvetchimeMenu::cxModeDisclaimer);
        MoveMouse(c.x, c.y);
        Tick();
        EXPECT_EQ(title->GetDisclaimerHover(), c.hover);
        Click(c.x, c.y);
        EXPECT_EQ(title->GetMode(), c.modeAfterClick);
        EXPECT_EQ(Global::Shared()->mQuit, c.quit);
        // The next title of the run opens on the title.
        EXPECT_EQ(OpenTitle()->GetMode(), VelvetchimeMenu::cxModeTitle);
    }
}

TEST_F(NovelGallery, PagesGoOverTheListAndStopPastTheEnd)
{
    struct Case
    {
        const char* what;
        int count;
        std::vector<int> clicks; // +1 right, -1 left
        int page;
    };
    const std::vector<Case> cases = {
        {"0 pictures: page 0 only", 0, {+1, +1}, 0},
        {"9 pictures: an empty page 1, no page 2", 9, {+1, +1, +1}, 1},
        {"10 pictures: page 1, then back", 10, {+1, -1, -1}, 0},
        {"19 pictures: page 2", 19, {+1, +1, +1}, 2},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VelvetchimeMenu* title = OpenGallery(c.count, c.count);
        EXPECT_EQ(title->GetGalleryCount(), c.count);
        EXPECT_EQ(title->GetGalleryPage(), 0);
        for(int step : c.clicks) Click(step > 0 ? kRight[0] : kLeft[0], kRight[1]);
        EXPECT_EQ(title->GetGalleryPage(), c.page);
        // The page's tiles hold the pictures of its indices.
        for(int tile = 0; tile < VelvetchimeMenu::cxGalleryTiles; tile++)
        {
            const int index = c.page * 9 + tile;
            const std::string path = "Root/Images/Gallery/All/Picture" + std::to_string(index);
            void* want = index < c.count ? DataLibrary::Fetch()->GetEntry(path.c_str()) : nullptr;
            EXPECT_EQ(title->GetPageImage(tile), want) << tile;
        }
        Click(kGalleryBack[0], kGalleryBack[1]);
        EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeTitle);
    }
}

TEST_F(NovelGallery, ATileZoomsOnlyAPictureAndTheZoomHoldsTheScreen)
{
    // Three declared, two of them images; the third path holds nothing.
    VelvetchimeMenu* title = OpenGallery(3, 2);
    EXPECT_EQ(title->GetPageImage(2), nullptr);
    Click(TileX(2), TileY(2));
    EXPECT_EQ(title->GetGalleryZoom(), -1);
    Click(TileX(4), TileY(4));
    EXPECT_EQ(title->GetGalleryZoom(), -1);
    Click(TileX(1), TileY(1));
    EXPECT_EQ(title->GetGalleryZoom(), 1);
    // While zoomed, tiles, arrows and back do nothing.
    for(const int* at : {kGalleryBack, kLeft, kRight})
    {
        Click(at[0], at[1]);
        EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeGallery);
    }
    Click(TileX(0), TileY(0));
    EXPECT_EQ(title->GetGalleryZoom(), 1);
    Click(kZoomClose[0], kZoomClose[1]);
    EXPECT_EQ(title->GetGalleryZoom(), -1);
}

TEST_F(NovelGallery, TheListTakesOnlyItsOwnIndicesAndImages)
{
    VelvetchimeMenu* title = OpenTitle();
    quilltest::RegisterBlankImage("Root/Images/Backgrounds/All/Lake", 64, 48);
    ASSERT_TRUE(fx->lua.Run("VelvetchimeMenu_SetProperty('Gallery Images Total', 2)\n"
                            "VelvetchimeMenu_SetProperty('Gallery Image', 0, 'Root/Fonts/System/TTF/Swagger40')\n"
                            "VelvetchimeMenu_SetProperty('Gallery Image', 1, 'Root/Images/Backgrounds/All/Lake')\n"
                            "VelvetchimeMenu_SetProperty('Gallery Image', 2, 'Root/Images/Backgrounds/All/Lake')\n"
                            "VelvetchimeMenu_SetProperty('Gallery Image', -1, 'Root/Images/Backgrounds/All/Lake')"));
    title->RefreshImagesByPage(0);
    // A font is not a picture; index 2 (= the count) and -1 are ignored.
    EXPECT_EQ(title->GetPageImage(0), nullptr);
    EXPECT_EQ(title->GetPageImage(1), DataLibrary::Fetch()->GetEntry("Root/Images/Backgrounds/All/Lake"));
    EXPECT_EQ(title->GetPageImage(2), nullptr);
    // A new total drops the list; a count past what a gallery holds keeps none.
    quilltest::StderrCapture capture;
    ASSERT_TRUE(fx->lua.Run("VelvetchimeMenu_SetProperty('Gallery Images Total', 2000000000)"));
    EXPECT_NE(capture.Take().find("2000000000 pictures asked for"), std::string::npos);
    EXPECT_EQ(title->GetGalleryCount(), 0);
}
