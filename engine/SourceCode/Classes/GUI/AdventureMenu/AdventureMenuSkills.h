// The skills and jobs screen's state: the leader's jobs, the abilities of the
// highlighted job and the 10 x 3 grid of ability slots, with a moving highlight.
#pragma once

#include "CoreClasses/Fonts/QuillmossString.h"
#include "Macros/EasingFunction.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <memory>

class AdvMenuAssetGroup;

// What the cursor is on.
enum AdvMenuSkillMode : int32_t
{
    AM_SKILLS_JOBS = 0,
    AM_SKILLS_ABILITIES = 1,
    AM_SKILLS_SLOT_BROWSE = 2,
    AM_SKILLS_SLOT_ASSIGN = 3,
    AM_SKILLS_UNLOCK = 4,
};

struct AdvMenuSkillVars
{
    static constexpr int cxRowsShown = 14;
    static constexpr int cxColumns = 10;
    static constexpr int cxRows = 3;

    int32_t mScreenTimer = 0;
    int32_t mCharacter = 0;
    int32_t mMode = AM_SKILLS_JOBS;
    int32_t mJobCursor = 0;
    int32_t mAbilityCursor = -1;
    int32_t mSlotColumn = -1;
    int32_t mSlotRow = -1;
    EasingPack2D mHighlightPos;
    EasingPack2D mHighlightSize;
    bool mCameFromJobs = false;
    bool mJobHeld = false;
    int32_t mJobHeldTimer = 0;
    TwoDimensionReal mJobHeldRect = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);
    int32_t mFirstJobShown = 0;
    int32_t mFirstAbilityShown = 0;
    std::unique_ptr<QuillmossString> mAcceptText = std::make_unique<QuillmossString>();
    std::unique_ptr<QuillmossString> mCancelText = std::make_unique<QuillmossString>();
    std::unique_ptr<QuillmossString> mCheckText = std::make_unique<QuillmossString>();
    // Fonts and images, borrowed from the data library; resolved on entry.
    std::unique_ptr<AdvMenuAssetGroup> mImages;

    AdvMenuSkillVars();
    ~AdvMenuSkillVars();
    AdvMenuSkillVars(const AdvMenuSkillVars&) = delete;
    AdvMenuSkillVars& operator=(const AdvMenuSkillVars&) = delete;
    void Deallocate();

    // Slots of row 1 from column 6 on and all of row 2 take the player's
    // abilities; the rest belong to the job.
    static bool IsCustomizableSlot(int column, int row);
    // Screen position of a slot's top-left corner.
    static float SlotX(int column);
    static float SlotY(int row);
    // The first row shown that keeps the cursor three rows from either edge
    // of the fourteen shown rows, within the list.
    static int ScrollFor(int cursor, int firstShown, int count);
};
