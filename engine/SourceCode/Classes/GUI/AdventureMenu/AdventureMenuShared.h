// What the adventure menu's screens share: input, sounds, asset indices.
#pragma once

#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Macros/GridHandler.h"

#include <cstddef>
#include <string>
#include <vector>

namespace advmenu
{
inline bool Pressed(const char* control)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsFirstPress(control);
}

inline void Sound(const char* name)
{
    AudioManager* audio = AudioManager::Fetch();
    if(audio) audio->PlaySound(name);
}

// The text cut to at most `limit` bytes without splitting a UTF-8 character.
inline std::string CutToCharacters(const char* text, size_t limit)
{
    std::string out(text ? text : "");
    if(out.size() <= limit) return out;
    size_t end = limit;
    while(end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) end--;
    out.resize(end);
    return out;
}

// Fills each placed cell's neighbours and screen position from a 7x7 grid of
// indices into `packs` (-1 for an empty cell); only cells 1..5 hold entries, so
// the border stays empty and every neighbour lookup stays inside the grid.
inline void LinkGrid(const int (&grid)[7][7], GridPackage* packs, float pitch, float centreX, float centreY)
{
    for(int c = 1; c <= 5; c++)
        for(int r = 1; r <= 5; r++)
        {
            const int index = grid[c][r];
            if(index < 0) continue;
            GridPackage& pack = packs[index];
            pack.mLft = grid[c - 1][r];
            pack.mTop = grid[c][r - 1];
            pack.mRgt = grid[c + 1][r];
            pack.mBot = grid[c][r + 1];
            pack.mXPos = (c - 3) * pitch + centreX;
            pack.mYPos = (r - 3) * pitch + centreY;
        }
}

// Moves `cursor` along the grid by every direction pressed this tick (in the
// order up, down, left, right), each step only to a neighbour inside
// 0..size-1, and plays the highlight sound when it moved. `cursor` must
// already lie inside the grid.
inline void StepGridCursor(const GridPackage* cells, int size, int& cursor)
{
    struct Step
    {
        const char* mControl;
        int32_t GridPackage::*mNeighbour;
    };
    const Step steps[4] = {{"Up", &GridPackage::mTop},
                           {"Down", &GridPackage::mBot},
                           {"Left", &GridPackage::mLft},
                           {"Right", &GridPackage::mRgt}};
    const int before = cursor;
    for(const Step& step : steps)
    {
        if(!Pressed(step.mControl)) continue;
        const int next = cells[cursor].*step.mNeighbour;
        if(next >= 0 && next < size) cursor = next;
    }
    if(cursor != before) Sound("Menu|ChangeHighlight");
}

// Base group: fonts, then images in this order.
enum BaseFont
{
    BASE_FONT_HEADER,
    BASE_FONT_MAINLINE,
    BASE_FONT_SMALL,
};
enum BaseImage
{
    BASE_COMBOBAR,
    BASE_FOOTER,
    BASE_HEADER,
    BASE_HEALTHBARBACK,
    BASE_HEALTHBARFILL,
    BASE_HEALTHBARFRAME,
    BASE_INVENTORYBACKS,
    BASE_INVENTORYBANNERS,
    BASE_NAMEBAR,
    BASE_PLATINABANNER,
    BASE_PLATINATEXT,
    BASE_PORTRAITBACK,
    BASE_PORTRAITFRONT,
    BASE_PORTRAITMASK,
    BASE_QUITBACKING,
    BASE_ICO_FRAME,
    BASE_ICO_FIRST, // the eight ring icons follow in ring order
    BASE_DESCRIPTIONBOX = BASE_ICO_FIRST + 8,
    BASE_ADM_FIRST,
    BASE_IMAGE_TOTAL = BASE_ADM_FIRST + 6,
};
inline const char* const kBaseImageNames[] = {
    "ComboBar",       "Footer",           "Header",      "HealthBarBack", "HealthBarFill", "HealthBarFrame",
    "InventoryBacks", "InventoryBanners", "NameBar",     "PlatinaBanner", "PlatinaText",   "PortraitBack",
    "PortraitFront",  "PortraitMask",     "QuitBacking", "ICO|Frame",     "ICO|Inventory", "ICO|Equipment",
    "ICO|DoctorBag",  "ICO|Status",       "ICO|Skills",  "ICO|Map",       "ICO|Options",   "ICO|Quit"};
