// The corrupter menu's spells and transformations: casting on the player from
// the Magic page (the Cast button and the right-click quick cast), spells
// whose scripts refuse, the Cast and Activate buttons placed under their
// descriptions, transformations executed, the spell entries of the context
// menu over actors, items and containers, and the quick-cast list beside the
// console.
#include "CorrupterMenuFixture.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/ContextMenu/ContextMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using quilltest::keys::kMouseLeft;
using quilltest::keys::kMouseRight;
using roomtest::CentreX;
using roomtest::CentreY;

// The list rows of both pages: from y 76, 20 apart, hit from x 12 to 252.
float RowY(int row) { return 76.0f + 20.0f * row + 10.0f; }
constexpr float kListX = 100.0f;
// The quick-cast box: from 225 pixels left of the character pane (x 966) at the console's top (y 368).
constexpr float kQuickLeft = 741.0f, kQuickTop = 368.0f, kQuickRight = 966.0f;
float QuickRowY(int row) { return kQuickTop + 8.0f + 17.0f * row + 4.0f; }

class CorrupterMagicTest : public roomtest::CorrupterMenuFixture
{
protected:
    // A level with the player "Wren" (HP 4 of 20) in its hall, and 25 MP.
    void BuildWithPlayer()
    {
        BuildLevel();
        if(HasFatalFailure()) return;
        ASSERT_TRUE(mLua.Run("Actor_Spawn('Wren') Actor_SetProperty('PlayerControlled', true)\n"
                             "Actor_SetProperty('Team', 1) Actor_SetProperty('CurrentRoom', 'Hall')\n"
                             "Actor_SetProperty('StatMaxes', 20, 5, 4, 2, 3, 7) Actor_SetProperty('Health', 4)\n"
                             "DL_PopActiveObject() CM_SetProperty('MP', 25)"))
            << mLua.LastError();
        mPlayer = EntityManager::Fetch()->GetLastPlayerEntity();
        ASSERT_NE(mPlayer, nullptr);
    }

    // Registers a spell run by one shared script. The script answers the
    // menu's recheck with the global table gtCanCast[name], the context
    // queries with gtShowOn[name], and on a cast takes the cost in gtCost[name]
    // when the MP allow it and heals the target actor by 4 (else it records
    // the refusal); every call is logged in gsLog.
    void AddSpell(const std::string& name, int cost, bool fromMenu, int contextFlags = 0,
                  const std::string& description = "")
    {
        if(mSpellScript.empty())
        {
            mLua.Dir().Write(
                "Spell.lua",
                "local a = LM_GetScriptArgument(0, 'N')\n"
                "local s = Magic_GetProperty('Name')\n"
                "gsLog = gsLog .. s .. ':' .. a .. ';'\n"
                "if(a == 2 and gtCanCast[s]) then Magic_SetProperty('Can Target') end\n"
                "if(a == 1 and gtShowOn[s]) then Magic_SetProperty('Can Target') end\n"
                "if(a == 3) then\n"
                "  local iMP = CM_GetProperty('MP')\n"
                "  if(iMP < gtCost[s]) then gsRefused = gsRefused .. s .. ';' return end\n"
                "  CM_SetProperty('MP', iMP - gtCost[s])\n"
                "  Magic_PushTarget()\n"
                "    local h = Actor_GetProperty('Health')\n"
                "    if(h ~= nil) then Actor_SetProperty('Health', h + 4) gsTarget = Actor_GetProperty('Name') end\n"
                "  DL_PopActiveObject()\n"
                "end\n");
            mSpellScript = mLua.Dir().File("Spell.lua");
            ASSERT_TRUE(mLua.Run("gsLog = '' gsRefused = '' gsTarget = '' gtCanCast = {} gtShowOn = {} gtCost = {}"));
        }
        const std::string n = "'" + name + "'";
        ASSERT_TRUE(mLua.Run("gtCost[" + n + "] = " + std::to_string(cost) + "\nMagic_CreateSpell(" + n + ")\n" +
                             "Magic_SetProperty('Cost', " + std::to_string(cost) + ")\n" +
                             "Magic_SetProperty('Script', '" + mSpellScript + "')\n" +
                             "Magic_SetProperty('Cast From Menu', " + (fromMenu ? "true" : "false") + ")\n" +
                             "Magic_SetProperty('Context Target Flags', " + std::to_string(contextFlags) + ")\n" +
                             "Magic_SetProperty('Description', '" + description + "')\nDL_PopActiveObject()"))
            << mLua.LastError();
    }
    void Set(const std::string& lua) { ASSERT_TRUE(mLua.Run(lua)) << mLua.LastError(); }

