// A data library and a camera manager for the WAD tests, and a scratch folder
// the test WADs are written to.
#pragma once

#include "Classes/World/WADFile/WADFile.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers.h"
#include "Managers/Game/CameraManager.h"
#include "TestSupport.h"
#include "WadWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class WadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManagers.Make(&Global::mDataLibrary);
        mManagers.Make(&Global::mCameraManager);
    }
    void TearDown() override { mManagers.Release(); }
    // Writes the WAD into the scratch folder and reads it into a new level.
    std::unique_ptr<WADFile> Load(const wadtest::WadWriter& wad, const std::string& name = "test.wad")
    {
        std::unique_ptr<WADFile> level(new WADFile());
        level->Clear(false);
        level->ParseFile(wad.WriteTo(mScratch.File(name)).c_str());
        return level;
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        mScratch.Write(name, bytes);
        return mScratch.File(name);
    }

    quilltest::ScratchDir mScratch;
    quilltest::Managers mManagers;
};