static_assert(sizeof(kBaseImageNames) / sizeof(kBaseImageNames[0]) == BASE_DESCRIPTIONBOX, "base image names");

// Options group.
enum OptionsFont
{
    OPT_FONT_HEADER,
    OPT_FONT_MAIN,
};
enum OptionsImage
{
    OPT_BARS,
    OPT_CONFIRMBUTTONS,
    OPT_HEADER,
    OPT_MENUBACK,
    OPT_MENUINSERT,
    OPT_SLIDERBUTTONS,
    OPT_SLIDERS,
    OPT_TEXTBOXES,
};
inline const char* const kOptionsImageNames[] = {"Bars",       "ConfirmButtons", "Header",  "MenuBack",
                                                 "MenuInsert", "SliderButtons",  "Sliders", "TextBoxes"};

// Status group.
enum StatusFont
{
    ST_FONT_HEADER,
    ST_FONT_MAIN,
    ST_FONT_SMALL,
    ST_FONT_RESISTANCE,
    ST_FONT_HEALTH,
    ST_FONT_STATISTIC,
    ST_FONT_EQUIPMENT,
};
inline const char* const kStatusFontNames[] = {"Adventure Menu Status Header",   "Adventure Menu Status Main",
                                               "Adventure Menu Status Small",    "Adventure Menu Status Resistance",
                                               "Adventure Menu Status Health",   "Adventure Menu Status Statistic",
                                               "Adventure Menu Status Equipment"};
enum StatusImage
{
    ST_SELECT,
    ST_ABILITYINSPECTOR,
    ST_BACKGROUNDFILL,
    ST_BANNERTOP,
    ST_BTNBACK,
    ST_CHARINFO,
    ST_CHAROVERLAYMASK,
    ST_CHAROVERLAYMASKLFT,
    ST_CHAROVERLAYMASKRGT,
    ST_EXPBARFILL,
    ST_EXPBARFRAME,
    ST_HEALTHBARFILL,
    ST_HEALTHBARFRAME,
    ST_HEALTHBARUNDER,
    ST_INVENTORY,
    ST_NAVBUTTONS,
    ST_STAT_FIRST, // Attack, Protection, Initiative, Accuracy, Evade
    ST_DAMAGE_FIRST = ST_STAT_FIRST + 5,
    ST_IMAGE_TOTAL = ST_DAMAGE_FIRST + 13,
};
inline std::vector<std::string> StatusImagePaths()
{
    std::vector<std::string> out{"Root/Images/AdventureUI/Abilities/Select"};
    for(const char* name : {"AbilityInspector", "BackgroundFill", "BannerTop", "BtnBack", "CharInfo", "CharOverlayMask",
                            "CharOverlayMaskLft", "CharOverlayMaskRgt", "EXPBarFill", "EXPBarFrame", "HealthBarFill",
                            "HealthBarFrame", "HealthBarUnder", "Inventory", "NavButtons"})
        out.push_back(std::string("Root/Images/AdventureUI/Status/") + name);
    for(const char* name : {"Attack", "Protection", "Initiative", "Accuracy", "Evade"})
        out.push_back(std::string("Root/Images/AdventureUI/StatisticIcons/") + name);
    for(const char* name : {"Protection", "Slashing", "Striking", "Piercing", "Flaming", "Freezing", "Shocking",
                            "Crusading", "Obscuring", "Bleeding", "Poisoning", "Corroding", "Terrifying"})
        out.push_back(std::string("Root/Images/AdventureUI/DamageTypeIcons/") + name);
    return out;
}
} // namespace advmenu
