// Application strings: "Type|positional|...|Key:Value" texts that change a
// target when their delay runs out.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/DebugManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
// Cuts the text at each separator and keeps empty pieces: "a||b" gives "a", "" and "b". The result
// has at least one piece, since an empty text gives one empty string.
std::vector<std::string> Split(const char* text, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for(const char* c = text; *c; c++)
    {
        if(*c == separator)
        {
            parts.push_back(current);
            current.clear();
        }
        else current += *c;
    }
    parts.push_back(current);
    return parts;
}

// True when the texts match without regard to case; strcasecmp answers 0 for equal texts.
bool Is(const std::string& a, const char* b) { return !strcasecmp(a.c_str(), b); }

// A combat text's life, in ticks; how far above the target the words of a
// Text application rise (numbers show at the target itself).
constexpr int cxApplicationTextTicks = 30;
constexpr float cxApplicationWordsRise = 75.0f;
// The line the party's portraits stand on, and the ticks a Position move
// takes unless it says.
constexpr float cxApplicationPartyLineY = 670.0f;
constexpr int cxApplicationMoveTicks = 25;

// An optional field: exactly "key:value".
bool ReadOption(const std::string& field, std::string& key, std::string& value, int& parts)
{
    // The number of pieces is handed back even on failure, so "UseX:1:2" reports 3. Callers try
    // further keys only when it is 2, because key and value are not filled otherwise.
    std::vector<std::string> pieces = Split(field.c_str(), ':');
    parts = static_cast<int>(pieces.size());
    if(parts != 2) return false;
    key = pieces[0];
    value = pieces[1];
    return true;
}

void ReportOption(const char* type, const std::string& field)
{
    // Splits the field again so that the message can name the key and the number of pieces found.
    std::vector<std::string> pieces = Split(field.c_str(), ':');
    DebugManager::ForcePrint("AdvCombat:HandleApplication - Error, '%s' no optional argument %s with %i args.\n", type,
                             pieces[0].c_str(), static_cast<int>(pieces.size()));
}
}

void AdvCombat::ScatterPosition(int& counter, float& x, float& y)
{
    // Spreads texts in a spiral around the given point. Counter 0 stays in place; counter 1 has
    // angle 0, is turned by -135 degrees and moves about 70.7 left and up at radius 100. Each
    // further step turns by 50 degrees. Counter 9 reaches 400 degrees, and 400 / 360 gives 1 in
    // whole numbers, so the radius grows to 200.
    int n = counter;
    float angle = (n - 1) * 50.0f;
    float radius = n < 1 ? 0.0f : 100.0f * (1 + static_cast<int>(angle) / 360);
    counter++;
    // The factor 0.017453 turns degrees into radians for cosf and sinf.
    x += cosf((angle - 135.0f) * 0.017453f) * radius;
    y += sinf((angle - 135.0f) * 0.017453f) * radius;
}

// One application text cut at its bars: the type comes first.
struct AdvCombat::ApplicationText
{
    uint32_t mTargetID;
    AdvCombatEntity* mTarget;
    std::vector<std::string> mFields;
    int Count() const { return static_cast<int>(mFields.size()); }
    // Does no range check: a method may read a fixed field only if its row in HandleApplication
    // demands that many. The pointer lives as long as the fields do.
    const char* Field(int i) const { return mFields[i].c_str(); }
};

