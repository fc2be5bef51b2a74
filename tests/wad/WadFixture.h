// A data library and a camera manager for the WAD tests, and a scratch folder
// the test WADs are written to.
#pragma once

#include "Classes/World/WADFile/WADFile.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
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
        Global::Shared()->mDataLibrary = new DataLibrary();
        Global::Shared()->mCameraManager = new CameraManager();
    }
    void TearDown() override
    {
        delete Global::Shared()->mCameraManager;
        Global::Shared()->mCameraManager = nullptr;
        delete Global::Shared()->mDataLibrary;
        Global::Shared()->mDataLibrary = nullptr;
    }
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
};
