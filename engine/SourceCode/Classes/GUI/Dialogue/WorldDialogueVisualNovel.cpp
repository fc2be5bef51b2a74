// The visual-novel placement of the world dialogue box: full-screen
// backgrounds that cross-fade, and portrait slots at free horizontal
// positions that glide to new ones with easing, driven by the markup's
// [BACKGROUND|, [MOVECHAR|, [MOVECHARTIME| and [ADDCHARPOS| tags.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Canvas.h"
#include "Managers/System/DisplayManager.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
constexpr int kBackgroundFadeTicks = 25;
constexpr int kDefaultMotionTicks = 30;

// The cast matters because isdigit is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool StartsWithDigit(const std::string& word) { return !word.empty() && isdigit(static_cast<unsigned char>(word[0])); }

// The argument text of a tag split at its bars into exactly count words;
// missing words are empty and the last takes the rest.
std::vector<std::string> SplitArguments(const char* arguments, int count)
{
    // With a count of 3, "0|Middle" gives "0", "Middle" and an empty word, while "a|b|c|d" gives
    // "a", "b" and "c|d". Callers can thus index up to count - 1 without checking the size.
    std::vector<std::string> words;
    std::string rest = arguments ? arguments : "";
    for(int i = 0; i < count - 1; i++)
    {
        const size_t bar = rest.find('|');
        words.push_back(rest.substr(0, bar));
        rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    }
    words.push_back(rest);
    return words;
}

struct NamedValue
{
    const char* mName;
    int mValue;
};
const NamedValue kMotionWords[] = {{"Teleport", WorldDialogue::cxMotionTeleport},
                                   {"Linear", WorldDialogue::cxMotionLinear},
                                   {"QuadIn", WorldDialogue::cxMotionQuadIn},
                                   {"QuadOut", WorldDialogue::cxMotionQuadOut},
                                   {"QuadInOut", WorldDialogue::cxMotionQuadInOut}};
const NamedValue kFormulaWords[] = {
    {"Body", 210}, {"HfBody", 105}, {"Middle", 683}, {"LEdge", 0}, {"REdge", cxCanvasWidth}};

// The motion a word names, or -1.
int ResolveMotion(const std::string& word)
{
    // A word starting with a digit is taken as the motion's number without a range check;
    // UpdateVisualNovel moves nothing for kinds it does not know. "-1" does not start with a
    // digit, so it ends as an unknown word.
    if(StartsWithDigit(word)) return atoi(word.c_str());
    for(const NamedValue& motion : kMotionWords)
        if(!strcasecmp(word.c_str(), motion.mName)) return motion.mValue;
    return -1;
}
}

// ---- Mode and backgrounds ---------------------------------------------------------------------
void WorldDialogue::SetVisualNovelBackground(const char* name)
{
    const char* path = name;
    if(name)
        for(const Remap& remap : mBackgroundRemaps)
            if(remap.mName == name)
            {
                path = remap.mShown.c_str();
                break;
            }
    // Restarting the timer is what starts the fade; UpdateVisualNovel then counts it up.
    mBackgroundFadeTimer = 0;
    rPreviousBackground = rCurrentBackground;
    DataLibrary* library = DataLibrary::Fetch();
    rCurrentBackground = path && library ? library->GetBitmap(path) : nullptr;
}

void WorldDialogue::RegisterBackgroundRemap(const char* name, const char* path)
{
    if(!name || !path) return;
    mBackgroundRemaps.push_back({name, path});
}

void WorldDialogue::ChangeBackground(const char* name) { SetVisualNovelBackground(name); }

// ---- Positions ----------------------------------------------------------------------------------
int WorldDialogue::ComputeAdvancedFormula(const char* text)
{
    if(!text || text[0] == '+' || text[0] == '-') return 0;
    long long sum = 0;
    int sign = 1;
    std::string term;
    // Adds the collected term with the sign that stood before it, then empties it for the next
    // one.
    auto addTerm = [&]() {
        long long value = 0;
        if(StartsWithDigit(term)) value = strtoll(term.c_str(), nullptr, 10);
        else
        {
            bool found = false;
            for(const NamedValue& word : kFormulaWords)
                if(!strcasecmp(term.c_str(), word.mName))
                {
                    value = word.mValue;
                    found = true;
                    break;
                }
            // Position words win over an actor of the same name. An actor stands for the present x
            // of its slot, even in the middle of a glide, cut to whole pixels.
            const int slot = found ? -1 : GetSlotOfActor(term.c_str());
            if(slot >= 0 && slot < cxVisualNovelSlots)
            {
                value = static_cast<long long>(mVNSlots[slot].mX);
                found = true;
            }
            // An unresolved term is reported and counts as 0, and the rest of the formula still
            // applies.
            if(!found) fprintf(stderr, "Error, advanced formula cannot resolve %s.\n", term.c_str());
        }
        sum += sign * value;
        term.clear();
    };
    for(const char* c = text; *c; c++)
    {
        if(*c == '+' || *c == '-')
        {
            // The finished term must be added before the sign changes, because the new sign
            // belongs to the term that follows. Blanks are dropped everywhere, even inside a name.
            addTerm();
            sign = *c == '+' ? 1 : -1;
        }
        else if(*c != ' ' && *c != '\t') term.push_back(*c);
    }
    addTerm();
    // The sum is held in 64 bits and clamped before the cast, so 2147483647+1 gives 2147483647 and
    // does not wrap.
    if(sum > 2147483647LL) return 2147483647;
    if(sum < -2147483647LL) return -2147483647;
    return static_cast<int>(sum);
}

