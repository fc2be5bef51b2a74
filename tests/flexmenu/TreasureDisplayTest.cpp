// The treasure report typed on the booted sample's title: the report counts
// the catalyst chests of the sample's own adventure maps and lands in the
// game's folder.
#include "EngineHarness.h"
#include "SampleCanvasTest.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using quilltest::EngineHarness;

TEST(SampleTreasureReport, TheWordTypedOnTheTitleCountsTheSamplesMaps)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(quilltest::BootOntoCanvas(engine)) << engine.Diagnostics();
    engine.Tick(200);
    ASSERT_NE(MapManager::Fetch()->GetMenuStackHead(), nullptr);
    EXPECT_STREQ(DataLibrary::GetGamePath("Root/Paths/System/Startup/sDebugAdventurePath"), "Data/Adventure");
    // The sample's meadow is there to be counted.
    ASSERT_TRUE(std::filesystem::exists(engine.Dir() + "/Data/Adventure/Maps/SampleMeadow/MapData.alf"));

    const std::string report = engine.Dir() + "/" + FlexMenu::cxTreasureReportName;
    const std::string word = FlexMenu::cxTreasureWord;
    for(size_t i = 0; i + 2 < word.size(); i++) engine.PressKey(4 + word[i] - 'a');
    EXPECT_FALSE(std::filesystem::exists(report));
    // Counters left high by the boot start again from zero.
    AdventureLevel::xCountCatalyst[0] = 7;
    // The word's last letter is never needed: the one before it runs the report.
    engine.PressKey(4 + word[word.size() - 2] - 'a');
    ASSERT_TRUE(std::filesystem::exists(report));
    // The meadow's one chest holds a potion: no map lines, six zero totals.
    EXPECT_EQ(engine.ReadFile(FlexMenu::cxTreasureReportName),
              "[Map Data Listing]\n\n[Catalyst Counts]\n Health 0\n Attack 0\n Initiative 0\n Dodge 0\n Accuracy 0\n"
              " Skill 0\n");
    EXPECT_NE(engine.Diagnostics().find("Directory scanned: Data/Adventure/Maps/"), std::string::npos);
    // No temporary file is left beside it.
    for(const auto& entry : std::filesystem::directory_iterator(engine.Dir()))
        EXPECT_EQ(entry.path().filename().string().find("Treasure Results.txt."), std::string::npos);
}