    void OpenPage(int page)
    {
        Open();
        Click(mMenu->GetTab(page));
        ASSERT_EQ(mMenu->GetPage(), page);
    }
    int Health() const { return mPlayer->GetStatistics().mHealth; }

    // Presses the left button at (x, y) and hands the tick to the quick-cast list alone.
    bool PressOnQuickCast(float x, float y, bool press = true)
    {
        mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), 0);
        if(press) mControls->InformOfPress(roomtest::cxNotFromDevice, kMouseLeft, roomtest::cxNotFromDevice);
        mControls->Update(1, 0);
        const bool handled = mMenu->UpdateUnrolledMenu(mLevel->GetQuickCastArea());
        mControls->PostUpdate();
        if(press) mControls->InformOfRelease(roomtest::cxNotFromDevice, kMouseLeft, roomtest::cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
        return handled;
    }

    Actor* mPlayer = nullptr;
    std::string mSpellScript;
};

// ---- Magic page -----------------------------------------------------------------------------
TEST_F(CorrupterMagicTest, TheMagicPageCastsTheChosenSpellOnThePlayer)
{
    BuildWithPlayer();
    AddSpell("Mend", 5, true, 0, "Knits wounds.");
    AddSpell("Spark", 0, false);
    Set("gtCanCast['Mend'] = true gtCanCast['Spark'] = true");
    OpenPage(CorrupterMenu::kMagic);
    // Entering the page rechecked the spells flagged for the menu, once.
    EXPECT_EQ(mLua.Text("gsLog"), "Mend:2;");
    MagicPack* mend = MagicPack::Find("Mend");
    EXPECT_TRUE(mend->CanCastNow());
    EXPECT_FALSE(MagicPack::Find("Spark")->CanCastNow()); // not flagged for the menu
    EXPECT_EQ(mMenu->GetHighlightedSpell(), -1);

    // A left click on the row shows its description and places Cast; Cast casts on the player and hides the menu.
    Click(kListX, RowY(0));
    EXPECT_EQ(mMenu->GetHighlightedSpell(), 0);
    EXPECT_STREQ(mMenu->GetDescriptionLine(0), "Knits wounds.");
    ASSERT_GT(mMenu->GetCastButton().mLft, 0.0f);
    Click(mMenu->GetCastButton());
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 20);
    EXPECT_EQ(Health(), 8);
    EXPECT_EQ(mLua.Text("gsTarget"), "Wren");

    // Reopened, the page is rechecked again on its first visit, not on later ones.
    OpenPage(CorrupterMenu::kMagic);
    Click(mMenu->GetTab(CorrupterMenu::kTransform));
    Click(mMenu->GetTab(CorrupterMenu::kMagic));
    EXPECT_EQ(mLua.Text("gsLog"), "Mend:2;Mend:3;Mend:2;");
    EXPECT_EQ(mMenu->GetHighlightedSpell(), -1); // highlights reset on entry

    // A right click casts at once; a spell that cannot be cast now (Spark) does nothing.
    Click(kListX, RowY(1), kMouseRight);
    EXPECT_TRUE(mMenu->IsVisible());
    EXPECT_EQ(mMenu->GetHighlightedSpell(), 1);
    Click(kListX, RowY(0), kMouseRight);
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 15);
    EXPECT_EQ(Health(), 12);
    // The quick cast also moved the highlight: the page shows the cast spell.
    EXPECT_EQ(mMenu->GetHighlightedSpell(), 0);
    EXPECT_STREQ(mMenu->GetDescriptionLine(0), "Knits wounds.");
    EXPECT_GT(mMenu->GetCastButton().mLft, 0.0f);
}