void AdvCombat::HandleApplication(uint32_t originatorID, uint32_t targetID, const char* text)
{
    (void)originatorID;
    // A target ID of 0 stands for no target and is dropped quietly, like an ID that finds no
    // entity.
    if(!text || targetID == 0) return;
    AdvCombatEntity* target = GetEntityByID(targetID);
    if(!target) return;
    // "Damage|12|PriorityHe:2" becomes three fields: the type, the amount and one option. The
    // object lives for this call, so an apply method must not keep pointers into it.
    const ApplicationText a{targetID, target, Split(text, '|')};
    const int n = a.Count();
    if(n < 1) return;

    // Each type with the fields it takes (at least, or exactly), type first.
    struct Row
    {
        const char* mType;
        int mFields;
        bool mExactly;
        void (AdvCombat::*mApply)(const ApplicationText&);
    };
    // The number includes the type itself, so "Damage" with 2 needs an amount and may have options
    // after it. A new type needs a method and a row here, with a count that covers each fixed
    // field the method reads.
    static const Row rows[] = {
        {"Damage", 2, false, &AdvCombat::ApplyDamage},
        {"Healing", 2, true, &AdvCombat::ApplyHealing},
        {"Stun", 2, false, &AdvCombat::ApplyStun},
        {"Text", 2, false, &AdvCombat::ApplyText},
        {"Play Sound", 2, true, &AdvCombat::ApplyPlaySound},
        {"Create Animation", 3, false, &AdvCombat::ApplyCreateAnimation},
        {"Flash Black", 1, true, &AdvCombat::ApplyFlashBlack},
        {"Title", 2, false, &AdvCombat::ApplyTitle},
        {"Effect", 2, false, &AdvCombat::ApplyEffect},
        {"Change Party", 2, false, &AdvCombat::ApplyChangeParty},
        {"Position", 2, false, &AdvCombat::ApplyPosition},
        {"Run Script", 2, false, &AdvCombat::ApplyRunScript},
        {"FlashWhite", 1, false, &AdvCombat::ApplyFlashWhite},
        {"UnflashWhite", 1, false, &AdvCombat::ApplyUnflashWhite},
        {"JobChange", 2, false, &AdvCombat::ApplyJobChange},
        // Read by the AI scripts; nothing happens to the target.
        {"AI_APPLICATION", 1, false, nullptr},
    };
    for(const Row& row : rows)
    {
        // The type is matched without regard to case, and the count must fit as well.
        // "Healing|5|x" has 3 fields where exactly 2 are wanted, so it falls through to the error
        // below.
        if(!Is(a.mFields[0], row.mType) || (row.mExactly ? n != row.mFields : n < row.mFields)) continue;
        // A row without a method is accepted in silence, which keeps its type from being reported
        // as unknown.
        if(row.mApply) (this->*row.mApply)(a);
        return;
    }
    DebugManager::ForcePrint("AdvCombat:HandleApplication - Error, no application type %s found with %i arguments.\n",
                             a.Field(0), n);
}

// Puts a short-lived text at the target's combat position, raised by the given distance and then
// scattered.
void AdvCombat::AddApplicationText(AdvCombatEntity* target, const char* words, QuillmossColor color, float rise)
{
    SetMemoryData(__FILE__, __LINE__);
    CombatTextPack* pack = reinterpret_cast<CombatTextPack*>(quilmemoryalloc(sizeof(CombatTextPack)));
    if(!pack) return;
    // No constructor runs on this memory, so Initialize must set the pack up before the fields are
    // filled.
    pack->Initialize();
    pack->mLifetime = cxApplicationTextTicks;
    ResetString(pack->mText, words);
    pack->mX = target->GetCombatX();
    // Y grows downward on the screen, so subtracting the rise moves the words up.
    pack->mY = target->GetCombatY() - rise;
    pack->mColor = color;
    // All these texts share one counter, so several that arrive together fan out instead of
    // covering one another.
    ScatterPosition(mApplications.mTextScatterCounter, pack->mX, pack->mY);
    mApplications.mTextPacks.AddElementAsTail("X", pack, &CombatTextPack::DeleteThis);
}

