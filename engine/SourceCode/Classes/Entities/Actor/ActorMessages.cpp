// What the room actors tell the player: numbered lines worded for the player
// or in the third person, written only where the player can see them, the
// line of who else is in the room and why the player cannot move.
//
// Names come from scripts: they are put into the lines by our own "%s"
// substitution and are never read as a format.
#include "Classes/Entities/Actor/Actor.h"

#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <string>
#include <strings.h>

// Static and thus one setting for all actors; the "Print Combat Rolls" getter reports it without
// needing an active actor.
bool Actor::xPrintCombatRolls = true;
// WriteSpacer reads this on each call, so a change takes effect with the next line.
bool Actor::xPrintPaddingLines = true;

namespace
{
// The wordings below point at these colours instead of copying them, so they have to live as long
// as the table does.
const QuillmossColor kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const QuillmossColor kGreen(0.0f, 0.5f, 0.0f, 1.0f);
const QuillmossColor kRed(0.5f, 0.0f, 0.0f, 1.0f);

// One wording of a line: its text, which names fill its "%s" places in
// order (S subject, I item or room, D direction), its colour and height.
struct Wording
{
    const char* mText; // null: nothing is written
    // Needs one letter for each "%s" in the text: with too few, the remaining places are printed
    // as "%s". PrintByCode reads three letters at most.
    const char* mFills;
    // Dereferenced without a test when the line is written, so it must be set in every wording
    // that has a text.
    const QuillmossColor* rColor;
    float mHeight;
};

// The two wordings of one code; the actor that prints decides which is used.
struct CodeLine
{
    Wording mPlayer;
    Wording mOther;
    // Applies to both wordings: whether a spacer line follows the text.
    bool mSpacer;
};

// The index is the print code, so new lines belong at the end; one put in the middle would shift
// all later codes, and the numbers in the comments would not notice. The fill order follows the
// sentence: code 11 uses "SDI", giving "Mira runs north, away from the wolf." In code 18 the item
// place holds whoever is thanked, not an object.
const CodeLine kCodeLines[] = {
    /* 0 */ {{"Erroneous code 0.", "", &kBlack, 0}, {"Erroneous code 0.", "", &kBlack, 0}, false},
    /* 1 */ {{"You take the %s.", "I", &kBlack, 0}, {"%s takes the %s.", "SI", &kBlack, 0}, true},
    /* 2 */ {{"You equip the %s.", "I", &kBlack, 0}, {"%s equips the %s.", "SI", &kBlack, 0}, true},
    /* 3 */ {{"You drop the %s.", "I", &kBlack, 0}, {"%s drops the %s.", "SI", &kBlack, 0}, true},
    /* 4 */
    {{"You drink the health potion, and immediately feel better.", "", &kGreen, 0},
     {"%s drinks the health potion, looking much better.", "S", &kBlack, 0},
     true},
    /* 5 */
    {{"Do not use this printcode for combat!", "", &kBlack, 0},
     {"Do not use this printcode for combat!", "", &kBlack, 0},
     false},
    /* 6 */
    {{"You fall to the ground, too hurt to move!", "", &kRed, 0},
     {"%s falls to the ground, too hurt to move!", "S", &kBlack, 0},
     true},
    /* 7 */
    {{"You vanish in a puff of logic.", "", &kRed, 0}, {"Defeated, %s vanishes with a *poof*.", "S", &kBlack, 0}, true},
    /* 8 */ {{"You get back up!", "", &kGreen, 0}, {"%s gets back up!", "S", &kBlack, 0}, true},
    /* 9 */
    {{"Debug: %s can't be present for an exit.", "S", &kBlack, 0}, {"%s goes %s.", "SD", &kBlack, 0}, true},
    /* 10 */ {{"Entered %s.", "I", &kBlack, 20}, {"%s arrives from %s.", "SD", &kBlack, 0}, true},
    /* 11 */
    {{"Debug: %s can't be present for a fleeing exit.", "S", &kBlack, 0},
     {"%s runs %s, away from %s.", "SDI", &kBlack, 0},
     true},
    /* 12 */
    {{"You run away! Entered %s.", "I", &kBlack, 20},
     {"%s arrives from %s, running away from something.", "SD", &kBlack, 0},
     true},
    /* 13 */
    {{"You try to flee, but can't!", "", &kRed, 0}, {"%s tries to flee but is blocked!", "S", &kBlack, 0}, true},
    /* 14 */ {{"Time passes.", "", &kBlack, 18}, {nullptr, "", &kBlack, 0}, true},
    /* 15 */
    {{"You slump to the side, unable to focus on anything.", "", &kRed, 0},
     {"%s slumps to the side, totally unable to focus.", "S", &kBlack, 0},
     true},
    /* 16 */
    {{"You straighten yourself, having recovered enough focus to act.", "", &kGreen, 0},
     {"%s straightens herself, having recovered enough focus to act.", "S", &kBlack, 0},
     true},
    /* 17 */
    {{"You drink the potion, immediately feeling much more clear-headed.", "", &kGreen, 0},
     {"%s drinks the potion, and begins looking much more clear-headed.", "S", &kBlack, 0},
     true},
    /* 18 */
    {{"You use the elixir to rejuvinate %s!\n", "S", &kBlack, 0},
     {"%s has been rejuvinated by an elixir, thanks to %s!\n", "SI", &kGreen, 0},
     true},
    /* 19 */
    {{"Time passes as you lie in a haze...\n", "", &kBlack, 18},
     {"Error! Only the player should use PRINTCODE_TIME_PASSES_STUNNED!\n", "", &kBlack, 0},
     true},
};
// Derived from the table, so it grows along with it: 20 entries make 0 to 19 the valid codes.
constexpr int kCodeCount = static_cast<int>(sizeof(kCodeLines) / sizeof(kCodeLines[0]));

// The text with each "%s" place taken by the next name; places beyond the
// names, and every other '%', stay as written.
std::string Fill(const char* text, const char* const* names, int count)
{
    std::string out;
    int used = 0;
    for(const char* p = text; *p; p++)
    {
        // Looking one character ahead is fine at the end of the text, where it meets the
        // terminating null.
        if(p[0] == '%' && p[1] == 's' && used < count)
        {
            out += names[used] ? names[used] : "";
            used++;
            // Steps over the '%'; the loop's own increment then steps over the 's'.
            p++;
            continue;
        }
        out += *p;
    }
    return out;
}

// Writes a single space as the padding line, and nothing when padding is switched off.
void WriteSpacer()
{
    if(Actor::xPrintPaddingLines) BrackenholdLevel::AppendToConsoleStatic(" ");
}

}