TEST_F(CorrupterMagicTest, SpellsDearerThanTheMPAreLeftToTheirScriptsToRefuse)
{
    BuildWithPlayer();
    // Hex can be cast now by its own answer although it costs more than the 25 MP; Dread cannot.
    AddSpell("Hex", 40, true);
    AddSpell("Dread", 30, true);
    Set("gtCanCast['Hex'] = true");
    OpenPage(CorrupterMenu::kMagic);

    Click(kListX, RowY(1));
    EXPECT_EQ(mMenu->GetHighlightedSpell(), 1);
    EXPECT_FLOAT_EQ(mMenu->GetCastButton().mLft, -100.0f); // no Cast for a spell that cannot be cast now
    Click(kListX, RowY(1), kMouseRight);
    EXPECT_TRUE(mMenu->IsVisible());

    Click(kListX, RowY(0));
    Click(mMenu->GetCastButton());
    EXPECT_FALSE(mMenu->IsVisible()); // cast: the MP check is the script's
    EXPECT_EQ(mLua.Text("gsRefused"), "Hex;");
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 25);
    EXPECT_EQ(Health(), 4);
}

TEST_F(CorrupterMagicTest, TheCastButtonStandsUnderTheDescription)
{
    BuildWithPlayer();
    struct Case
    {
        const char* mDescription;
        float mTop;
    };
    // Cast's top is 56 + 50 + 20 per leading description line + 10.
    const Case cases[] = {{"", 116.0f}, {"One line.", 136.0f}, {"One.\\nTwo.\\nThree.", 176.0f}};
    for(size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
    {
        AddSpell("Spell" + std::to_string(i), 1, true, 0, cases[i].mDescription);
        Set("gtCanCast['Spell" + std::to_string(i) + "'] = true");
    }
    OpenPage(CorrupterMenu::kMagic);
    for(size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
    {
        Click(kListX, RowY(static_cast<int>(i)));
        const TwoDimensionReal& cast = mMenu->GetCastButton();
        EXPECT_FLOAT_EQ(cast.mTop, cases[i].mTop) << cases[i].mDescription;
        EXPECT_FLOAT_EQ(cast.mLft, 284.0f);
        EXPECT_FLOAT_EQ(cast.GetWidth(), 4 * 10.0f + 16.0f);
    }
    // Above the first row, below the last and beside the list: nothing new is highlighted or cast.
    Click(kListX, 70.0f);
    EXPECT_EQ(mMenu->GetHighlightedSpell(), -1);
    Click(mMenu->GetCastButton());
    EXPECT_TRUE(mMenu->IsVisible());
    Click(kListX, RowY(7));
    EXPECT_EQ(mMenu->GetHighlightedSpell(), 7);
    Click(mMenu->GetCastButton());
    EXPECT_TRUE(mMenu->IsVisible());
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 25);
}

// ---- Transform page -------------------------------------------------------------------------
TEST_F(CorrupterMagicTest, TransformationsExecuteFromActivateOrARightClick)
{
    BuildWithPlayer();
    mLua.Dir().Write("Form.lua",
                     "gsForms = gsForms .. TF_GetProperty('Name') .. ':' .. LM_GetScriptArgument(0, 'N') .. ';'\n");
    Set("gsForms = ''\n"
        "TF_Register('Shade') TF_SetProperty('Path', '" +
        mLua.Dir().File("Form.lua") +
        "')\n"
        "TF_SetProperty('Description', 'Become a shadow.\\nWalk unseen.') DL_PopActiveObject()\n"
        "TF_Register('Bare') DL_PopActiveObject()\n");
    OpenPage(CorrupterMenu::kTransform);
    EXPECT_EQ(mMenu->GetHighlightedTransformation(), -1);
    Click(mMenu->GetActivateButton()); // nothing highlighted: nothing happens
    EXPECT_TRUE(mMenu->IsVisible());

    Click(kListX, RowY(0));
    EXPECT_EQ(mMenu->GetHighlightedTransformation(), 0);
    EXPECT_STREQ(mMenu->GetDescriptionLine(1), "Walk unseen.");
    // 608 + 30 + 20 per description line + 10.
    EXPECT_FLOAT_EQ(mMenu->GetActivateButton().mTop, 688.0f);
    EXPECT_FLOAT_EQ(mMenu->GetActivateButton().mLft, 284.0f);
    Click(mMenu->GetActivateButton());
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_EQ(mLua.Text("gsForms"), "Shade:1;");

    // A right click executes at once; a transformation without a script executes nothing; below the list nothing.
    OpenPage(CorrupterMenu::kTransform);
    Click(kListX, RowY(1), kMouseRight);
    EXPECT_FALSE(mMenu->IsVisible());
    OpenPage(CorrupterMenu::kTransform);
    Click(kListX, RowY(4), kMouseRight);
    EXPECT_TRUE(mMenu->IsVisible());
    EXPECT_FLOAT_EQ(mMenu->GetActivateButton().mLft, -100.0f);
    Click(kListX, RowY(0), kMouseRight);
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_EQ(mLua.Text("gsForms"), "Shade:1;Shade:1;");
    // The right click moved the highlight: the page shows what was executed.
    EXPECT_STREQ(mMenu->GetDescriptionLine(0), "Become a shadow.");
    EXPECT_FLOAT_EQ(mMenu->GetActivateButton().mTop, 688.0f);
}

// ---- Context menu ---------------------------------------------------------------------------
TEST_F(CorrupterMagicTest, TheContextMenuOffersTheSpellsThatAnswerForTheThing)
{
    BuildWithPlayer();
    Set("Actor_Spawn('Ghoul') Actor_SetProperty('Team', 2) Actor_SetProperty('CurrentRoom', 'Hall')\n"
        "Actor_SetProperty('StatMaxes', 20, 5, 4, 2, 3, 7) Actor_SetProperty('Health', 10) DL_PopActiveObject()");
    auto* ghoul = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Ghoul"));
    ASSERT_NE(ghoul, nullptr);
    AddSpell("Drain", 5, false, kMagicTargetActors | kMagicTargetItems);
    AddSpell("Spark", 0, false, kMagicTargetActors | kMagicTargetContainers);
    AddSpell("Shy", 3, false, kMagicTargetActors);
    AddSpell("Flagless", 3, false, 0);
    Set("gtShowOn = {Drain = true, Spark = true, Flagless = true}");

    InventoryItem item;
    item.SetItemType(1);
    WorldContainer chest;
    ContextMenu* menu = mLevel->GetContextMenu();
    auto labels = [menu]() {
        std::vector<std::string> out;
        for(int i = 0; i < menu->GetOptionsTotal(); i++) out.push_back(menu->GetOption(i)->mText);
        return out;
    };
    struct Case
    {
        const char* mThing;
        std::function<void()> mFill;
        std::vector<std::string> mLabels;
    };
    const Case cases[] = {
        {"actor", [&] { menu->PopulateAroundActor(ghoul); }, {"Examine", "Drain (5)", "Spark"}},
        {"item", [&] { menu->PopulateAroundItem(&item, false); }, {"Examine", "Take", "Drain (5)"}},
        {"container", [&] { menu->PopulateAroundContainer(&chest, false); }, {"Examine", "Open", "Spark"}},
    };
    for(const Case& c : cases)
    {
        c.mFill();
        EXPECT_EQ(labels(), c.mLabels) << c.mThing;
    }
    // Shy was asked about the actor but said no; Flagless was never asked.
    EXPECT_EQ(mLua.Text("gsLog"), "Drain:1;Spark:1;Shy:1;Drain:1;Spark:1;");

    // Choosing an entry casts that spell on that thing, with no MP check by the engine.
    menu->PopulateAroundActor(ghoul);
    ContextMenu::ExecuteContextOption(const_cast<ContextOption*>(menu->GetOption(1)));
    EXPECT_EQ(mLua.Text("gsTarget"), "Ghoul");
    EXPECT_EQ(ghoul->GetStatistics().mHealth, 14);
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 20);

    // An entry whose spell was cleared while the menu was shown casts nothing.
    menu->PopulateAroundActor(ghoul);
    Set("gsLog = '' Magic_ClearSpells()");
    ContextMenu::ExecuteContextOption(const_cast<ContextOption*>(menu->GetOption(1)));
    EXPECT_EQ(mLua.Text("gsLog"), "");
    EXPECT_EQ(ghoul->GetStatistics().mHealth, 14);
    menu->ClearMenu();
}

