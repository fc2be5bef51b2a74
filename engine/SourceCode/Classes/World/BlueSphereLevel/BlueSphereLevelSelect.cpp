// The paged level select: ten levels a page and a "Quit" row below them.
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"

#include <cstdlib>
#include <cstring>

void BlueSphereLevel::ActivateLevelSelect(int total)
{
    mIsSelectMode = true;
    mPage = 0;
    mCursor = 0;
    if(AudioManager::Fetch()) AudioManager::Fetch()->PlayMusic("NULL");

    if(total > 0)
    {
        // Level numbers have four digits in their file names.
        if(total > cxBSLMaxLevels)
        {
            DebugManager::ForcePrint("BlueSphereLevel: %i levels asked for, only %i can be named; offering %i.\n",
                                     total, cxBSLMaxLevels, cxBSLMaxLevels);
            total = cxBSLMaxLevels;
        }
        SetMemoryData(__FILE__, __LINE__);
        auto* states = reinterpret_cast<int32_t*>(quilmemoryalloc(sizeof(int32_t) * static_cast<size_t>(total)));
        if(states)
        {
            memset(states, 0, sizeof(int32_t) * static_cast<size_t>(total));
            free(mLevelStates);
            mLevelStates = states;
            mLevelTotal = total;
        }
    }

    FreeGrid();
    ReplaceCamera();
    mPlay = {};
}

void BlueSphereLevel::SetLevelState(int level, int state)
{
    if(!mLevelStates || level < 0 || level >= mLevelTotal) return;
    mLevelStates[level] = state;
}

int BlueSphereLevel::PageEntryCount(int page) const
{
    int shown = mLevelTotal - page * 10;
    if(shown < 0) return 0;
    return shown > 10 ? 10 : shown;
}

char* BlueSphereLevel::ComposeLevelPath(int level)
{
    if(level < 0 || level >= cxBSLMaxLevels)
    {
        DebugManager::ForcePrint("BlueSphereLevel: Level number %i is outside 0 to %i.\n", level, cxBSLMaxLevels - 1);
        return nullptr;
    }
    const char* folder = DataLibrary::GetGamePath("Root/Paths/System/Startup/sBlueSpherePath");
    return InitializeString("%s/Level%04i.alf", folder ? folder : "NO PATH", level);
}

void BlueSphereLevel::UpdateLevelSelect()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    const bool up = controls->IsFirstPress("Up");
    const bool down = controls->IsFirstPress("Down");
    const bool left = controls->IsFirstPress("Left");
    const bool right = controls->IsFirstPress("Right");
    const int shown = PageEntryCount(mPage);

    if(up && !down)
    {
        if(mCursor == cxBSLSelectQuit)
        {
            if(shown > 0) mCursor = shown - 1;
        }
        else
        {
            mCursor--;
            if(mCursor < 0) mCursor = cxBSLSelectQuit;
        }
        return;
    }
    if(down && !up)
    {
        if(mCursor == cxBSLSelectQuit)
        {
            if(shown > 0) mCursor = 0;
        }
        else
        {
            mCursor++;
            if(mCursor >= shown) mCursor = cxBSLSelectQuit;
        }
        return;
    }
    if(left && !right)
    {
        if(mPage > 0) mPage--;
        return;
    }
    if(right && !left)
    {
        if(mPage < mLevelTotal / 10) mPage++;
        return;
    }
    if(!controls->IsFirstPress("Activate")) return;

    if(mCursor != cxBSLSelectQuit)
    {
        // After a page change the cursor may rest on a row this page does
        // not show; such a choice names no level and is refused.
        const int level = mPage * 10 + mCursor;
        if(mCursor < 0 || mCursor >= shown || level >= mLevelTotal) return;
        char* path = ComposeLevelPath(level);
        if(!path) return;
        mSelectedLevel = level;
        mIsSelectMode = false;
        ReadFromFile(path);
        if(!HasGrid())
        {
            // Nothing to play: the choice is refused and the select stays.
            DebugManager::ForcePrint("BlueSphereLevel: %s gave no grid to play; back to the select.\n", path);
            free(path);
            mIsSelectMode = true;
            return;
        }
        free(path);
        if(AudioManager::Fetch())
        {
            AudioManager::Fetch()->StopAllMusic();
            AudioManager::Fetch()->PlayMusic("BlueSphere");
        }
        return;
    }

    MapManager* maps = MapManager::Fetch();
    if(!maps) return;
    if(mSuspendedLevel)
    {
        // The map manager deletes this level; nothing of it is touched after.
        RootLevel* level = mSuspendedLevel;
        mSuspendedLevel = nullptr;
        maps->ReceiveLevel(level);
        return;
    }
    maps->mBackToTitle = true;
}

void BlueSphereLevel::RenderLevelSelect()
{
    if(!mIsReady || !rFont) return;
    const float scale = 3.0f;
    rFont->DrawTextArgs(35.0f, 35.0f, 0, scale, "Page %i/%i:", mPage + 1, mLevelTotal / 10 + 1);
    const float h = static_cast<float>(rFont->GetTextHeight()) * scale + 15.0f;
    for(int i = 0; i < 10; i++)
    {
        const int level = mPage * 10 + i;
        if(level >= mLevelTotal) break;
        const float y = 135.0f + static_cast<float>(i) * h;
        rFont->DrawTextArgs(135.0f, y, 0, scale, "Level %i:", level);
        const int state = GetLevelState(level);
        const char* status = state == 0 ? "Incomplete" : state == 1 ? "Complete" : state == 2 ? "Perfect!" : nullptr;
        if(status) rFont->DrawText(335.0f, y, 0, scale, status);
    }
    rFont->DrawText(135.0f, 135.0f + 10.0f * h, 0, scale, "Quit");
    AmberBitmap* cursor = rImages[BSL_IMG_CURSOR];
    if(cursor) cursor->DrawScaled(35.0f, 135.0f + static_cast<float>(mCursor) * h - 48.0f, scale, scale);
}
