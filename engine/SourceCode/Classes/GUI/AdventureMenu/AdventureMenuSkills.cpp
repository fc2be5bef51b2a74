// The pause menu's skills and jobs screen: the leader's jobs with their job
// points, the abilities each job teaches, unlocking them with job points and
// placing them in the customizable slots of the ability grid.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuSkills.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// The screen's timings, in ticks: its fade in and out, the highlight's
// glide to a new cursor and its easing step a tick, and how long a job's
// highlight stays lit after its abilities are left.
constexpr int cxSkillsScreenTicks = 15;
// Passed to RecomputeCursorPos by the cursor moves; entering the screen passes 0 there instead, so
// the highlight does not glide in from an old place.
constexpr int cxSkillsCursorTicks = 10;
constexpr int cxSkillsHighlightStep = 2;
constexpr int cxSkillsJobReleaseTicks = 10;
// The main menu's skills entry, where Cancel from the job list returns.
constexpr int cxSkillsMainMenuEntry = 4;
// The first slot of the grid the player fills.
constexpr int cxSkillsFirstCustomColumn = 6;
// Column 6, row 1 must be a slot that IsCustomizableSlot accepts, since placing an ability starts
// there. It is, because row 1 is open from column 6 on.
constexpr int cxSkillsFirstCustomRow = 1;

// Positions in the font list that BuildSkillsImages passes to the asset group. The two orders must
// be changed together, or text is drawn in the wrong font.
enum SkillsFont
{
    SK_FONT_HEADER,
    SK_FONT_JOB,
    SK_FONT_SKILL,
    SK_FONT_CHARACTER,
    SK_FONT_DESC_HEADER,
    SK_FONT_DESC,
    SK_FONT_CONFIRM_SMALL,
    SK_FONT_CONFIRM_BIG,
};
// Positions in the image list from BuildSkillsImages: the ten names of its first loop, then the
// nine of its second, so SK_FRAMECATALYST is 10. An image added to the first loop needs its entry
// before SK_FRAMECATALYST.
enum SkillsImage
{
    SK_CLASSACTIVE,
    SK_CLASSMASTER,
    SK_HEADER,
    SK_HIGHLIGHT,
    SK_PANEJOBS,
    SK_PANESKILLS,
    SK_SCROLLBARFRONT,
    SK_SCROLLBARJOBS,
    SK_SCROLLBARSKILLS,
    SK_SKILLEQUIPPED,
    SK_FRAMECATALYST,
    SK_FRAMECUSTOM,
    SK_FRAMEMAIN,
    SK_RINGBACK,
    SK_RING,
    SK_PORTRAITMASK,
    SK_NAMEBANNER,
    SK_DESCRIPTIONWINDOW,
    SK_ABILITYHIGHLIGHT,
};

// Creates the group with its font names and image paths in enum order. The caller takes ownership;
// LoadSkillsImages stores it in mImages and then resolves it.
AdvMenuAssetGroup* BuildSkillsImages()
{
    std::vector<std::string> images;
    for(const char* name : {"ClassActive", "ClassMaster", "Header", "Highlight", "PaneJobs", "PaneSkills",
                            "ScrollbarFront", "ScrollbarJobs", "ScrollbarSkills", "SkillEquipped"})
        images.push_back(std::string("Root/Images/AdventureUI/SkillsMenu/") + name);
    for(const char* name :
        {"AbilityFrameCatalyst", "AbilityFrameCustom", "AbilityFrameMain", "MainPortraitRingBack", "MainPortraitRing",
         "MainPortraitMask", "MainNameBanner", "Descriptionwindow", "AbilityHighlight"})
        images.push_back(std::string("Root/Images/AdventureUI/Combat/PlayerInterface|") + name);
    return new AdvMenuAssetGroup({"Adventure Menu Skills Header", "Adventure Menu Skills Job",
                                  "Adventure Menu Skills Skills", "Adventure Menu Skills Character",
                                  "Adventure Combat Description Header", "Adventure Combat Description",
                                  "Adventure Menu Skills Confirmation Small", "Adventure Menu Skills Confirmation Big"},
                                 images);
}

// Gives null for a missing list or an index outside it, so callers can pass a cursor unchecked and
// test the result. The cast is not verified: T has to be the type the list really holds.
template <typename T>
T* ElementAt(AmberLinkedList* list, int index)
{
    if(!list || index < 0 || index >= list->GetListSize()) return nullptr;
    return static_cast<T*>(list->GetElementBySlot(index));
}

int CountOf(AmberLinkedList* list) { return list ? list->GetListSize() : 0; }

// Without a font the height is 0, and rows then lie just their 4 pixels of spacing apart.
float FontHeight(AmberFont* font) { return font ? static_cast<float>(font->GetTextHeight()) : 0.0f; }

// The layers are drawn from back to front, so the icon must come last to stay visible.
void DrawAbilityIcon(AdvCombatAbility* ability, float x, float y)
{
    if(!ability) return;
    draw::Image(ability->GetIconBack(), x, y);
    draw::Image(ability->GetIconFrame(), x, y);
    draw::Image(ability->GetIcon(), x, y);
}