// ---- Quick-cast list ------------------------------------------------------------------------
TEST_F(CorrupterMagicTest, TheQuickCastBoxHasARowForEachSpellFlaggedForTheMenu)
{
    BuildWithPlayer();
    struct Case
    {
        int mFlagged;
        float mHeight;
    };
    const Case cases[] = {{0, 16.0f}, {1, 33.0f}, {3, 67.0f}};
    AddSpell("Unlisted", 1, false);
    for(const Case& c : cases)
    {
        while(static_cast<int>(MagicPack::xMagicList.size()) - 1 < c.mFlagged)
            AddSpell("Listed" + std::to_string(MagicPack::xMagicList.size()), 1, true);
        const TwoDimensionReal box = mLevel->GetQuickCastArea();
        EXPECT_FLOAT_EQ(box.mLft, kQuickLeft) << c.mFlagged;
        EXPECT_FLOAT_EQ(box.mTop, kQuickTop) << c.mFlagged;
        EXPECT_FLOAT_EQ(box.mRgt, kQuickRight) << c.mFlagged;
        EXPECT_FLOAT_EQ(box.GetHeight(), c.mHeight) << c.mFlagged;
        EXPECT_EQ(mMenu->GetQuickCastHeight(), static_cast<int>(c.mHeight)) << c.mFlagged;
    }
}

