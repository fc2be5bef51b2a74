// The name entry typed by control events: letters, shift and caps lock, the
// ten-character bound, spaces, backspace, and Return only with a name; the
// tag that opens it and the variable it writes on closing.
#include "NovelFixture.h"

#include "Libraries/SysVar.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using quilltest::NovelFixture;

namespace
{
// Keyboard codes of the keys typed here.
constexpr int kA = 4, kOne = 30, kReturn = 40, kBackspace = 42, kSpace = 44, kCapsLock = 57, kLShift = 225,
              kRShift = 229;
int Letter(char c) { return kA + (c - 'a'); }

class NovelNameEntry : public NovelFixture
{
protected:
    void Step()
    {
        Controls()->Update(1, 0);
        Layer()->Update();
        Controls()->PostUpdate();
    }
    void Press(int key)
    {
        Controls()->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        Step();
        Controls()->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        Step();
    }
    void Hold(int key) { Controls()->InformOfPress(key, cxNotFromDevice, cxNotFromDevice); }
    void Let(int key) { Controls()->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice); }
    // Keys as a script: letters, '1', ' ' Space, '<' Backspace, '^' caps
    // lock, '+' shift held for the next key, '\n' Return.
    void Type(const std::string& keys)
    {
        bool shift = false;
        for(char c : keys)
        {
            if(c == '+')
            {
                shift = true;
                continue;
            }
            if(shift) Hold(kLShift);
            const int key = c == '1'    ? kOne
                            : c == ' '  ? kSpace
                            : c == '<'  ? kBackspace
                            : c == '^'  ? kCapsLock
                            : c == '\n' ? kReturn
                                        : Letter(c);
            Press(key);
            if(shift) Let(kLShift);
            shift = false;
        }
    }
    void Open()
    {
        Layer()->HandleTag("[ACTIVATENAMEENTRY]", true);
        ASSERT_TRUE(Layer()->IsNameEntryActive());
    }
};
}

TEST_F(NovelNameEntry, KeysTypeTheNameWithinItsBounds)
{
    struct Case
    {
        const char* keys;
        const char* name;
        bool open;
    };
    const std::vector<Case> cases = {
        {"", "Zir", true},
        {"a", "Zira", true},
        {"+a", "ZirA", true},
        {"^+a", "Zira", true},
        {"^b^c", "ZirBc", true},
        {"+1", "Zir", true},
        {"1", "Zir", true},
        {"<", "Zi", true},
        {"<<<", "", true},
        {"<<<\n", "", true},
        {"<<< \n", " ", false},
        {"<<<<ab", "ab", true},
        {"abcdefghij", "Zirabcdefj", true},
        {"abcdefg<h\n", "Zirabcdefh", false},
        {"\n", "Zir", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string("keys \"") + c.keys + "\"");
        Layer()->FactoryZero();
        Open();
        Type(c.keys);
        EXPECT_STREQ(Layer()->GetPlayerName(), c.name);
        EXPECT_EQ(Layer()->IsNameEntryActive(), c.open);
        EXPECT_LE(strlen(Layer()->GetPlayerName()), 10u);
    }
}

TEST_F(NovelNameEntry, OpeningContinuesTheNameAsSetAndClosingWritesTheVariable)
{
    ASSERT_TRUE(fx->lua.Run("DL_AddPath('Root/Variables/System/Player/')\n"
                            "VM_SetVar('Root/Variables/System/Player/Playername', 'S', 'Old')"));
    SysVar* variable = DataLibrary::Fetch()->GetSysVar(VelvetchimeDialogue::cxPlayerNameVariable);
    ASSERT_TRUE(variable);
    // A loaded save's name is longer than the default; typing goes on from its end.
    Layer()->SetPlayerName("Rowanberry");
    Open();
    EXPECT_EQ(Layer()->GetNameCursor(), 10);
    Type("<<x");
    EXPECT_STREQ(Layer()->GetPlayerName(), "Rowanberx");
    EXPECT_STREQ(variable->mText, "Old");
    Type("\n");
    EXPECT_FALSE(Layer()->IsNameEntryActive());
    EXPECT_STREQ(variable->mText, "Rowanberx");

    // While it is open the line waits; the title's rename flag opens it on
    // the next update.
    Layer()->AppendDialogue("A line.");
    quilltest::ScopedStatic rename(VelvetchimeMenu::xImmediateRename, true);
    Step();
    EXPECT_TRUE(Layer()->IsNameEntryActive());
    EXPECT_FALSE(VelvetchimeMenu::xImmediateRename);
    const int revealed = Layer()->GetRevealedCount(0);
    const int blink = Layer()->GetNameBlink();
    for(int i = 0; i < 20; i++) Step();
    EXPECT_EQ(Layer()->GetRevealedCount(0), revealed);
    // The underscore's clock runs with the entry's updates.
    EXPECT_EQ(Layer()->GetNameBlink(), blink + 20);
}

// However many keys arrive between two ticks, each is typed in order, with
// the Shift keys as they were at its press; a Return that closes the entry
// leaves the keys after it untyped.
TEST_F(NovelNameEntry, EveryKeyOfATickIsTypedInOrder)
{
    using Events = std::vector<std::pair<bool, int>>; // press (true) or release, key
    auto taps = [](const std::string& keys) {
        Events events;
        for(char c : keys)
        {
            const int key = c == ' '    ? kSpace
                            : c == '<'  ? kBackspace
                            : c == '^'  ? kCapsLock
                            : c == '\n' ? kReturn
                            : c == '1'  ? kOne
                                        : Letter(c);
            events.push_back({true, key});
            events.push_back({false, key});
        }
        return events;
    };
    auto join = [](std::initializer_list<Events> parts) {
        Events all;
        for(const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case
    {
        const char* mName;
        Events mEvents;
        const char* mTyped;
        bool mOpen;
    };
    const std::vector<Case> cases = {
        {"two letters", taps("ab"), "Zirab", true},
        {"a new name", join({taps("<<<"), {{true, kLShift}}, taps("w"), {{false, kLShift}}, taps("ren")}), "Wren",
         true},
        {"Shift let go between letters", join({{{true, kLShift}}, taps("a"), {{false, kLShift}}, taps("b")}), "ZirAb",
         true},
        {"caps lock on and off", taps("^a^b"), "ZirAb", true},
        {"the right Shift over two letters", join({{{true, kRShift}}, taps("ab"), {{false, kRShift}}, taps("c")}),
         "ZirABc", true},
        {"Shift with caps lock on", join({taps("^"), {{true, kLShift}}, taps("a"), {{false, kLShift}}, taps("b")}),
         "ZiraB", true},
        {"a Backspace among them", taps("ab<c"), "Zirac", true},
        {"digits dropped among letters", taps("a1b"), "Zirab", true},
        {"Return ends the name", taps("a\nb"), "Zira", false},
        {"Return on an empty name keeps typing", taps("<<<\nk"), "k", true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Layer()->FactoryZero();
        Open();
        for(const auto& event : c.mEvents) event.first ? Hold(event.second) : Let(event.second);
        Step();
        EXPECT_STREQ(Layer()->GetPlayerName(), c.mTyped);
        EXPECT_EQ(Layer()->IsNameEntryActive(), c.mOpen);
        Step();
    }
}