// Builds a line of text in which the [IMG0] tag stands for the picture of the key bound to
// control. The picture goes into slot 0, the number in the tag, and cross-referencing comes last,
// when both text and picture are in place.
std::unique_ptr<QuillmossString> HelpText(const char* text, const char* control, float offset)
{
    auto out = std::make_unique<QuillmossString>();
    ControlManager* controls = ControlManager::Fetch();
    // The text is passed as an argument and not as the format, so a percent sign in it would be
    // printed as it is.
    out->SetString("%s", text);
    out->AllocateImages(1);
    out->SetImageP(0, offset, controls ? controls->ResolveControlImage(control) : nullptr);
    out->CrossreferenceImages();
    return out;
}
} // namespace

// ---- The record ------------------------------------------------------------------------------------
AdvMenuSkillVars::AdvMenuSkillVars() = default;
AdvMenuSkillVars::~AdvMenuSkillVars() { Deallocate(); }

void AdvMenuSkillVars::Deallocate()
{
    mAcceptText.reset();
    mCancelText.reset();
    mCheckText.reset();
    mImages.reset();
}

// Row 0 is fixed. Row 2 is open in every column, and the remaining rows from column 6 on: (0, 2)
// and (6, 1) can be filled, (5, 1) cannot. Coordinates outside the grid give false.
bool AdvMenuSkillVars::IsCustomizableSlot(int column, int row)
{
    if(column < 0 || column >= cxColumns || row < 0 || row >= cxRows || row == 0) return false;
    return row == 2 || column > 5;
}

// Columns are 54 pixels apart with 5 extra before column 6, so column 5 lies at 539 and column 6
// at 598. The highlight and the icons both take their place from here and from SlotY, which keeps
// them aligned.
float AdvMenuSkillVars::SlotX(int column) { return 269.0f + 54.0f * column + (column >= 6 ? 5.0f : 0.0f); }
float AdvMenuSkillVars::SlotY(int row) { return 526.0f + 70.0f * row; }

// Returns the first row to show so that three rows stay visible on either side of the cursor where
// the list allows it. With firstShown 3 and the cursor at 4 there is one row above it, so the
// result is 1.
int AdvMenuSkillVars::ScrollFor(int cursor, int firstShown, int count)
{
    if(cursor - firstShown < 3) firstShown = cursor - 3;
    if(cursor - firstShown > cxRowsShown - 4) firstShown = cursor - (cxRowsShown - 4);
    // The order of the two limits matters. For a list shorter than the window, count - cxRowsShown
    // is negative, and the final max brings it back to 0.
    firstShown = std::min(firstShown, count - cxRowsShown);
    return std::max(firstShown, 0);
}

// The screen's fonts and images, resolved with the menu's other assets.
void AdventureMenu::LoadSkillsImages()
{
    AdvMenuSkillVars& s = mSkills;
    // The group is built once and kept, while Resolve runs on each call, so calling this again
    // looks the assets up anew without creating a second group.
    if(!s.mImages) s.mImages.reset(BuildSkillsImages());
    s.mImages->Resolve();
}

// ---- Entry and the highlight -----------------------------------------------------------------------
void AdventureMenu::SetToSkillsMode()
{
    mMode = AM_MODE_SKILLS;
    AdvMenuSkillVars& s = mSkills;
    s.mCharacter = 0;
    s.mJobCursor = 0;
    s.mMode = AM_SKILLS_JOBS;
    // The help lines are built on each entry, so they show the key pictures that the controls
    // resolve to at that moment.
    s.mAcceptText = HelpText("[IMG0] Accept", "Activate", 5.0f);
    s.mCancelText = HelpText("[IMG0] Cancel", "Cancel", 5.0f);
    s.mCheckText = HelpText("[IMG0] Check Abilities", "Jump", 2.0f);
    // The scroll offset comes first because the highlight's position is computed from it. Zero
    // ticks puts the highlight in place at once.
    RecomputeJobOffset();
    RecomputeCursorPos(0);
}