TEST_F(CorrupterMagicTest, AClickOnTheQuickCastListCastsWhenTheSpellAllowsIt)
{
    BuildWithPlayer();
    // Rows count only the flagged spells: Mend is row 0, Hex row 1.
    AddSpell("Hidden", 1, false);
    AddSpell("Mend", 5, true);
    AddSpell("Hex", 40, true);
    Set("gtCanCast['Mend'] = true gtCanCast['Hidden'] = true");

    struct Case
    {
        const char* mWhat;
        float mX, mY;
        bool mPress;
        bool mHandled;
        int mHighlight;
        const char* mLog; // the calls the click made
    };
    const Case cases[] = {
        {"hover over Mend", 800.0f, QuickRowY(0), false, false, 0, ""},
        {"click on Mend", 800.0f, QuickRowY(0), true, true, 0, "Mend:2;Mend:3;"},
        {"Hex cannot be cast now, the click is still taken", 800.0f, QuickRowY(1), true, true, 1, "Hex:2;"},
        {"below the last row", 800.0f, QuickRowY(2), true, false, 2, ""},
        {"left of the box", 735.0f, QuickRowY(0), true, false, -1, ""},
    };
    for(const Case& c : cases)
    {
        Set("gsLog = ''");
        EXPECT_EQ(PressOnQuickCast(c.mX, c.mY, c.mPress), c.mHandled) << c.mWhat;
        EXPECT_EQ(mMenu->GetHighlightedQuickCast(), c.mHighlight) << c.mWhat;
        EXPECT_EQ(mLua.Text("gsLog"), c.mLog) << c.mWhat;
    }
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 20);
    EXPECT_EQ(Health(), 8);

    // Through the level: a click on the row casts while the menu is closed.
    Click(800.0f, QuickRowY(0));
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 15);
    EXPECT_EQ(Health(), 12);
    // While the context menu is shown (on the player's turn), the list takes no click.
    Set("Actor_Spawn('Ghoul') Actor_SetProperty('Team', 2) Actor_SetProperty('CurrentRoom', 'Hall') "
        "DL_PopActiveObject()");
    mLua.Dir().Write("Turn.lua", "\n");
    EntityManager::Fetch()->SetTurnControlScript(mLua.Dir().File("Turn.lua").c_str());
    EntityManager::Fetch()->UpdateTurns();
    ASSERT_EQ(EntityManager::Fetch()->GetActingEntity(), mPlayer);
    mLevel->ShowContextMenuAroundActor(dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Ghoul")));
    ASSERT_TRUE(mLevel->IsContextMenuShown());
    Click(800.0f, QuickRowY(0));
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 15);
    EXPECT_FALSE(mLevel->IsContextMenuShown()); // the click outside it closed it instead
}

TEST_F(CorrupterMagicTest, WithoutItsCardTheQuickCastListTakesNoClick)
{
    BuildLevel(false);
    ASSERT_TRUE(mLua.Run("Actor_Spawn('Wren') Actor_SetProperty('PlayerControlled', true)\n"
                         "Actor_SetProperty('CurrentRoom', 'Hall') DL_PopActiveObject() CM_SetProperty('MP', 25)"))
        << mLua.LastError();
    AddSpell("Mend", 5, true);
    Set("gtCanCast['Mend'] = true");
    ASSERT_FALSE(mMenu->HasResources());
    EXPECT_FALSE(PressOnQuickCast(800.0f, QuickRowY(0)));
    Click(800.0f, QuickRowY(0));
    EXPECT_EQ(mLua.Text("gsLog"), "");
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 25);
}
} // namespace
