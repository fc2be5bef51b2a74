// The AM_ family: the menu's script paths, its lists, the map, the shop and
// gemcutter overlays and the image codes of description texts.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Global/Limits.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;
using Menu = AdventureMenu;

// Lets Lua scripts configure and open the pause menu. Tables pair a property name and an argument
// count with a small handler, and a Family object joins each table to its Lua function name and to
// the way the menu is fetched. A registered hook passes the Lua state to its family's dispatch,
// which leads to the handler; two hooks without a table do their own checks. Rows marked kStatic
// touch only static members and ignore the menu pointer. Argument counts include the property
// name, so a handler's first value is argument 2.
template <char*& Target>
int StoreText(lua_State* L, Menu*)
{
    // The target is a template argument, a reference to one static pointer, so this single body
    // serves each script path without any lookup at run time.
    ResetString(Target, ToText(L, 2));
    return 0;
}

// clang-format off
const Row<Menu> kGetRows[] = {
    {"Is Skillbook Menu", 1,
     [](lua_State* L, Menu*) {
         // The returned number tells Lua how many pushed values are results; handlers that only
         // set something return 0.
         lua_pushboolean(L, Menu::xIsSkillbookMenu);
         return 1;
     },
     kStatic, "-> bool"},
};
// clang-format on

// clang-format off
const Row<Menu> kSetRows[] = {
    {"Gem Resolve Script", 2, &StoreText<Menu::xGemcutterResolveScript>, kStatic, "gem resolve script: text"},
    {"Party Resolve Script", 2, &StoreText<Menu::xChatResolveScript>, kStatic, "party resolve script: text"},
    {"Rest Resolve Script", 2, &StoreText<Menu::xRestResolveScript>, kStatic, "rest resolve script: text"},
    {"Warp Resolve Script", 2, &StoreText<Menu::xWarpResolveScript>, kStatic, "warp resolve script: text"},
    {"Warp Execute Script", 2, &StoreText<Menu::xWarpExecuteScript>, kStatic, "warp execute script: text"},
    {"Relive Resolve Script", 2, &StoreText<Menu::xReliveResolveScript>, kStatic, "relive resolve script: text"},
    {"Costume Resolve Script", 2, &StoreText<Menu::xCostumeResolveScript>, kStatic, "costume resolve script: text"},
    {"Clear Skillbook Flag", 1,
     [](lua_State*, Menu*) {
         // Scripts can only lower this flag through the table; no row raises it.
         Menu::xIsSkillbookMenu = false;
         return 0;
     },
     kStatic, "-> nothing"},
    {"Total Catalysts", 2,
     [](lua_State* L, Menu*) {
         Menu::xCatalystTotal = ToInt(L, 2);
         return 0;
     },
     kStatic, "total catalysts: int"},
    {"Text Image Remaps Total", 2,
     [](lua_State* L, Menu*) {
         // The total is applied only when ToCount accepts it against kRemappings. After a refusal
         // the menu keeps the total it had.
         int total = 0;
         if(luabind::ToCount(L, 2, "AM_SetProperty", limits::kRemappings, total)) Menu::SetTextImageRemapsTotal(total);
         return 0;
     },
     kStatic, "total: int"},
    {"Text Image Remaps", 4,
     [](lua_State* L, Menu*) {
         // The index goes through exactly as the script gave it, with no shift between Lua's
         // counting from 1 and C++'s from 0.
         Menu::SetTextImageRemap(ToInt(L, 2), ToText(L, 3), ToText(L, 4));
         return 0;
     },
     kStatic, "index: int, code: text, path: text"},
    {"Chat Member", 4,
     [](lua_State* L, Menu* menu) {
         menu->AddChatEntity(ToText(L, 2), ToText(L, 3), ToText(L, 4));
         return 0;
     }, 0, "name: text, script path: text, image path: text"},
    {"Register Warp Region Image", 3,
     [](lua_State* L, Menu* menu) {
         menu->RegisterWarpRegionImage(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "region name: text, image path: text"},
    {"Clear Region Images", 1,
     [](lua_State*, Menu* menu) {
         menu->ClearWarpRegionImages();
         return 0;
     }, 0, "-> nothing"},
    {"Register Warp Destination", 8,
     [](lua_State* L, Menu* menu) {
         // Seven values follow the property name: five texts, then the position as two numbers,
         // which gives the row its count of 8.
         menu->RegisterWarpDestination(ToText(L, 2), ToText(L, 3), ToText(L, 4), ToText(L, 5), ToText(L, 6),
                                       ToFloat(L, 7), ToFloat(L, 8));
         return 0;
     }, 0, "region name: text, destination name: text, target: text, map image name: text, overlay image name: text, x: number, y: number"},
    {"Register Relive Script", 4,
     [](lua_State* L, Menu* menu) {
         menu->RegisterReliveScript(ToText(L, 2), ToText(L, 3), ToText(L, 4));
         return 0;
     }, 0, "name: text, script path: text, image path: text"},
    {"Register Skillbook Script", 3,
     [](lua_State* L, Menu* menu) {
         menu->RegisterSkillbookEntry(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "name: text, path: text"},
    {"Open To Skillbook Menu", 3,
     [](lua_State* L, Menu* menu) {
         // The menu is shown and switched to save mode before it is sent to the skillbooks, so the
         // last call acts on a menu that is already up. Keep this order.
         menu->Show();
         menu->SetSaveMode(true);
         menu->OpenSkillbooksTo(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "first: text, second: text"},
    {"Advanced Map", 2,
     [](lua_State* L, Menu* menu) {
         // Two rows share this name and differ in argument count. The short form uses the range 0
         // to 1000, which covers every flicker value the map screen rolls (0 to 999), so such a
         // layer is drawn steadily.
         menu->AddAdvancedLayer(ToText(L, 2), 0, 1000);
         return 0;
     }, 0, "advanced map: text"},
    {"Advanced Map", 4,
     [](lua_State* L, Menu* menu) {
         menu->AddAdvancedLayer(ToText(L, 2), ToInt(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "image path: text, lo: int, hi: int"},
    {"Advanced Map Properties", 5,
     [](lua_State* L, Menu* menu) {
         menu->SetAdvancedRemaps(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5));
         return 0;
     }, 0, "offset x: number, offset y: number, scale x: number, scale y: number"},
    {"Execute Rest", 1,
     [](lua_State*, Menu* menu) {
         // Acts at once, unlike the Rest Resolve Script row, which only stores a path.
         menu->ExecuteRest();
         return 0;
     }, 0, "-> nothing"},
    {"Register Costume Heading", 5,
     [](lua_State* L, Menu* menu) {
         menu->AddCostumeHeading(ToText(L, 2), ToText(L, 3), ToText(L, 4), ToText(L, 5));
         return 0;
     }, 0, "name: text, upper text: text, lower text: text, image path: text"},
    {"Register Costume Entry", 5,
     [](lua_State* L, Menu* menu) {
         // The first text names the heading the costume belongs to; the costume's own name comes
         // second.
         menu->AddCostumeEntry(ToText(L, 2), ToText(L, 3), ToText(L, 4), ToText(L, 5));
         return 0;
     }, 0, "heading name: text, costume name: text, image path: text, script path: text"},
};
// clang-format on

// clang-format off
const Row<Menu> kFormRows[] = {
    {"Form Resolve Script", 2, &StoreText<Menu::xFormResolveScript>, kStatic, "form resolve script: text"},
    {"Form Party Resolve Script", 2, &StoreText<Menu::xFormPartyResolveScript>, kStatic, "form party resolve script: text"},
    {"Add Party Member", 3,
     [](lua_State* L, Menu* menu) {
         // These rows have a table of their own because they are reached through
         // AM_SetFormProperty, not AM_SetProperty.
         menu->RegisterFormPartyMember(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "name: text, image path: text"},
    {"Set Base Form", 2,
     [](lua_State* L, Menu* menu) {
         menu->RegisterBaseStats(ToText(L, 2));
         return 0;
     }, 0, "text: text"},
    {"Add Form", 5,
     [](lua_State* L, Menu* menu) {
         menu->RegisterForm(ToText(L, 2), ToText(L, 3), ToText(L, 4), ToText(L, 5));
         return 0;
     }, 0, "name: text, script path: text, statistics: text, image path: text"},
};
// clang-format on

// clang-format off
const Row<Menu> kShopRows[] = {
    {"Show", 4,
     [](lua_State* L, Menu* menu) {
         // Show runs first so that the shop is set up on a menu that is already visible.
         menu->Show();
         menu->InitializeShopMode(ToText(L, 2), ToText(L, 3), ToText(L, 4));
         return 0;
     }, 0, "name: text, stock script: text, closing script: text"},
    {"Set Sell Flag", 2,
     [](lua_State* L, Menu* menu) {
         // Lua's truth rules apply: only nil and false forbid selling, while the number 0 counts
         // as true and allows it.
         menu->SetSellFlag(lua_toboolean(L, 2));
         return 0;
     }, 0, "allowed: bool"},
    {"Add Item", 2,
     [](lua_State* L, Menu* menu) {
         menu->RegisterItem(ToText(L, 2));
         return 0;
     }, 0, "name: text"},
    {"Add Item", 3,
     [](lua_State* L, Menu* menu) {
         // The third argument is never read. Its presence alone selects this row, so passing false
         // still registers unlimited stock.
         menu->RegisterItemUnlimited(ToText(L, 2));
         return 0;
     }, 0, "name: text, unlimited: anything"},
    {"Allow Gemcutting", 1,
     [](lua_State*, Menu* menu) {
         menu->AllowGemcutting();
         return 0;
     }, 0, "-> nothing"},
};
// clang-format on

// A word list for a gem: the gem's name, its first word, a count and the
// further words. Fewer than five arguments name no property.
int RegisterAdjective(lua_State* L, Menu*)
{
    // The row accepts any number of arguments, so the minimum is checked here. Five are the
    // property name, the gem, the first word, the count and one further word.
    const int args = lua_gettop(L);
    if(args < 5)
    {
        // The row is static and can be reached without a menu, so a short call is reported as a
        // missing menu in that case and as an unknown property otherwise.
        if(!Menu::Fetch()) return LuaTypeError("AM_SetGemcutterProperty");
        return LuaPropertyError("AM_SetGemcutterProperty", ToText(L, 1), args);
    }
    const int count = ToInt(L, 4);
    const char* gem = ToText(L, 2);
    // A count of zero or less, or a missing gem name, is ignored quietly.
    if(count <= 0 || !gem) return 0;
    // Checked before the list is allocated, so this early return has nothing to release.
    if(!CountWithinLimit("AM_SetGemcutterProperty", "Register Adjective", count, limits::kGemWords)) return 0;
    // A word is the name of its entry; the entry's data is never read.
    static char sWordMarker = 0;
    // Each entry points at the same static marker and is added without a delete function, so the
    // list owns no data besides its entries.
    AmberLinkedList* words = new AmberLinkedList(false);
    if(const char* first = ToText(L, 3)) words->AddElementAsTail(first, &sWordMarker);
    // The first word is not part of the count. A count of 3 reads arguments 5, 6 and 7, but if the
    // script passed only 6 the loop stops there. Arguments without text are skipped.
    for(int i = 5; i <= 4 + count && i <= args; i++)
        if(const char* word = ToText(L, i)) words->AddElementAsTail(word, &sWordMarker);
    // Ownership of the word list passes to the static list here, with DeleteThis as its delete
    // function, so it must not be deleted in this function.
    Menu::xGemAdjectiveList->AddElementAsTail(gem, words, &AmberLinkedList::DeleteThis);
    return 0;
}

// clang-format off
const Row<Menu> kGemRows[] = {
    {"Register Adjective", 0, &RegisterAdjective, kStatic | kAnyCount, "gem: text, first word: text, count: int, then count words: text"},
    {"DUMMY", 1, [](lua_State*, Menu*) { return 0; }, 0, "-> nothing"},
};
// clang-format on

const Source<Menu> kMenu = Fetched(&Menu::Fetch);
// Only this family gets kCallWithoutObject; its one row reads a static flag and has no need of a
// menu. The tables and kMenu are defined above because these objects are built from them in order.
const Family<Menu> kGet("AM_GetProperty", kGetRows, kMenu, kCallWithoutObject);
const Family<Menu> kSet("AM_SetProperty", kSetRows, kMenu);
const Family<Menu> kForm("AM_SetFormProperty", kFormRows, kMenu);
const Family<Menu> kShop("AM_SetShopProperty", kShopRows, kMenu);
const Family<Menu> kGem("AM_SetGemcutterProperty", kGemRows, kMenu);

// Lua accepts only plain function pointers, so each family needs a free function that forwards to
// its Dispatch.
int Hook_AM_GetProperty(lua_State* L) { return kGet.Dispatch(L); }
int Hook_AM_SetProperty(lua_State* L) { return kSet.Dispatch(L); }
int Hook_AM_SetFormProperty(lua_State* L) { return kForm.Dispatch(L); }
int Hook_AM_SetShopProperty(lua_State* L) { return kShop.Dispatch(L); }
int Hook_AM_SetGemcutterProperty(lua_State* L) { return kGem.Dispatch(L); }

// AM_SetMapInfo(image name, overlay image name, x, y): the map screen's picture.
int Hook_AM_SetMapInfo(lua_State* L)
{
    // There is no property name here, so the values start at argument 1. Three are required and
    // the y may be left out.
    if(!HasArgs(L, "AM_SetMapInfo", AtLeast(3))) return 0;
    Menu* menu = Menu::Fetch();
    if(!menu) return LuaTypeError("AM_SetMapInfo");
    // A missing fourth argument reads as 0.
    menu->SetMapInfo(ToText(L, 1), ToText(L, 2), ToInt(L, 3), ToInt(L, 4));
    return 0;
}

// AM_GetShopInventory(): the stock's names, each followed by a bar.
int Hook_AM_GetShopInventory(lua_State* L)
{
    if(!Menu::Fetch())
    {
        // The error is reported but its return value is dropped, because the function still pushes
        // an empty text: a script gets a string either way.
        LuaTypeError("AM_GetShopInventory");
        lua_pushstring(L, "");
        return 1;
    }
    const std::string names = Menu::Fetch()->AssembleInventoryString();
    // Lua copies the bytes, so the local string may go out of scope afterwards.
    lua_pushlstring(L, names.data(), names.size());
    return 1;
}
} // namespace

void AdventureMenu::HookToLuaState(lua_State* L)
{
    // Hooks that go through a family give only name and function, since their rows carry the
    // argument texts; the two direct hooks state their signature and description here.
    static const LuaHook kHooks[] = {
        {"AM_GetProperty", &Hook_AM_GetProperty},
        {"AM_SetProperty", &Hook_AM_SetProperty},
        {"AM_SetMapInfo", &Hook_AM_SetMapInfo, "image: text, overlay: text, x: int [, y: int] -> nothing",
         "Sets the pause menu's map screen: its image, its overlay image and where its marker stands."},
        {"AM_SetFormProperty", &Hook_AM_SetFormProperty},
        {"AM_SetShopProperty", &Hook_AM_SetShopProperty},
        {"AM_GetShopInventory", &Hook_AM_GetShopInventory, "-> text",
         "The names of the items the pause menu's shop holds, as one text (empty without the menu)."},
        {"AM_SetGemcutterProperty", &Hook_AM_SetGemcutterProperty},
    };
    RegisterHookTable(L, kHooks);
}