// Sends the highlight to the entry under the cursor within the given ticks. It reads the mode, the
// cursors and the scroll offsets, so callers must update those first. Without a job, or without an
// ability in the ability list, the highlight stays where it was.
void AdventureMenu::RecomputeCursorPos(int ticks)
{
    AdvMenuSkillVars& s = mSkills;
    AdvCombat* combat = AdvCombat::Fetch();
    AdvCombatEntity* member = combat ? combat->GetActiveMemberI(s.mCharacter) : nullptr;
    AdvCombatJob* job = member ? ElementAt<AdvCombatJob>(member->GetJobList(), s.mJobCursor) : nullptr;
    if(!job) return;
    AmberFont* jobFont = s.mImages ? s.mImages->Font(SK_FONT_JOB) : nullptr;
    AmberFont* skillFont = s.mImages ? s.mImages->Font(SK_FONT_SKILL) : nullptr;
    switch(s.mMode)
    {
    case AM_SKILLS_JOBS:
    {
        const float h = FontHeight(jobFont) + 4.0f;
        // Rows are the font height plus 4 apart, starting at 120: with a height of 20, cursor 5
        // and first row 2 the highlight lands at 3 * 24 + 120 = 192. It starts 4 pixels left of
        // the name at 35, and the 8 added to the width leaves the same margin on the right.
        s.mHighlightPos.MoveTo(31.0f, (s.mJobCursor - s.mFirstJobShown) * h + 120.0f, ticks);
        s.mHighlightSize.MoveTo(draw::TextWidth(jobFont, job->GetDisplayName()) + 8.0f, h, ticks);
        break;
    }
    case AM_SKILLS_ABILITIES:
    {
        AdvCombatAbility* ability = ElementAt<AdvCombatAbility>(job->GetAbilityList(), s.mAbilityCursor);
        if(!ability) return;
        const float h = FontHeight(skillFont) + 4.0f;
        s.mHighlightPos.MoveTo(374.0f, (s.mAbilityCursor - s.mFirstAbilityShown) * h + 120.0f, ticks);
        // The extra 25 covers the icon: the row starts at 374 and its name at 399.
        s.mHighlightSize.MoveTo(draw::TextWidth(skillFont, ability->GetDisplayName()) + 8.0f + 25.0f, h, ticks);
        break;
    }
    case AM_SKILLS_SLOT_BROWSE:
    case AM_SKILLS_SLOT_ASSIGN:
        s.mHighlightPos.MoveTo(AdvMenuSkillVars::SlotX(s.mSlotColumn), AdvMenuSkillVars::SlotY(s.mSlotRow), ticks);
        s.mHighlightSize.MoveTo(50.0f, 50.0f, ticks);
        break;
    // The unlock question has no position of its own, so the highlight remains on the ability
    // being asked about.
    default: break;
    }
}

void AdventureMenu::RecomputeJobOffset()
{
    AdvCombat* combat = AdvCombat::Fetch();
    AdvCombatEntity* member = combat ? combat->GetActiveMemberI(mSkills.mCharacter) : nullptr;
    // ScrollFor starts from the old offset, so the list scrolls just when the cursor comes near an
    // edge. Without a member the count is 0, which gives offset 0.
    mSkills.mFirstJobShown = AdvMenuSkillVars::ScrollFor(mSkills.mJobCursor, mSkills.mFirstJobShown,
                                                         CountOf(member ? member->GetJobList() : nullptr));
}

void AdventureMenu::RecomputeSkillOffset()
{
    AdvCombat* combat = AdvCombat::Fetch();
    AdvCombatEntity* member = combat ? combat->GetActiveMemberI(mSkills.mCharacter) : nullptr;
    AdvCombatJob* job = member ? ElementAt<AdvCombatJob>(member->GetJobList(), mSkills.mJobCursor) : nullptr;
    // Depends on the job cursor as well, since that decides whose ability list is counted. A
    // missing job counts as an empty list.
    mSkills.mFirstAbilityShown = AdvMenuSkillVars::ScrollFor(mSkills.mAbilityCursor, mSkills.mFirstAbilityShown,
                                                             CountOf(job ? job->GetAbilityList() : nullptr));
}

// ---- Update ----------------------------------------------------------------------------------------
namespace
{
// Moves the slot cursor with wrap-around; true when a key moved it.
bool MoveSlotCursor(AdvMenuSkillVars& s)
{
    // One table row per key: the cursor field it changes, the direction, and the size at which
    // that field wraps.
    struct Step
    {
        const char* control;
        int32_t AdvMenuSkillVars::*field;
        int delta;
        int size;
    };
    static const Step steps[] = {
        {"Up", &AdvMenuSkillVars::mSlotRow, -1, AdvMenuSkillVars::cxRows},
        {"Down", &AdvMenuSkillVars::mSlotRow, 1, AdvMenuSkillVars::cxRows},
        {"Left", &AdvMenuSkillVars::mSlotColumn, -1, AdvMenuSkillVars::cxColumns},
        {"Right", &AdvMenuSkillVars::mSlotColumn, 1, AdvMenuSkillVars::cxColumns},
    };
    bool moved = false;
    for(const Step& step : steps)
    {
        if(!Pressed(step.control)) continue;
        int32_t& value = s.*step.field;
        // The size is added before the second remainder because C++ gives -1 % 3 as -1: stepping
        // back from 0 with size 3 yields (-1 + 3) % 3 = 2. Two keys in one tick both count, so a
        // diagonal step is possible.
        value = ((value + step.delta) % step.size + step.size) % step.size;
        moved = true;
    }
    return moved;
}
} // namespace