void AdvCombat::ApplyDamage(const ApplicationText& a)
{
    // atoi answers 0 for text that is not a number, so such an amount ends here like 0 or a
    // negative one, with neither a text nor damage.
    const int amount = atoi(a.Field(1));
    if(amount < 1) return;
    // Defaults for the three priorities; an option replaces its own and leaves the other two.
    int prioritySh = 3, priorityHe = 1, priorityAd = 2;
    for(int i = 2; i < a.Count(); i++)
    {
        std::string key, value;
        int parts = 0;
        // The first test calls ReadOption, and the following ones reuse its results, so this order
        // has to stay. An unknown key is reported, but the damage still goes through.
        if(ReadOption(a.mFields[i], key, value, parts) && Is(key, "PrioritySh")) prioritySh = atoi(value.c_str());
        else if(parts == 2 && Is(key, "PriorityHe")) priorityHe = atoi(value.c_str());
        else if(parts == 2 && Is(key, "PriorityAd")) priorityAd = atoi(value.c_str());
        else ReportOption("Damage", a.mFields[i]);
    }
    char number[32];
    snprintf(number, sizeof(number), "%i", amount);
    AddApplicationText(a.mTarget, number, QuillmossColor(1.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    // The priorities are passed in the order He, Ad, Sh, which differs from the order they are
    // declared in above.
    a.mTarget->InflictDamage(amount, priorityHe, priorityAd, prioritySh);
}

void AdvCombat::ApplyHealing(const ApplicationText& a)
{
    const int amount = atoi(a.Field(1));
    if(amount < 1) return;
    char number[32];
    snprintf(number, sizeof(number), "%i", amount);
    AddApplicationText(a.mTarget, number, QuillmossColor(0.0f, 1.0f, 0.0f, 1.0f), 0.0f);
    // The amount is added to the present health: at 40, "Healing|25" asks SetHealth for 65.
    a.mTarget->SetHealth(a.mTarget->GetHealth() + amount);
}

void AdvCombat::ApplyStun(const ApplicationText& a)
{
    const int amount = atoi(a.Field(1));
    // The amount is given to SetStun as it stands and is not added to an earlier stun here.
    // Amounts below 1 are skipped, so this cannot be used to clear a stun.
    if(amount >= 1) a.mTarget->SetStun(amount);
}

void AdvCombat::ApplyText(const ApplicationText& a)
{
    // The named colours a "Color:" option takes; a hex form "0x" with four
    // three-digit groups gives any other.
    struct Named
    {
        const char* mName;
        QuillmossColor mColor;
    };
    static const Named named[] = {
        {"White", QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f)},  {"Purple", QuillmossColor(0.7f, 0.2f, 0.7f, 1.0f)},
        {"Red", QuillmossColor(0.9f, 0.2f, 0.2f, 1.0f)},    {"Blue", QuillmossColor(0.2f, 0.2f, 0.9f, 1.0f)},
        {"Yellow", QuillmossColor(0.8f, 0.8f, 0.1f, 1.0f)},
    };
    // White stays when no colour is given or the value is not understood; with several valid
    // options the last one wins.
    QuillmossColor color(1.0f, 1.0f, 1.0f, 1.0f);
    for(int i = 2; i < a.Count(); i++)
    {
        std::string key, value;
        int parts = 0;
        // "Color" is the one option this type takes. Any other field is reported and skipped, and
        // the text still appears.
        if(!ReadOption(a.mFields[i], key, value, parts) || !Is(key, "Color"))
        {
            ReportOption("Text", a.mFields[i]);
            continue;
        }
        const Named* found = nullptr;
        for(const Named& entry : named)
            if(!found && Is(value, entry.mName)) found = &entry;
        if(found) color = found->mColor;
        else if(value.size() > 16 && !strncasecmp(value.c_str(), "0x", 2))
        {
            // atoi reads each group as decimal digits: "0x255,128,000,255" gives 255, 128, 0 and
            // 255. The character between two groups is skipped, whatever it is.
            auto group = [&](int from) { return atoi(value.substr(from, 3).c_str()); };
            color.SetRGBAI(group(2), group(6), group(10), group(14));
        }
    }
    AddApplicationText(a.mTarget, a.Field(1), color, cxApplicationWordsRise);
}

void AdvCombat::ApplyPlaySound(const ApplicationText& a)
{
    AudioManager* audio = AudioManager::Fetch();
    if(audio) audio->PlaySound(a.Field(1));
}

void AdvCombat::ApplyCreateAnimation(const ApplicationText& a)
{
    // The target's own position is the default, and each axis can be replaced alone: with
    // "UseX:100" the y still comes from the target.
    float x = a.mTarget->GetCombatX();
    float y = a.mTarget->GetCombatY();
    for(int i = 3; i < a.Count(); i++)
    {
        std::string key, value;
        int parts = 0;
        if(ReadOption(a.mFields[i], key, value, parts) && Is(key, "UseX")) x = static_cast<float>(atof(value.c_str()));
        else if(parts == 2 && Is(key, "UseY")) y = static_cast<float>(atof(value.c_str()));
        else ReportOption("Create Animation", a.mFields[i]);
    }
    // The instance starts at tick 0. An animation name that was not registered shows nothing and
    // is not reported.
    CreateAnimationInstance(a.Field(1), a.Field(2), 0, x, y);
}

void AdvCombat::ApplyFlashBlack(const ApplicationText& a) { a.mTarget->FlashBlack(); }
void AdvCombat::ApplyFlashWhite(const ApplicationText& a) { a.mTarget->SetFlashingWhite(true); }
void AdvCombat::ApplyUnflashWhite(const ApplicationText& a) { a.mTarget->SetFlashingWhite(false); }
void AdvCombat::ApplyJobChange(const ApplicationText& a) { a.mTarget->SetActiveJob(a.Field(1)); }

void AdvCombat::ApplyTitle(const ApplicationText& a)
{
    // The ticks are a plain third field, not a "key:value" option: "Title|Ready|60" shows for 60
    // ticks, and without the field the default is used.
    const int ticks = a.Count() >= 3 ? atoi(a.Field(2)) : cxTitleDefaultTicks;
    SpawnTitle(ticks, a.Field(1));
}

void AdvCombat::ApplyEffect(const ApplicationText& a)
{
    AdvCombatEffect* effect = new AdvCombatEffect();
    // The effect is registered and given its target before the script runs, so the script can
    // already find both.
    RegisterEffect(effect);
    effect->AddTargetByID(a.mTargetID);
    float severity = 1.0f;
    for(int i = 2; i < a.Count(); i++)
    {
        std::string key, value;
        int parts = 0;
        // Without this option the effect's originator is left as the constructor made it; the
        // originator given to HandleApplication is not passed on.
        if(ReadOption(a.mFields[i], key, value, parts) && Is(key, "Originator"))
            effect->SetOriginatorByID(static_cast<uint32_t>(atoi(value.c_str())));
        else if(parts == 2 && Is(key, "Severity")) severity = static_cast<float>(atof(value.c_str()));
        else ReportOption("Effect", a.mFields[i]);
    }
    LuaManager* lua = LuaManager::Fetch();
    // The script gets two numbers, 0 and the severity, with the effect as its object. The options
    // must be read before this point.
    if(lua)
        lua->PushExecPop(static_cast<RootObject*>(effect), a.Field(1), 2, "N", 0.0, "N", static_cast<double>(severity));
    // Comes after the script, so that what the script sets on the effect is there when the stats
    // are applied.
    effect->ApplyStatsToTargets();
}

void AdvCombat::ApplyChangeParty(const ApplicationText& a)
{
    AdvCombatEntity* target = a.mTarget;
    MoveEntityToPartyGroup(a.mTargetID, atoi(a.Field(1)));
    // The target waits off screen, its portrait standing on the party line.
    AmberBitmap* portrait = target->GetCombatPortrait();
    if(portrait)
    {
        // Half the portrait's height is taken off the line: a portrait 200 high gets its top at
        // 670 - 100 = 570.
        const float top = cxApplicationPartyLineY - 0.5f * portrait->GetHeight();
        target->SetIdealPosition(ComputeOffscreenX(true, portrait), top);
    }
    else target->SetIdealPosition(0.0f, cxApplicationPartyLineY);
    // Zero ticks put the target there at once instead of letting it slide across the screen.
    target->MoveToIdealPosition(0);
    // Runs after the move between groups, so the enemies are placed by the new membership.
    PositionEnemies();
}

void AdvCombat::ApplyPosition(const ApplicationText& a)
{
    // Text that is not a number reads as 0 and so picks the plain move. Modes other than 0, 1 and
    // 2 do nothing.
    const int mode = atoi(a.Field(1));
    int ticks = cxApplicationMoveTicks, pos = 0;
    for(int i = 2; i < a.Count(); i++)
    {
        std::string key, value;
        int parts = 0;
        if(ReadOption(a.mFields[i], key, value, parts) && Is(key, "Ticks")) ticks = atoi(value.c_str());
        else if(parts == 2 && Is(key, "Pos")) pos = atoi(value.c_str());
        else ReportOption("Position", a.mFields[i]);
    }
    // 0 moves the target across to Pos; 1 and 2 line up its side (the party
    // or the enemies) with the target among them.
    if(mode == 0)
    {
        // Sets just the x, so the target keeps the height it was meant to stand at. Without "Pos"
        // it goes to x = 0.
        a.mTarget->SetIdealPositionX(static_cast<float>(pos));
        a.mTarget->MoveToIdealPosition(ticks);
    }
    else if(mode == 1 || mode == 2)
    {
        const bool party = mode == 1;
        AmberLinkedList* side = party ? &mParty.mrCombatParty : &mEnemies.mrEnemyCombatParty;
        // A copy of the side is lined up, so a target that is not a member gets a place without
        // joining the real list.
        AmberLinkedList lineup(false);
        for(int i = 0; i < side->GetListSize(); i++) lineup.AddElementAsTail("X", side->GetElementBySlot(i));
        // The test keeps a target that is already on the side from taking two places.
        if(!lineup.IsElementOnList(a.mTarget)) lineup.AddElementAsTail("X", a.mTarget);
        PositionListOnscreen(party, ticks, &lineup);
    }
}

void AdvCombat::ApplyRunScript(const ApplicationText& a)
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    const int n = a.Count();
    // Two fields mean a path without arguments, which takes the plain call.
    if(n == 2)
    {
        lua->ExecuteLuaFile(a.Field(1));
        return;
    }
    // The type and the path are not arguments: "Run Script|path|N:3|S:abc" has 4 fields and makes
    // room for 2.
    lua->SetArgumentListSize(n - 2);
    for(int i = 2; i < n; i++)
    {
        std::string key, value;
        int parts = 0;
        // "N" adds a number read as a whole number, and "S" adds a text. Arguments are added in
        // the order of the fields, so the script sees them in that order.
        if(ReadOption(a.mFields[i], key, value, parts) && Is(key, "N"))
            lua->AddArgument(static_cast<float>(atoi(value.c_str())));
        else if(parts == 2 && Is(key, "S")) lua->AddArgument(value.c_str());
        else ReportOption("Run Script", a.mFields[i]);
    }
    // Called after the arguments are in place, and not through ExecuteLuaFile as in the case
    // without arguments.
    lua->ExecuteLuaFileBypass(a.Field(1));
}
