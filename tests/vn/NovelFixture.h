// The visual-novel mode without a display: a scratch game folder with the
// save manager, a map manager and a cutscene manager, controls over the fake
// input platform, blank images at every path the level, the dialogue layer
// and the title look up, and fixed-width bitmap fonts at the mode's font
// entries. Ticks run the controls and the map manager as the main loop does.
#pragma once

#include "ControlFixture.h"
#include "SaveFixture.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/Events/RootEvent.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeSettingsMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CutsceneManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/OptionsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quilltest
{
// Every image the level, the dialogue layer and the title look up.
inline const std::vector<std::string>& NovelImagePaths()
{
    // Built once, on the first call, and handed out by reference, so RegisterResources can walk it
    // in every test without building it again. The entries with bars, such as the disclaimer
    // button's four states, are whole keys: the bars belong to the path and are registered with
    // it.
    static const std::vector<std::string> paths = {
        "Root/Images/UI/Common/Close",
        "Root/Images/UI/Common/Settings",
        "Root/Images/UI/Common/Back",
        "Root/Images/UI/Dialogue/BorderBarsBot",
        "Root/Images/UI/Dialogue/BorderBarsTop",
        "Root/Images/UI/Dialogue/Underbar",
        "Root/Images/UI/Overlays/VHS",
        "Root/Images/UI/Overlays/Creepy0",
        "Root/Images/UI/Overlays/Creepy1",
        "Root/Images/UI/Overlays/Creepy2",
        "Root/Images/UI/Overlays/Creepy3",
        "Root/Images/UI/Dialogue/ContinueIcon",
        "Root/Images/UI/Dialogue/DialogueBlack",
        "Root/Images/UI/Dialogue/DialogueWhite",
        "Root/Images/UI/Dialogue/NameBarLft",
        "Root/Images/UI/Dialogue/NameBarRgt",
        "Root/Images/UI/Dialogue/DecisionBlack",
        "Root/Images/UI/Dialogue/DecisionWhite",
        "Root/Images/UI/Dialogue/InfoBoxBot",
        "Root/Images/UI/Dialogue/InfoBoxTop",
        "Root/Images/UI/Investigation/Arrows",
        "Root/Images/UI/Investigation/CloseupBacking",
        "Root/Images/UI/Investigation/Hand",
        "Root/Images/UI/Investigation/House",
        "Root/Images/UI/Investigation/IconBacking",
        "Root/Images/UI/Investigation/ItemNameBacking",
        "Root/Images/UI/Investigation/MagnifyingLens",
        "Root/Images/UI/Investigation/MoreDiaLft",
        "Root/Images/UI/Investigation/MoreDiaRgt",
        "Root/Images/UI/Investigation/TimerBarBlack",
        "Root/Images/UI/Investigation/TimerBarWhite",
        "Root/Images/UI/Investigation/ButtonBlack",
        "Root/Images/UI/Investigation/ButtonWhite",
        "Root/Images/UI/Investigation/GotSomeToShowMeBox",
        "Root/Images/UI/Investigation/GotSomeToShowMeNameBox",
        "Root/Images/UI/Title/TitleCard",
        "Root/Images/UI/Title/BoxBlack",
        "Root/Images/UI/Title/BoxWhite",
        "Root/Images/UI/LoadMenu/Backing",
        "Root/Images/UI/LoadMenu/DeleteBtn",
        "Root/Images/UI/LoadMenu/Header",
        "Root/Images/UI/LoadMenu/Pencil",
        "Root/Images/UI/LoadMenu/PlayBtn",
        "Root/Images/UI/LoadMenu/SelectedBacking",
        "Root/Images/UI/Title/GalleryBlackBack",
        "Root/Images/UI/Title/GalleryBack",
        "Root/Images/UI/Title/GalleryRgt",
        "Root/Images/UI/Title/GalleryLft",
        "Root/Images/UI/Derived/Disclaimer",
        "Root/Images/UI/Derived/DisclaimerBtn|Ready|Selected",
        "Root/Images/UI/Derived/DisclaimerBtn|Ready|Unselected",
        "Root/Images/UI/Derived/DisclaimerBtn|NotReady|Selected",
        "Root/Images/UI/Derived/DisclaimerBtn|NotReady|Unselected",
    };
    return paths;
}

// Statics and singletons outlive a test, while everything behind fx is made new in SetUp and
// dropped in TearDown. SetUp therefore puts shared state back to a known start, and registers with
// the Managers object what has to be undone at the end. Derived fixtures call this SetUp first,
// since their own steps need fx.
class NovelFixture : public ::testing::Test
{
protected:
    static constexpr int cxCharWidth = 10;

    void SetUp() override
    {
        // Cleared before the fixture is built on the fake input, so a key that an earlier test
        // left down is not seen as held here.
        memset(gxFakeKeyboard, 0, sizeof(gxFakeKeyboard));
        fx.emplace(SaveFixture::Input::Fake);
        Managers& m = fx->Installed();
        m.Make(&Global::mCutsceneManager);
        // These are statics that tests change freely, so each is put in the fixture's care before
        // anything below writes to it. A new static that a test changes belongs in this list, or
        // its value leaks into the next test.
        m.Preserve(VelvetchimeLevel::xIsRunningToCheckpoint);
        m.Preserve(VelvetchimeLevel::xPlayTime);
        m.Preserve(VelvetchimeMenu::xIsLevelSelectEnabled);
        m.Preserve(VelvetchimeMenu::xSpeedupFlag);
        m.Preserve(VelvetchimeMenu::xSkipToChapter2);
        m.Preserve(VelvetchimeMenu::xImmediateRename);
        m.Preserve(VelvetchimeDialogue::xAllowVoiceTicks);
        m.Preserve(VelvetchimeDialogue::xShowInvestigationHints);
        m.Preserve(OptionsManager::xAllowFlashingImages);
        m.Preserve(AudioManager::xMusicVolume);
        m.Preserve(AudioManager::xSoundVolume);
        // The settings panel lives for the run: every test begins with it closed.
        m.AtEnd([]() { VelvetchimeSettingsMenu::Fetch()->Cancel(); });
        // Closed at the start as well as at the end, so the panel's state does not depend on what
        // ran before this fixture.
        VelvetchimeSettingsMenu::Fetch()->Cancel();
        m.Keep(RootEvent::xCurrentCheckpointState, false);
        m.Set(&Global::mDisclaimerShown, static_cast<uint8_t>(1));
        m.Set(&Global::mQuit, static_cast<uint8_t>(0));
        m.AtEnd([]() {
            // The path is a C heap string. It is set to null after the free, so the next test's
            // cleanup frees null, which does nothing, and not the same block twice.
            free(VelvetchimeLevel::xActiveGamePath);
            VelvetchimeLevel::xActiveGamePath = nullptr;
        });
        // Comes after the flag was preserved above; the other way round, false would be kept as
        // the value to restore.
        VelvetchimeLevel::xIsRunningToCheckpoint = false;
        // The images and fonts have to be registered before the Construct calls below, which look
        // them up.
        if(withResources) RegisterResources();
        // The layer lives for the run: bind it to this test's resources.
        Layer()->Construct();
        VelvetchimeSettingsMenu::Fetch()->Construct();
        // The append speed is set last, so that nothing the two steps before it do to the layer
        // can change the speed a test starts with.
        Layer()->FactoryZero();
        Layer()->SetAppendSpeed(1.0f);
    }
    void TearDown() override
    {
        // The level is given up while the managers still stand, and only then does the reset
        // destroy them. The check covers a SetUp that stopped before fx was filled, because
        // googletest runs TearDown even then.
        if(fx) fx->maps->ReceiveLevel(nullptr);
        fx.reset();
    }

    void RegisterResources()
    {
        // The blank images share one size, 32 by 32, as the tests need them to exist and not to
        // look like anything. The background sheet has its own size and does double duty: it is
        // the font's glyph sheet and a picture for investigation objects.
        DataLibrary* library = DataLibrary::Fetch();
        for(const std::string& path : NovelImagePaths())
        {
            library->AddPath(path.c_str());
            RegisterBlankImage(path.c_str(), 32, 32);
        }
        library->AddPath("Root/Images/Backgrounds/All/");
        mSheet = RegisterBlankImage("Root/Images/Backgrounds/All/Sheet", 256, 64);
        mFont = RegisterFixedWidthFont(fx->lua.Dir(), mSheet, "Novel Test Font", cxCharWidth, {});
        library->AddPath("Root/Fonts/System/TTF/");
        // One font stands behind all five entries, so they are registered with a deleter that does
        // nothing. With a real one, purging a single entry would free the font under the other
        // four, and purging a second would free it again.
        for(const char* entry :
            {"Root/Fonts/System/TTF/Swagger20", "Root/Fonts/System/TTF/Swagger40", "Root/Fonts/System/TTF/Swagger60",
             "Root/Fonts/System/TTF/DyslexicMono40", "Root/Fonts/System/TTF/Oxygen40"})
            library->RegisterPointer(entry, mFont, &DontDeleteThis);
    }

    // The settings panel's own images, which the title's resources leave out.
    void RegisterSettingsImages()
    {
        // Runs after SetUp, when the settings panel has already been constructed without these
        // images. A test that needs them has to construct the panel again, as the font entry test
        // does.
        DataLibrary* library = DataLibrary::Fetch();
        for(const char* path : {"Root/Images/UI/Settings/Backing", "Root/Images/UI/Settings/BoxChecked",
                                "Root/Images/UI/Settings/BoxUnchecked", "Root/Images/UI/Settings/HeaderBox",
                                "Root/Images/UI/Settings/LowerBtnAccept", "Root/Images/UI/Settings/LowerBtnClose",
                                "Root/Images/UI/Settings/LowerBtnDefaults", "Root/Images/UI/Settings/VolumeSliders"})
        {
            library->AddPath(path);
            RegisterBlankImage(path, 32, 32);
        }
    }

    VelvetchimeDialogue* Layer() { return VelvetchimeDialogue::Fetch(); }
    ControlManager* Controls() { return fx->controls; }

    // One logic tick of the controls and the map manager.
    void Tick(int n = 1)
    {
        // The map manager runs between the controls' two steps, so the level sees this tick's
        // input before PostUpdate closes the tick. Presses and mouse moves have to be reported
        // before the call to count in it.
        for(int i = 0; i < n; i++)
        {
            Controls()->Update(1, 0);
            fx->maps->Update();
            Controls()->PostUpdate();
        }
    }
    // A tick with a key down, and one with it up.
    void PressKey(int scancode)
    {
        // The release gets a tick of its own, so that the same key pressed twice in a row, as in a
        // word with a double letter, arrives as two presses. A call therefore takes two ticks.
        Controls()->InformOfPress(scancode, cxNotFromDevice, cxNotFromDevice);
        Tick();
        Controls()->InformOfRelease(scancode, cxNotFromDevice, cxNotFromDevice);
        Tick();
    }
    void TypeWord(const char* word)
    {
        // Scancodes for letters run in alphabetical order from 4 for a, so c gives 4 + 2 = 6. Only
        // lower-case a to z fit: a space would come out as 4 + 32 - 97 = -61.
        for(const char* c = word; *c; c++) PressKey(4 + (*c - 'a'));
    }
    void MoveMouse(int x, int y) { Controls()->SetMouseCoordsByCanvas(x, y, 0); }
    void Click(int x, int y)
    {
        // The mouse moves first, so the press already lands at the new place. It stays there
        // afterwards, which matters to tests where the mouse position alone has an effect, such as
        // edge panning. Like a key press, a click takes two ticks.
        MoveMouse(x, y);
        Controls()->InformOfPress(cxNotFromDevice, keys::kMouseLeft, cxNotFromDevice);
        Tick();
        Controls()->InformOfRelease(cxNotFromDevice, keys::kMouseLeft, cxNotFromDevice);
        Tick();
    }

    // Makes a new level active and answers it.
    VelvetchimeLevel* StartLevel()
    {
        // The map manager takes the level over, so tests use the pointer but do not delete it. It
        // is good only while the level is the active one.
        auto* level = new VelvetchimeLevel();
        fx->maps->ReceiveLevel(level);
        return level;
    }
    RootLevel* Active() { return fx->maps->GetActiveLevel(); }

    // Read in SetUp, so a derived fixture that wants no images or fonts has to clear it earlier,
    // for instance in its constructor. mSheet and mFont then stay null.
    bool withResources = true;
    // An optional, so that it can be built in SetUp after the keyboard is cleared, and destroyed
    // at a chosen point in TearDown.
    std::optional<SaveFixture> fx;
    AmberBitmap* mSheet = nullptr;
    AmberFont* mFont = nullptr;
};
}