// Runs one tick of the screen and returns true when it has dealt with the tick's input. With
// handled set, input has already been used elsewhere and nothing but the timers moves.
bool AdventureMenu::UpdateSkillsMode(bool handled)
{
    AdvMenuSkillVars& s = mSkills;
    // Stepped before the early return, because the fade-out has to go on after the menu has left
    // this mode or been hidden.
    StepSkillsTimers();
    if(mMode != AM_MODE_SKILLS || !mIsVisible || handled) return false;

    AdvCombat* combat = AdvCombat::Fetch();
    AdvCombatEntity* member = combat ? combat->GetActiveMemberI(s.mCharacter) : nullptr;
    AdvCombatJob* job = member ? ElementAt<AdvCombatJob>(member->GetJobList(), s.mJobCursor) : nullptr;
    // The handlers below use member and job without a check, so a missing one ends the screen
    // here. The ability may still be null, for example when a job has none, and they test for that
    // themselves.
    if(!job)
    {
        SetToMainMenu();
        return true;
    }
    AdvCombatAbility* ability = ElementAt<AdvCombatAbility>(job->GetAbilityList(), s.mAbilityCursor);
    switch(s.mMode)
    {
    case AM_SKILLS_JOBS: UpdateSkillsJobList(member); break;
    case AM_SKILLS_ABILITIES: UpdateSkillsAbilityList(member, job, ability); break;
    case AM_SKILLS_SLOT_BROWSE:
    case AM_SKILLS_SLOT_ASSIGN: UpdateSkillsSlotGrid(member, ability); break;
    case AM_SKILLS_UNLOCK: UpdateSkillsUnlock(member, job, ability); break;
    default: s.mMode = AM_SKILLS_JOBS; break;
    }
    return true;
}

void AdventureMenu::StepSkillsTimers()
{
    AdvMenuSkillVars& s = mSkills;
    // The timer climbs to 15 while the screen is shown and falls back to 0 afterwards. Turning
    // back halfway continues from the current value, so the fade does not jump.
    if(mMode == AM_MODE_SKILLS && mIsVisible)
    {
        if(s.mScreenTimer < cxSkillsScreenTicks) s.mScreenTimer++;
    }
    else if(s.mScreenTimer > 0)
    {
        s.mScreenTimer--;
    }
    s.mHighlightPos.Increment(cxSkillsHighlightStep);
    s.mHighlightSize.Increment(cxSkillsHighlightStep);
    // A timer of 0 with mJobHeld set means the highlight stays lit without a limit. The countdown
    // runs once leaving the ability list has set the timer, and its last tick clears the flag.
    if(s.mJobHeldTimer > 0)
    {
        s.mJobHeldTimer--;
        if(s.mJobHeldTimer == 0) s.mJobHeld = false;
    }
}

void AdventureMenu::OpenSkillSlots(bool fromJobs)
{
    AdvMenuSkillVars& s = mSkills;
    // Remembers which list the grid was opened from, so that LeaveSkillSlots can return to it.
    s.mCameFromJobs = fromJobs;
    s.mMode = AM_SKILLS_SLOT_BROWSE;
    s.mSlotColumn = 0;
    s.mSlotRow = 0;
    RecomputeCursorPos(cxSkillsCursorTicks);
    Sound("Menu|Select");
}

void AdventureMenu::LeaveSkillSlots()
{
    AdvMenuSkillVars& s = mSkills;
    // The mode is set before the highlight is recomputed, because the mode decides which list it
    // glides to.
    s.mMode = s.mCameFromJobs ? AM_SKILLS_JOBS : AM_SKILLS_ABILITIES;
    RecomputeCursorPos(cxSkillsCursorTicks);
    Sound("Menu|Select");
}

// The caller has checked that the new row exists. The ability cursor goes back to 0, since its old
// value belongs to another job's list and may lie past the end of this one.
void AdventureMenu::MoveSkillsJobCursor(int delta)
{
    AdvMenuSkillVars& s = mSkills;
    s.mJobCursor += delta;
    s.mAbilityCursor = 0;
    RecomputeJobOffset();
    RecomputeCursorPos(cxSkillsCursorTicks);
    Sound("Menu|ChangeHighlight");
}

// Offset before position, as for the jobs; the bounds are again the caller's task.
void AdventureMenu::MoveSkillsAbilityCursor(int delta)
{
    AdvMenuSkillVars& s = mSkills;
    s.mAbilityCursor += delta;
    RecomputeSkillOffset();
    RecomputeCursorPos(cxSkillsCursorTicks);
    Sound("Menu|ChangeHighlight");
}