float WorldDialogue::GetVisualNovelX(int slot) const
{
    return slot >= 0 && slot < cxVisualNovelSlots ? mVNSlots[slot].mX : 0.0f;
}

int WorldDialogue::GetVisualNovelMotion(int slot) const
{
    return slot >= 0 && slot < cxVisualNovelSlots ? mVNSlots[slot].mKind : cxMotionNone;
}

// ---- Tags -------------------------------------------------------------------------------------------
void WorldDialogue::StartSlotMotion(const std::string& slotWord, const std::string& position,
                                    const std::string& motionWord, int ticks)
{
    // The slot may be given as a number or as the name of an actor on stage. An unknown motion or
    // a slot out of range is reported and leaves the slots as they were.
    const int slot = StartsWithDigit(slotWord) ? atoi(slotWord.c_str()) : GetSlotOfActor(slotWord.c_str());
    const int motion = ResolveMotion(motionWord);
    if(motion < 0)
    {
        fprintf(stderr, "Warning: Unable to resolve movement flag from %s, unknown type.\n", motionWord.c_str());
        return;
    }
    const int target = ComputeAdvancedFormula(position.c_str());
    if(slot < 0 || slot >= cxVisualNovelSlots)
    {
        fprintf(stderr, "Warning: Unable to resolve slot %i from %s, out of range.\n", slot, position.c_str());
        return;
    }
    VisualNovelSlot& s = mVNSlots[slot];
    // The glide starts from wherever the portrait is now, so a new move during an old one
    // continues without a jump.
    s.mStartX = s.mX;
    s.mTargetX = static_cast<float>(target);
    s.mTimer = 0;
    // At least one tick, since UpdateVisualNovel divides by it. A [MOVECHARTIME| tag with no time
    // reads as 0 and becomes 1.
    s.mDuration = ticks < 1 ? 1 : ticks;
    s.mKind = motion;
}

// Tags are compared without regard to case, with their opening bracket and closing bar included.
// Tags other than these three are ignored.
void WorldDialogue::HandleVisualNovelTag(const char* tag, const char* arguments)
{
    if(!tag) return;
    if(!strcasecmp(tag, "[MOVECHAR|"))
    {
        const std::vector<std::string> a = SplitArguments(arguments, 3);
        StartSlotMotion(a[0], a[1], a[2], kDefaultMotionTicks);
    }
    else if(!strcasecmp(tag, "[MOVECHARTIME|"))
    {
        const std::vector<std::string> a = SplitArguments(arguments, 4);
        StartSlotMotion(a[0], a[1], a[2], atoi(a[3].c_str()));
    }
    else if(!strcasecmp(tag, "[ADDCHARPOS|"))
    {
        const std::vector<std::string> a = SplitArguments(arguments, 4);
        const int slot = PlaceActorByTag(a[0].c_str(), atoi(a[1].c_str()), a[2].c_str());
        if(slot < 0 || slot >= cxVisualNovelSlots) return;
        // A glide still running in the slot is stopped, or the next tick would overwrite the
        // position set here.
        mVNSlots[slot].mKind = cxMotionNone;
        mVNSlots[slot].mX = static_cast<float>(ComputeAdvancedFormula(a[3].c_str()));
    }
}

// ---- Per tick -------------------------------------------------------------------------------------
void WorldDialogue::UpdateVisualNovel()
{
    // The timer rests at 25, where the fade is complete.
    if(mBackgroundFadeTimer < kBackgroundFadeTicks) mBackgroundFadeTimer++;
    for(VisualNovelSlot& s : mVNSlots)
    {
        // A teleport lands on the first update after its tag, not while the tag is handled.
        if(s.mKind == cxMotionTeleport)
        {
            s.mX = s.mTargetX;
            s.mKind = cxMotionNone;
            continue;
        }
        if(s.mKind < cxMotionLinear || s.mKind > cxMotionQuadInOut) continue;
        s.mTimer++;
        const float t = static_cast<float>(s.mTimer), d = static_cast<float>(s.mDuration);
        float p = t / d;
        if(s.mKind == cxMotionQuadIn) p = EasingFunction::QuadraticIn(t, d);
        if(s.mKind == cxMotionQuadOut) p = EasingFunction::QuadraticOut(t, d);
        if(s.mKind == cxMotionQuadInOut) p = EasingFunction::QuadraticInOut(t, d);
        // A linear move from 100 to 400 over 30 ticks stands at 250 on tick 15. At the end the
        // target is assigned directly, so rounding leaves no offset, and the slot becomes idle.
        if(p < 1.0f) s.mX = s.mStartX + p * (s.mTargetX - s.mStartX);
        else
        {
            s.mX = s.mTargetX;
            s.mKind = cxMotionNone;
        }
    }
}

// The backgrounds, cross-fading over 25 ticks, then the portraits of the
// slots standing at their free positions.
void WorldDialogue::RenderVisualNovelActors(float alpha)
{
    const float e = EasingFunction::QuadraticInOut(static_cast<float>(mBackgroundFadeTimer),
                                                   static_cast<float>(kBackgroundFadeTicks));
    // The old image stays at full strength underneath while the new one fades in above it, so the
    // scene does not dim halfway. Once the easing reaches 1 the old one is no longer drawn.
    if(e < 1.0f && rPreviousBackground)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        rPreviousBackground->Draw(0.0f, 0.0f);
    }
    if(e > 0.0f && rCurrentBackground)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e * alpha);
        rCurrentBackground->Draw(0.0f, 0.0f);
    }
    const bool lowDef = DisplayManager::xLowDefinitionFlag;
    RenderStageSlots(alpha, lowDef ? 1.2f : 0.6f, lowDef ? 64.0f : 0.0f, true);
}