// Returns true when a line was written, the error line included, and false when it was held back.
// The visibility tests come first, so even a wrong code stays silent where the player would not
// see it.
bool Actor::PrintByCode(int code, bool onlyIfPresent, const char* subject, const char* item, const char* direction)
{
    // An actor without a room counts as out of sight.
    if(onlyIfPresent && (!rCurrentRoom || !rCurrentRoom->IsPlayerPresent())) return false;
    const bool asPlayer = IsPlayerControlled();
    if(!asPlayer)
    {
        // The player cannot see what others do while obscured.
        Actor* player = FindPlayer();
        // Holds even when onlyIfPresent is false. If there is no player actor, the line is
        // written.
        if(player && player->IsObscured()) return false;
    }

    // Must come before the table access. Code 20 or -1 gives an error line with the number in it.
    if(code < 0 || code >= kCodeCount)
    {
        const std::string text = "Error, no print code " + std::to_string(code) + ".";
        BrackenholdLevel::AppendToConsoleStatic(text.c_str(), 0.0f, kBlack);
        return true;
    }

    const CodeLine& line = kCodeLines[code];
    const Wording& wording = asPlayer ? line.mPlayer : line.mOther;
    // Code 14 has no wording for others, so it ends here, before the spacer.
    if(!wording.mText) return false;
    // A line without a direction word (a script's exit line) still reads.
    const char* names[3] = {};
    int count = 0;
    for(const char* f = wording.mFills; *f && count < 3; f++)
    {
        if(*f == 'S') names[count++] = subject;
        else if(*f == 'I') names[count++] = item;
        else names[count++] = direction ? direction : "somewhere";
    }
    const std::string text = Fill(wording.mText, names, count);
    BrackenholdLevel::AppendToConsoleStatic(text.c_str(), wording.mHeight, *wording.rColor);
    if(line.mSpacer) WriteSpacer();
    return true;
}

bool Actor::PrintMessage(const char* text)
{
    // Null is the only thing refused; room and visibility play no part here.
    if(!text) return false;
    BrackenholdLevel::AppendToConsoleStatic(text);
    return true;
}

// Collects the names first because the joining words depend on how many there are. The list must
// hold nothing but actors, since its entries are cast without a type test.
void Actor::PrintEntitiesInRoom(AmberLinkedList* actors)
{
    if(!actors) return;
    std::vector<const char*> names;
    for(void* e = actors->PushIterator(); e; e = actors->AutoIterate())
    {
        auto* actor = static_cast<Actor*>(e);
        // The player is left out of the list of what the player sees.
        if(!actor->IsPlayerControlled()) names.push_back(actor->GetName() ? actor->GetName() : "");
    }
    const size_t n = names.size();
    // Nothing is printed, not even a spacer, when nobody else is there.
    if(n == 0) return;
    std::string text = ">You can see ";
    // One name gives "A here.", two give "A and B here." and three give "A, B, and C here." With
    // three, j = 1 adds a comma, j = 2 adds ", and " and j = 3 ends the sentence.
    for(size_t j = 1; j <= n; j++)
    {
        text += names[j - 1];
        if(j + 1 < n) text += ", ";
        else if(j + 1 == n) text += n == 2 ? " and " : ", and ";
        else text += " here.";
    }
    BrackenholdLevel::AppendToConsoleStatic(text.c_str());
    WriteSpacer();
}

// Reports one reason, the first that applies, so an actor that is both controlled and stunned is
// told only about the control. The general text remains when none fits.
void Actor::AppendNoMoveErrorToConsole(const char* target)
{
    if(!rCurrentRoom) return;
    const char* reason = "You can't move for an undefined reason!";
    if(IsControlled()) reason = "You can't move, something is controlling your actions!";
    else if(IsStunned()) reason = "You can't move, you're stunned!";
    else if(IsTooTiredToFlee()) reason = "You can't run, you're out of stamina!";
    else if(mIsLakeBound)
    {
        // For a lake-bound actor the reason depends on the target, so without one nothing is
        // printed.
        if(!target) return;
        const bool lakeside = !strcasecmp(target, "Lakeside West") || !strcasecmp(target, "Lakeside East") ||
                              !strcasecmp(target, "Lakeside Centre");
        // A move to one of the three lakeside rooms is not barred by the lake, so the general text
        // is kept.
        if(!lakeside) reason = "You can't move away from the lake as a rusalka.";
    }
    BrackenholdLevel::AppendToConsoleStatic(reason, 0.0f, QuillmossColor(0.7f, 0.0f, 0.0f, 1.0f));
}