void AdventureMenu::UpdateSkillsJobList(AdvCombatEntity* member)
{
    AdvMenuSkillVars& s = mSkills;
    // The keys form one chain, so at most one action happens in a tick and Jump wins over the
    // others.
    if(Pressed("Jump")) OpenSkillSlots(true);
    else if(Pressed("Up") && s.mJobCursor > 0) MoveSkillsJobCursor(-1);
    else if(Pressed("Down") && s.mJobCursor < CountOf(member->GetJobList()) - 1) MoveSkillsJobCursor(1);
    else if(Pressed("Activate"))
    {
        // The job's highlight stays lit while its abilities are browsed.
        s.mJobHeld = true;
        // Stops a release still counting down from an earlier visit. Otherwise, entering the
        // abilities again within those 10 ticks would let the countdown put out the highlight that
        // was just lit.
        s.mJobHeldTimer = 0;
        // Copies the highlight as it is drawn now, even in the middle of a glide, because the
        // cursor's own highlight is about to move away to the abilities.
        s.mJobHeldRect.SetWH(s.mHighlightPos.mXCurrent, s.mHighlightPos.mYCurrent, s.mHighlightSize.mXCurrent,
                             s.mHighlightSize.mYCurrent);
        s.mMode = AM_SKILLS_ABILITIES;
        s.mAbilityCursor = 0;
        RecomputeSkillOffset();
        RecomputeCursorPos(cxSkillsCursorTicks);
        Sound("Menu|Select");
    }
    else if(Pressed("Cancel") && !mStartedHidingThisTick)
    {
        // The Cancel that starts hiding the menu must not also count as a step back, which is what
        // the test of mStartedHidingThisTick prevents. The cursor is set after the switch, so the
        // main menu is left on the skills entry.
        SetToMainMenu();
        mBase.mCursor = cxSkillsMainMenuEntry;
        Sound("Menu|Select");
    }
}

void AdventureMenu::UpdateSkillsAbilityList(AdvCombatEntity* member, AdvCombatJob* job, AdvCombatAbility* ability)
{
    AdvMenuSkillVars& s = mSkills;
    if(Pressed("Jump")) OpenSkillSlots(false);
    else if(Pressed("Up") && s.mAbilityCursor > 0) MoveSkillsAbilityCursor(-1);
    else if(Pressed("Down"))
    {
        // The bound is tested inside the branch, so Down on the last row is used up without effect
        // and does not fall through to the keys below.
        if(s.mAbilityCursor < CountOf(job->GetAbilityList()) - 1) MoveSkillsAbilityCursor(1);
    }
    else if(Pressed("Activate")) ActivateSkillsAbility(member, job, ability);
    else if(Pressed("Cancel") && !mStartedHidingThisTick)
    {
        s.mMode = AM_SKILLS_JOBS;
        RecomputeCursorPos(cxSkillsCursorTicks);
        // The job's old highlight stays for 10 ticks, as long as the cursor's highlight is given
        // to glide back to the job list.
        s.mJobHeldTimer = cxSkillsJobReleaseTicks;
        Sound("Menu|Select");
    }
}

// What Activate does depends on the ability: a locked one leads to the unlock question, an
// unlocked one that is not equipped to the slot grid, and an equipped one is refused. With no
// ability under the cursor the job list takes over again.
void AdventureMenu::ActivateSkillsAbility(AdvCombatEntity* member, AdvCombatJob* job, AdvCombatAbility* ability)
{
    AdvMenuSkillVars& s = mSkills;
    if(!ability) s.mMode = AM_SKILLS_JOBS;
    else if(!ability->IsUnlocked())
    {
        // Global and job points count together: a cost of 100 can be met with 60 job points and 40
        // global ones. This just opens the question; nothing is paid yet.
        if(member->GetGlobalJP() + job->GetCurrentJP() >= ability->GetJPCost()) s.mMode = AM_SKILLS_UNLOCK;
        else Sound("Menu|Failed");
    }
    else if(!member->IsAbilityEquipped(ability))
    {
        // Placing it starts on the first slot the player fills.
        s.mCameFromJobs = false;
        // In this mode the grid waits for a slot for the chosen ability, which stays selected
        // through mAbilityCursor.
        s.mMode = AM_SKILLS_SLOT_ASSIGN;
        s.mSlotColumn = cxSkillsFirstCustomColumn;
        s.mSlotRow = cxSkillsFirstCustomRow;
        RecomputeCursorPos(cxSkillsCursorTicks);
        Sound("Menu|Select");
    }
    else Sound("Menu|Failed");
}

