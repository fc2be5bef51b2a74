// One frame of the text level: the page, the navigation pad and zoom bar,
// the text log with its prompt and scrollbar, the major-dialogue shading,
// then a running battle and the level's own fade.
#include "Classes/World/TextLevel/TextLevel.h"
#include "Classes/World/TextLevel/TextLevelWindows.h"
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"

#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Classes/World/TextLevel/DeckEditor.h"
#include "Classes/World/TextLevel/TextLevOptions.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/Draw2D.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace
{
// Skin image slots (see ConstructSkin).
constexpr int kMapParts = 0;
constexpr int kScrollbar = 1;
constexpr int kPopupBorderCard = 2;
constexpr int kTextInput = 3;
constexpr int kTextInputDark = 4;
constexpr int kMaskWorld = 5;
constexpr int kMaskText = 6;
constexpr int kMaskCharacter = 7;
constexpr int kMaskLocality = 8;
constexpr int kHeart = 9;
constexpr int kHalfHeart = 10;
constexpr int kEmptyHeart = 11;
constexpr int kMoveIcon = 12;
constexpr int kDoorH = 13;
constexpr int kDoorV = 14;
constexpr int kZoomBar = 24;
constexpr int kZoomTick = 25;

void BlackQuad(float alpha)
{
    if(alpha > 0.0f) AmberBitmap::DrawFullBlack(alpha > 1.0f ? 1.0f : alpha);
}

// A positioning line: "[POS:" with three digits of x and a closing mark,
// then the text from its tenth character on. A shorter line is plain text.
bool ReadPositionLine(const std::string& text, float& x, const char*& body)
{
    if(text.size() < 9 || strncasecmp(text.c_str(), "[POS:", 5)) return false;
    int value = 0;
    for(int i = 5; i < 8; i++)
    {
        if(!isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    x = static_cast<float>(value);
    body = text.c_str() + 9;
    return true;
}
}

void TextLevel::AddToRenderList(AmberLinkedList* list) { IRenderable::AddToRenderList(list); }

void TextLevel::Render()
{
    MapManager::xHasRenderedMenus = 1;
    if(!mSkin.mIsConstructed) return;
    RenderGUI();
    if(IsCombatActive()) RenderCombat();
    const float t = static_cast<float>(mFades.mFadeTimer) / static_cast<float>(cxFadeTicks);
    if(mFades.mIsFadingIn) BlackQuad(1.0f - (t > 1.0f ? 1.0f : t));
    else if(mFades.mIsFadingOut) BlackQuad(t > 1.0f ? 1.0f : t);
}

void TextLevel::RenderGUI()
{
    if(!mSkin.mIsConstructed) return;
    // 1: the page.
    // The white under the paper shows only where the paper lets it through.
    gfx::SetDepthWrite(false);
    AmberBitmap* paper = mSkin.rImages[mSkin.mIsDarkMode ? kTextInputDark : kTextInput];
    if(mMasks.CoversCanvas(paper))
    {
        gfx::SetTexturing(true);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    }
    else AmberBitmap::DrawFullColor(QuillmossColor::cxWhite);
    paper->Draw(0.0f, 0.0f);
    gfx::SetDepthWrite(true);

    // 2: the automap, behind the pad and the text.
    AutomapView view;
    view.mWindow = mMapRegion;
    view.rWorldMask = mSkin.rImages[kMaskWorld];
    view.rMasks = &mMasks;
    view.rMapParts = mSkin.rImages[kMapParts];
    view.rMoveIcon = mSkin.rImages[kMoveIcon];
    view.rDoorH = mSkin.rImages[kDoorH];
    view.rDoorV = mSkin.rImages[kDoorV];
    view.mFocusX = mZoom.mMapFocusX;
    view.mFocusY = mZoom.mMapFocusY;
    view.mZoom = mZoom.mCurrentScale;
    view.mFade = mFades.mMapFadeValue;
    gfx::Translate(0.0f, 0.0f, -0.6f);
    mWorld->RenderAutomap(view);
    gfx::Translate(0.0f, 0.0f, 0.6f);

    // 3: the navigation pad and the zoom bar.
    if(!(mNavigationFlags & 0x200))
    {
        if(!mSkin.mHideNavigation)
        {
            for(int i = 0; i < 9; i++)
            {
                if(mNavigationFlags & (1u << i)) QuillmossColor::ClearMixer();
                else QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 0.15f);
                mSkin.rButtonImages[i]->Draw(mNavigationButtons[i].mLft, mNavigationButtons[i].mTop);
            }
            QuillmossColor::ClearMixer();
        }
        if(!mSkin.mHideZoomButtons)
        {
            mSkin.rImages[kZoomBar]->Draw(mZoomOutButton.mLft, mZoomOutButton.mTop);
            mSkin.rImages[kZoomTick]->Draw(static_cast<float>(8 - mZoom.mZoomIndex) * 12.0f + 848.0f, 377.0f);
        }
    }

    // 4: the text zone, then the portrait, locality and popup windows.
    RenderTextZone();
    TextWindowSkin skin;
    skin.rFont = mSkin.rMediumFont;
    skin.rMaskCharacter = mSkin.rImages[kMaskCharacter];
    skin.rMaskLocality = mSkin.rImages[kMaskLocality];
    skin.rPopupBorderCard = mSkin.rImages[kPopupBorderCard];
    skin.rScrollbar = mSkin.rImages[kScrollbar];
    skin.rMapParts = mSkin.rImages[kMapParts];
    skin.rHeart = mSkin.rImages[kHeart];
    skin.rHalfHeart = mSkin.rImages[kHalfHeart];
    skin.rEmptyHeart = mSkin.rImages[kEmptyHeart];
    skin.mIsDark = mSkin.mIsDarkMode;
    skin.rMasks = &mMasks;
    TextPortraitState portrait;
    portrait.rDefault = mPortraits.rDefaultImages;
    portrait.rCurrent = mPortraits.rCurrentImages;
    portrait.rPrevious = mPortraits.rPreviousImages;
    portrait.mCrossfadeTimer = mPortraits.mCrossfadeTimer;
    portrait.mDefaultName = mPortraits.mDefaultImageName.c_str();
    portrait.mCurrentName = mPortraits.mCurrentImageName.c_str();
    portrait.mHideStats = mCombat.mHideStats;
    portrait.mCombatType = mCombat.mChosenCombatType;
    portrait.mHP = mCombat.mPlayerHP;
    portrait.mMaxHP = mCombat.mPlayerMaxHP;
    portrait.mAttack = mCombat.mPlayerAttack;
    portrait.mDefence = mCombat.mPlayerDefence;
    for(int i = 0; i < 3; i++) portrait.mStorage[i] = mPortraits.mStorageLines[i].c_str();
    TextLevelWindows::RenderPortraitWindow(skin, portrait);
    TextLevelWindows::RenderLocalityWindow(skin, mLocality);
    TextLevelWindows::RenderPopupWindow(skin, mLocality);

    // 5: the player map over the page, then the deck editor and the options
    // screen, each drawn only while shown: opened over the map they take the
    // keys, so they are drawn over it too.
    mWorld->GetPlayerMap()->RenderPlayerMap();
    mDeckEditor->Render();
    mOptionsScreen->Render();

    // 6-8: the major dialogue's shading and the dialogue itself.
    const float d = static_cast<float>(mMajor.mDialogueTimer) / 60.0f;
    if(mMajor.mMajorDialogueActive) BlackQuad(mMajor.mDialogueHold ? 1.0f : d);
    else if(mMajor.mDialogueReturning) BlackQuad(mMajor.mDialogueHold ? 1.0f : d);
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(dialogue && dialogue->IsVisible() && mMajor.mDialogueTimer > 15) dialogue->Render();
    if(mMajor.mMajorDialogueActive && mMajor.mDialogueHold) BlackQuad(1.0f - d);
}

void TextLevel::RenderTextZone()
{
    if(!mSkin.mIsConstructed) return;
    AmberFont* zoneFont = LogFont();
    const QuillmossColor& textColour = mSkin.mIsDarkMode ? QuillmossColor::cxWhite : QuillmossColor::cxBlack;
    const float shade = mSkin.mIsDarkMode ? 1.0f : 0.0f;

    // The zone's mask marks where the log may draw.
    mMasks.BeginClip(mSkin.rImages[kMaskText], 2);
    textColour.SetAsMixer();

    float pen = cxLogBottom;
    bool waiting = false, first = true, previousBlank = false, lastRow = false;
    int index = 0;
    for(const TextLogLine& line : mLog.mLines)
    {
        const int i = index++;
        if(line.mRevealTimer < 0)
        {
            waiting = true;
            continue;
        }
        if(i < mLog.mScroll) continue;
        AmberFont* font = line.rFont ? line.rFont : zoneFont;
        if(!font) continue;
        const float height = static_cast<float>(font->GetTextHeight());
        const float alpha = line.mRevealTimer >= 3 ? 1.0f : static_cast<float>(line.mRevealTimer) / 3.0f;
        QuillmossColor::SetMixer(shade, shade, shade, alpha);
        float x = cxLogLeft;
        const char* body = line.mText.c_str();
        const bool positioned = ReadPositionLine(line.mText, x, body);
        const bool blank = line.mText == " ";
        if(first) pen -= height;
        first = false;
        if(blank && previousBlank) pen += 1.2f * height;
        font->DrawText(x, pen, 0, 1.0f, body);
        previousBlank = blank;
        if(!positioned) pen -= height;
        // The line that reaches past the zone's top is drawn too, its lower
        // part showing under the top edge; then the walk ends.
        if(lastRow) break;
        if(pen <= cxLogTop) lastRow = true;
    }

    QuillmossColor::ClearMixer();
    if(!waiting && zoneFont)
    {
        if(mQueue.mIsBlocked)
        {
            QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
            zoneFont->DrawText(cxLogLeft, cxLogBottom, 0, 1.0f, "[Press any key to continue]");
        }
        else if(mInput.mCommandEntry->GetString()[0])
        {
            textColour.SetAsMixer();
            const std::string prompt = std::string("> ") + mInput.mCommandEntry->GetString();
            zoneFont->DrawText(cxLogLeft, cxLogBottom, 0, 1.0f, prompt.c_str());
        }
    }
    QuillmossColor::ClearMixer();
    mMasks.EndClip();

    // The log scrollbar's thumb.
    const float s = static_cast<float>(mLog.mScroll) / 100.0f * 300.0f;
    QuillmossColor thumb;
    thumb.SetRGBAI(137, 110, 83, 255);
    AmberBitmap::DrawRectFill(948.0f, 728.0f - s - 30.0f, 970.0f, 728.0f - s, thumb);
}
