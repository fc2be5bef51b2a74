// The navigation pad over the room map: up, down, the four compass moves and
// a wait. Buttons light up on the player's turn where the player's room has
// an exit; the player entity asks which lit button a click went down and up
// on, and sends that button's instruction.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"

namespace
{
constexpr float kButtonSize = 32.0f;
// A fade moves one step per UpdateButtonHighlights call, so a button goes from dim to fully lit in
// 16 calls.
constexpr int kHighlightMax = 16;

struct ButtonPlace
{
    int mID;
    float mX, mY;
    const char* mImage;
};
// In slot order: where squares overlap, the earlier slot takes the click.
const ButtonPlace xButtonPlaces[BrackenholdLevel::cButtons] = {
    {kInstructionUp, 127, 237, "Root/Images/GUI/Navigation/Up"},
    {kInstructionDown, 127, 299, "Root/Images/GUI/Navigation/Down"},
    {kInstructionNorth, 96, 228, "Root/Images/GUI/Navigation/North"},
    {kInstructionEast, 136, 268, "Root/Images/GUI/Navigation/East"},
    {kInstructionSouth, 96, 308, "Root/Images/GUI/Navigation/South"},
    {kInstructionWest, 56, 268, "Root/Images/GUI/Navigation/West"},
    {kInstructionSkip, 96, 268, "Root/Images/GUI/Navigation/Skip"},
};
const char* const kNavBase = "Root/Images/GUI/Navigation/NavBase";

// Both edges count, so a button at x 96 takes clicks from 96 through 128, and neighbouring squares
// can share a strip.
bool Within(const ButtonStruct& button, float x, float y)
{
    return x >= button.mX && x <= button.mX + kButtonSize && y >= button.mY && y <= button.mY + kButtonSize;
}
} // namespace

void ButtonStruct::Set(int id, float x, float y, AmberBitmap* image)
{
    mDisabled = false;
    mID = id;
    mX = x;
    mY = y;
    mHighlight = 0;
    rImage = image;
}

void BrackenholdLevel::SetupButtons()
{
    // Later calls stop here, so a fade already in progress is not reset to dim.
    if(mPad.mHasSetupButtons) return;
    mPad.mHasSetupButtons = true;
    DataLibrary* library = DataLibrary::Fetch();
    for(int i = 0; i < cButtons; i++)
    {
        const ButtonPlace& place = xButtonPlaces[i];
        auto* image = library ? library->GetBitmap(place.mImage) : nullptr;
        mPad.mButtons[i].Set(place.mID, place.mX, place.mY, image);
    }
}

void BrackenholdLevel::RecheckDisabledCases()
{
    // Starting with everything disabled means the early returns before the turn check leave no
    // button clickable when there is no player or another entity is acting.
    for(ButtonStruct& button : mPad.mButtons) button.mDisabled = true;
    // The flag comes back only on the player's turn, and only as it was found. A menu hidden
    // during another entity's turn stays hidden until other code shows it again.
    const bool menuShown = mContext.mShown;
    mContext.mShown = false;

    EntityManager* entities = EntityManager::Fetch();
    if(!entities) return;
    Actor* player = entities->GetLastPlayerEntity();
    if(!player || static_cast<RootEntity*>(player) != entities->GetActingEntity()) return;

    // The player's turn: waiting is always possible, moving where there is a way.
    mContext.mShown = menuShown;
    for(ButtonStruct& button : mPad.mButtons)
        if(button.mID == kInstructionSkip) button.mDisabled = false;
    BrackenholdRoom* room = player->GetCurrentRoom();
    if(!room) return;
    // Instruction ids run one above the direction indices, hence the subtraction. The range test
    // keeps the wait button out of the exit lookup.
    for(ButtonStruct& button : mPad.mButtons)
        if(button.mID >= kInstructionNorth && button.mID <= kInstructionDown && room->GetConnection(button.mID - 1))
            button.mDisabled = false;
}

void BrackenholdLevel::UpdateButtonHighlights()
{
    for(ButtonStruct& button : mPad.mButtons)
    {
        if(button.mDisabled) button.mHighlight = button.mHighlight > 0 ? button.mHighlight - 1 : 0;
        else button.mHighlight = button.mHighlight < kHighlightMax ? button.mHighlight + 1 : kHighlightMax;
    }
}

// Press and release must fall in the same enabled button, so dragging off a button cancels the
// click. At (127.5, 240) both Up and North match; Up wins if enabled, otherwise North gets it.
// Brightness plays no part: a button can be clicked as soon as it is enabled, even while still
// dim.
int BrackenholdLevel::EmulateClick(float x1, float y1, float x2, float y2)
{
    if(IsCorrupterMenuVisible()) return -1;
    for(const ButtonStruct& button : mPad.mButtons)
        if(!button.mDisabled && Within(button, x1, y1) && Within(button, x2, y2)) return button.mID;
    return -1;
}

int BrackenholdLevel::HandlePadMouse(bool pressed, bool released, float x, float y)
{
    if(pressed)
    {
        mPad.mPressed = true;
        mPad.mPressX = x;
        mPad.mPressY = y;
    }
    // A release counts only after a recorded press, and uses it up. Press and release arriving in
    // one call still make a click, because the press is stored first.
    if(!released || !mPad.mPressed) return -1;
    mPad.mPressed = false;
    return EmulateClick(mPad.mPressX, mPad.mPressY, x, y);
}

void BrackenholdLevel::RenderNavigation()
{
    DataLibrary* library = DataLibrary::Fetch();
    auto* base = library ? library->GetBitmap(kNavBase) : nullptr;
    if(!base) return;
    base->Draw(57.0f, 229.0f);
    for(const ButtonStruct& button : mPad.mButtons)
    {
        if(!button.rImage) continue;
        // The brightness runs from 0.25 to 1: highlight 0 gives 0.25, 8 gives 0.625 and 16 gives
        // 1. Without the cast the integer division would give 0 for every step below 16.
        const float grey = static_cast<float>(button.mHighlight) / kHighlightMax * 0.75f + 0.25f;
        QuillmossColor(grey, grey, grey, 1.0f).SetAsMixer();
        button.rImage->Draw(button.mX, button.mY);
    }
    // The mixer is shared drawing state; left set, the last button's grey would tint whatever is
    // drawn next.
    QuillmossColor::ClearMixer();
}