void AdventureMenu::UpdateSkillsSlotGrid(AdvCombatEntity* member, AdvCombatAbility* ability)
{
    AdvMenuSkillVars& s = mSkills;
    if(Pressed("Jump"))
    {
        LeaveSkillSlots();
        return;
    }
    // The move comes before Activate, so when both are pressed in one tick Activate works on the
    // slot the cursor has just reached.
    if(MoveSlotCursor(s))
    {
        RecomputeCursorPos(cxSkillsCursorTicks);
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Activate")) ActivateSkillSlot(member, ability);
    else if(Pressed("Cancel") && !mStartedHidingThisTick) LeaveSkillSlots();
}

// Acts on the slot under the cursor in one of two ways: browsing clears it, assigning puts the
// ability into it. Slots that IsCustomizableSlot rejects are left alone in both cases, and a
// refused assignment keeps the grid open for another choice.
void AdventureMenu::ActivateSkillSlot(AdvCombatEntity* member, AdvCombatAbility* ability)
{
    AdvMenuSkillVars& s = mSkills;
    const bool custom = AdvMenuSkillVars::IsCustomizableSlot(s.mSlotColumn, s.mSlotRow);
    if(s.mMode == AM_SKILLS_SLOT_BROWSE)
    {
        // Browsing, Activate empties a slot the player fills.
        if(custom) member->SetAbilitySlot(s.mSlotColumn, s.mSlotRow, "Null");
        else Sound("Menu|Failed");
    }
    else if(!ability)
    {
        s.mMode = AM_SKILLS_ABILITIES;
        RecomputeCursorPos(cxSkillsCursorTicks);
        Sound("Menu|Failed");
    }
    else if(!custom) Sound("Menu|Failed");
    else
    {
        // The slot is set by the ability's internal name, the one meant for lookup, and not by its
        // display name. Control then returns to the ability list.
        member->SetAbilitySlot(s.mSlotColumn, s.mSlotRow, ability->GetInternalName());
        s.mMode = AM_SKILLS_ABILITIES;
        RecomputeCursorPos(cxSkillsCursorTicks);
        Sound("Menu|Select");
    }
}

void AdventureMenu::UpdateSkillsUnlock(AdvCombatEntity* member, AdvCombatJob* job, AdvCombatAbility* ability)
{
    AdvMenuSkillVars& s = mSkills;
    if(Pressed("Activate"))
    {
        // The cost is tested again before paying, because UnlockSkillsAbility subtracts without a
        // check and would otherwise take the global points below zero.
        if(ability && member->GetGlobalJP() + job->GetCurrentJP() < ability->GetJPCost())
        {
            s.mMode = AM_SKILLS_ABILITIES;
            Sound("Menu|Failed");
            return;
        }
        if(ability) UnlockSkillsAbility(member, job, ability);
        s.mMode = AM_SKILLS_ABILITIES;
        Sound("Menu|BuyOrSell");
    }
    else if(Pressed("Cancel") && !mStartedHidingThisTick)
    {
        s.mMode = AM_SKILLS_ABILITIES;
        Sound("Menu|Select");
    }
}

void AdventureMenu::UnlockSkillsAbility(AdvCombatEntity* member, AdvCombatJob* job, AdvCombatAbility* ability)
{
    // The job's own points pay first; the global points pay the rest.
    const int cost = ability->GetJPCost();
    const int jobJP = job->GetCurrentJP();
    if(jobJP < cost)
    {
        // With a cost of 100, 60 job points and 50 global points, the global points become 50 + 60
        // - 100 = 10 and the job's 0. The caller must have made sure that the two together cover
        // the cost.
        member->SetGlobalJP(member->GetGlobalJP() + jobJP - cost);
        job->SetCurrentJP(0);
    }
    else
    {
        job->SetCurrentJP(jobJP - cost);
    }
    ability->SetUnlocked(true);
}

// ---- Render ----------------------------------------------------------------------------------------
namespace
{
// The header, the panes and frames (lit where the cursor is, grey elsewhere)
// and the titles.
void RenderSkillsFrames(const AdvMenuSkillVars& s, const AdvMenuAssetGroup& g, float e)
{
    // Draws one image in full colour or grey at the screen's fade, then clears the mixer so that
    // the tint does not carry over to what is drawn next.
    auto pane = [&](int image, bool inFocus) {
        if(inFocus) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e);
        else QuillmossColor::cxGrey.SetAsMixerAlpha(e);
        draw::Image(g.Image(image));
        QuillmossColor::ClearMixer();
    };
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e);
    draw::Image(g.Image(SK_HEADER));
    QuillmossColor::ClearMixer();
    const bool slots = s.mMode == AM_SKILLS_SLOT_BROWSE || s.mMode == AM_SKILLS_SLOT_ASSIGN;
    pane(SK_PANEJOBS, s.mMode == AM_SKILLS_JOBS);
    pane(SK_PANESKILLS, s.mMode == AM_SKILLS_ABILITIES);
    pane(SK_FRAMEMAIN, s.mMode == AM_SKILLS_SLOT_BROWSE);
    pane(SK_FRAMECATALYST, slots);
    pane(SK_FRAMECUSTOM, slots);
    draw::Image(g.Image(SK_RINGBACK));
    draw::Image(g.Image(SK_DESCRIPTIONWINDOW));

    draw::Text(g.Font(SK_FONT_HEADER), 683.0f, 40.0f, 0x18, "Skills");
    draw::Text(g.Font(SK_FONT_JOB), 17.0f, 95.0f, 0, "Jobs");
    // The line explains that Jump opens the grid; inside the grid Jump leaves it, so the line is
    // not drawn there.
    if(!slots) draw::Line(s.mCheckText.get(), g.Font(SK_FONT_DESC), 15.0f, 50.0f, 0);
}

// The member's portrait inside its mask, its ring and its name banner.
void RenderSkillsPortrait(const AdvMenuAssetGroup& g, AdvCombatEntity* member)
{
    if(AmberBitmap* portrait = member->GetCombatPortrait())
    {
        // The mask shape is drawn into the stencil under the value 30, and the portrait then
        // appears just where that value stands. Stencilling must be switched off afterwards, or
        // the ring and the rest of the screen would be clipped to the same shape.
        DisplayManager::ActivateMaskRender(30);
        draw::Image(g.Image(SK_PORTRAITMASK));
        DisplayManager::ActivateStencilRender(30);
        float x = 0.0f, y = 0.0f;
        member->GetUIRenderPosition(4, x, y);
        portrait->Draw(x, y);
        DisplayManager::DeactivateStencilling();
    }
    draw::Image(g.Image(SK_RING));
    draw::Image(g.Image(SK_NAMEBANNER));
    draw::Text(g.Font(SK_FONT_CHARACTER), 129.0f, 666.0f, 0x18, member->GetDisplayName());
}

// The rows of the job list shown, the active job marked, with its scrollbar.
void RenderSkillsJobs(const AdvMenuSkillVars& s, const AdvMenuAssetGroup& g, AdvCombatEntity* member)
{
    AmberFont* jobFont = g.Font(SK_FONT_JOB);
    AmberLinkedList* jobs = member->GetJobList();
    const int jobCount = CountOf(jobs);
    // The row height and the start at 120 must agree with those in RecomputeCursorPos, or the
    // highlight no longer lies on its row. The same holds for the ability rows.
    const float jobRow = FontHeight(jobFont) + 4.0f;
    for(int i = 0; i < AdvMenuSkillVars::cxRowsShown; i++)
    {
        AdvCombatJob* shown = ElementAt<AdvCombatJob>(jobs, s.mFirstJobShown + i);
        // A null element marks the end of a list shorter than the window.
        if(!shown) break;
        const float y = 120.0f + jobRow * i;
        draw::Text(jobFont, 35.0f, y, 0, shown->GetDisplayName());
        if(shown == member->GetActiveJob()) draw::Image(g.Image(SK_CLASSACTIVE), 11.0f, y + 3.0f);
        draw::Number(jobFont, 334.0f, y, 0x20, "%iJP", shown->GetCurrentJP());
    }
    // The scrollbar appears when there are more jobs than rows; its front is given the range of
    // rows now in view and the total.
    if(jobCount > AdvMenuSkillVars::cxRowsShown)
    {
        draw::Image(g.Image(SK_SCROLLBARJOBS));
        RenderScrollbarFront(303.0f, 120.0f, 436.0f, s.mFirstJobShown, s.mFirstJobShown + AdvMenuSkillVars::cxRowsShown,
                             jobCount, 6.0f, g.Image(SK_SCROLLBARFRONT));
    }
}

// The highlighted job's abilities: the title, the rows shown (icon, equipped
// mark, name, and the cost or the unlocked mark) and the scrollbar.
void RenderSkillsAbilities(const AdvMenuSkillVars& s, const AdvMenuAssetGroup& g, AdvCombatEntity* member,
                           AdvCombatJob* job)
{
    AmberFont* jobFont = g.Font(SK_FONT_JOB);
    AmberFont* skillFont = g.Font(SK_FONT_SKILL);
    char title[160];
    // The name is cut to 120 bytes at a character boundary: with the 14 bytes before it and the
    // terminator that is 135, which fits the 160 of the buffer.
    snprintf(title, sizeof(title), "Abilities for %s", CutToCharacters(job->GetDisplayName(), 120).c_str());
    draw::Text(jobFont, 357.0f, 95.0f, 0, title);
    draw::Text(jobFont, 740.0f, 95.0f, 0x20, "JP Cost");
    AmberLinkedList* abilities = job->GetAbilityList();
    const int abilityCount = CountOf(abilities);
    const float skillRow = FontHeight(skillFont) + 4.0f;
    for(int i = 0; i < AdvMenuSkillVars::cxRowsShown; i++)
    {
        AdvCombatAbility* shown = ElementAt<AdvCombatAbility>(abilities, s.mFirstAbilityShown + i);
        if(!shown) break;
        const float y = 120.0f + skillRow * i;
        if(shown->GetIconBack() || shown->GetIconFrame() || shown->GetIcon())
        {
            // The icon is drawn at the origin of a moved and halved space. Translating before
            // scaling keeps the row position itself from being halved, and popping the transform
            // restores normal size for the text that follows.
            gfx::PushTransform();
            gfx::Translate(374.0f, y);
            gfx::Scale(0.5f, 0.5f);
            DrawAbilityIcon(shown, 0.0f, 0.0f);
            gfx::PopTransform();
        }
        if(member->IsAbilityEquipped(shown)) draw::Image(g.Image(SK_SKILLEQUIPPED), 358.0f, y + 4.0f);
        draw::Text(skillFont, 399.0f, y, 0, shown->GetDisplayName());
        if(!shown->IsUnlocked()) draw::Number(skillFont, 740.0f, y, 0x20, "%i", shown->GetJPCost());
        else draw::Image(g.Image(SK_CLASSMASTER), 725.0f, y - 1.0f);
    }
    if(abilityCount > AdvMenuSkillVars::cxRowsShown)
    {
        draw::Image(g.Image(SK_SCROLLBARSKILLS));
        RenderScrollbarFront(1323.0f, 120.0f, 436.0f, s.mFirstAbilityShown,
                             s.mFirstAbilityShown + AdvMenuSkillVars::cxRowsShown, abilityCount, 6.0f,
                             g.Image(SK_SCROLLBARFRONT));
    }
}

// The unlock question over a dim: the cost, the ability's icon and name, and
// the accept and cancel keys.
void RenderSkillsUnlock(const AdvMenuSkillVars& s, const AdvMenuAssetGroup& g, AdvCombatAbility* atCursor)
{
    AmberBitmap::DrawFullBlack(0.75f);
    AmberFont* small = g.Font(SK_FONT_CONFIRM_SMALL);
    // The question sits over the dimmed screen; with no ability under the cursor the price reads 0
    // and the icon and name are left out.
    draw::Number(g.Font(SK_FONT_CONFIRM_BIG), 683.0f, 307.2f, 0x18, "Unlock this ability for %i JP?",
                 atCursor ? atCursor->GetJPCost() : 0);
    if(atCursor)
    {
        const float w = draw::TextWidth(small, atCursor->GetDisplayName());
        // Icon and name are centred around 683 as a pair. For a name 100 pixels wide the icon
        // starts at 583 and the text at 638.
        DrawAbilityIcon(atCursor, 683.0f - w / 2.0f - 50.0f, 357.2f);
        draw::Text(small, 683.0f - w / 2.0f + 5.0f, 363.2f, 0, atCursor->GetDisplayName());
    }
    draw::Line(s.mAcceptText.get(), small, 546.4f, 460.8f, 0x18);
    draw::Line(s.mCancelText.get(), small, 819.6f, 460.8f, 0x18);
}
} // namespace

void AdventureMenu::RenderSkillsMode()
{
    AdvMenuSkillVars& s = mSkills;
    if(!mAssetsReady || !s.mImages) return;
    // The eased fade depends on the timer and not on the mode, so the screen is still drawn while
    // it fades out behind the next one. At 0 nothing is drawn.
    const float e =
        EasingFunction::QuadraticInOut(static_cast<float>(s.mScreenTimer), static_cast<float>(cxSkillsScreenTicks));
    if(e <= 0.0f) return;
    AdvCombat* combat = AdvCombat::Fetch();
    AdvCombatEntity* member = combat ? combat->GetActiveMemberI(s.mCharacter) : nullptr;
    AdvCombatJob* job = member ? ElementAt<AdvCombatJob>(member->GetJobList(), s.mJobCursor) : nullptr;
    if(!job)
    {
        // During the fade-out another mode may already be active, so the switch to the main menu
        // is made just when this screen is still the current one.
        if(mMode == AM_MODE_SKILLS) SetToMainMenu();
        return;
    }
    const AdvMenuAssetGroup& g = *s.mImages;
    RenderSkillsFrames(s, g, e);
    RenderSkillsPortrait(g, member);

    // The slot grid; in the grid the ability under its cursor is described.
    AdvCombatAbility* described = nullptr;
    for(int c = 0; c < AdvMenuSkillVars::cxColumns; c++)
        for(int r = 0; r < AdvMenuSkillVars::cxRows; r++)
            DrawAbilityIcon(member->GetAbilityBySlot(c, r), AdvMenuSkillVars::SlotX(c), AdvMenuSkillVars::SlotY(r));
    // A description is shown for the slot under the cursor while browsing, or for the ability
    // under the cursor in the ability list. In the other modes described stays null and the window
    // is empty.
    if(s.mMode == AM_SKILLS_SLOT_BROWSE) described = member->GetAbilityBySlot(s.mSlotColumn, s.mSlotRow);

    RenderSkillsJobs(s, g, member);
    RenderSkillsAbilities(s, g, member, job);
    AdvCombatAbility* atCursor = ElementAt<AdvCombatAbility>(job->GetAbilityList(), s.mAbilityCursor);
    if(s.mMode == AM_SKILLS_ABILITIES) described = atCursor;

    // The highlights: the cursor's, and the held job's.
    const float hx = s.mHighlightPos.mXCurrent, hy = s.mHighlightPos.mYCurrent;
    RenderExpandableHighlight(hx, hy, hx + s.mHighlightSize.mXCurrent, hy + s.mHighlightSize.mYCurrent, 4.0f,
                              g.Image(SK_HIGHLIGHT));
    // The held job's highlight is drawn from the rectangle copied when its abilities were opened,
    // so it stays put while the cursor's highlight moves.
    if(s.mJobHeld)
        RenderExpandableHighlight(s.mJobHeldRect.mLft, s.mJobHeldRect.mTop, s.mJobHeldRect.mRgt, s.mJobHeldRect.mBot,
                                  4.0f, g.Image(SK_HIGHLIGHT));

    if(described)
    {
        draw::Text(g.Font(SK_FONT_DESC_HEADER), 985.0f, 527.0f, 0x18, described->GetDisplayName());
        for(int i = 0; i < described->GetDescriptionLinesTotal(); i++)
            draw::Line(described->GetDescriptionLine(i), g.Font(SK_FONT_DESC), 839.0f, 557.0f + 20.0f * i, 0);
    }
    // Drawn last so that its dimming covers everything else on the screen.
    if(s.mMode == AM_SKILLS_UNLOCK) RenderSkillsUnlock(s, g, atCursor);
}
