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
        else
            current += *c;
    }
    parts.push_back(current);
    return parts;
}

bool Is(const std::string& a, const char* b) { return !strcasecmp(a.c_str(), b); }

// An optional field: exactly "key:value".
bool ReadOption(const std::string& field, std::string& key, std::string& value, int& parts)
{
    std::vector<std::string> pieces = Split(field.c_str(), ':');
    parts = static_cast<int>(pieces.size());
    if(parts != 2) return false;
    key = pieces[0];
    value = pieces[1];
    return true;
}

void ReportOption(const char* type, const std::string& field)
{
    std::vector<std::string> pieces = Split(field.c_str(), ':');
    DebugManager::ForcePrint("AdvCombat:HandleApplication - Error, '%s' no optional argument %s with %i args.\n", type,
                             pieces[0].c_str(), static_cast<int>(pieces.size()));
}
}

void AdvCombat::ScatterPosition(int& counter, float& x, float& y)
{
    int n = counter;
    float angle = (n - 1) * 50.0f;
    float radius = n < 1 ? 0.0f : 100.0f * (1 + static_cast<int>(angle) / 360);
    counter++;
    x += cosf((angle - 135.0f) * 0.017453f) * radius;
    y += sinf((angle - 135.0f) * 0.017453f) * radius;
}

void AdvCombat::HandleApplication(uint32_t originatorID, uint32_t targetID, const char* text)
{
    (void)originatorID;
    if(!text || targetID == 0) return;
    AdvCombatEntity* target = GetEntityByID(targetID);
    if(!target) return;
    std::vector<std::string> f = Split(text, '|');
    int n = static_cast<int>(f.size());
    if(n < 1) return;
    const std::string& type = f[0];

    auto addText = [&](const char* words, QuillmossColor color, float yOffset) {
        SetMemoryData(__FILE__, __LINE__);
        CombatTextPack* pack = reinterpret_cast<CombatTextPack*>(quilmemoryalloc(sizeof(CombatTextPack)));
        if(!pack) return;
        pack->Initialize();
        pack->mLifetime = 30;
        ResetString(pack->mText, words);
        pack->mX = target->GetCombatX();
        pack->mY = target->GetCombatY() - yOffset;
        pack->mColor = color;
        ScatterPosition(mApplications.mTextScatterCounter, pack->mX, pack->mY);
        mApplications.mTextPacks.AddElementAsTail("X", pack, &CombatTextPack::DeleteThis);
    };

    if(Is(type, "Damage") && n >= 2)
    {
        int amount = atoi(f[1].c_str());
        if(amount < 1) return;
        int prioritySh = 3, priorityHe = 1, priorityAd = 2;
        for(int i = 2; i < n; i++)
        {
            std::string key, value;
            int parts = 0;
            if(ReadOption(f[i], key, value, parts) && Is(key, "PrioritySh")) prioritySh = atoi(value.c_str());
            else if(parts == 2 && Is(key, "PriorityHe")) priorityHe = atoi(value.c_str());
            else if(parts == 2 && Is(key, "PriorityAd")) priorityAd = atoi(value.c_str());
            else ReportOption("Damage", f[i]);
        }
        char number[32];
        snprintf(number, sizeof(number), "%i", amount);
        addText(number, QuillmossColor(1.0f, 0.0f, 0.0f, 1.0f), 0.0f);
        target->InflictDamage(amount, priorityHe, priorityAd, prioritySh);
    }
    else if(Is(type, "Healing") && n == 2)
    {
        int amount = atoi(f[1].c_str());
        if(amount < 1) return;
        char number[32];
        snprintf(number, sizeof(number), "%i", amount);
        addText(number, QuillmossColor(0.0f, 1.0f, 0.0f, 1.0f), 0.0f);
        target->SetHealth(target->GetHealth() + amount);
    }
    else if(Is(type, "Stun") && n >= 2)
    {
        int amount = atoi(f[1].c_str());
        if(amount < 1) return;
        target->SetStun(amount);
    }
    else if(Is(type, "Text") && n >= 2)
    {
        QuillmossColor color(1.0f, 1.0f, 1.0f, 1.0f);
        for(int i = 2; i < n; i++)
        {
            std::string key, value;
            int parts = 0;
            if(!ReadOption(f[i], key, value, parts) || !Is(key, "Color"))
            {
                ReportOption("Text", f[i]);
                continue;
            }
            if(Is(value, "White")) color = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
            else if(Is(value, "Purple")) color = QuillmossColor(0.7f, 0.2f, 0.7f, 1.0f);
            else if(Is(value, "Red")) color = QuillmossColor(0.9f, 0.2f, 0.2f, 1.0f);
            else if(Is(value, "Blue")) color = QuillmossColor(0.2f, 0.2f, 0.9f, 1.0f);
            else if(Is(value, "Yellow")) color = QuillmossColor(0.8f, 0.8f, 0.1f, 1.0f);
            else if(value.size() > 16 && !strncasecmp(value.c_str(), "0x", 2))
            {
                auto group = [&](int from) { return atoi(value.substr(from, 3).c_str()); };
                color.SetRGBAI(group(2), group(6), group(10), group(14));
            }
        }
        addText(f[1].c_str(), color, 75.0f);
    }
    else if(Is(type, "Play Sound") && n == 2)
    {
        AudioManager* audio = AudioManager::Fetch();
        if(audio) audio->PlaySound(f[1].c_str());
    }
    else if(Is(type, "Create Animation") && n >= 3)
    {
        float x = target->GetCombatX();
        float y = target->GetCombatY();
        for(int i = 3; i < n; i++)
        {
            std::string key, value;
            int parts = 0;
            if(ReadOption(f[i], key, value, parts) && Is(key, "UseX")) x = static_cast<float>(atof(value.c_str()));
            else if(parts == 2 && Is(key, "UseY")) y = static_cast<float>(atof(value.c_str()));
            else ReportOption("Create Animation", f[i]);
        }
        CreateAnimationInstance(f[1].c_str(), f[2].c_str(), 0, x, y);
    }
    else if(Is(type, "Flash Black") && n == 1)
    {
        target->FlashBlack();
    }
    else if(Is(type, "Title") && n >= 2)
    {
        int ticks = n >= 3 ? atoi(f[2].c_str()) : cxTitleDefaultTicks;
        SpawnTitle(ticks, f[1].c_str());
    }
    else if(Is(type, "Effect") && n >= 2)
    {
        AdvCombatEffect* effect = new AdvCombatEffect();
        RegisterEffect(effect);
        effect->AddTargetByID(targetID);
        float severity = 1.0f;
        for(int i = 2; i < n; i++)
        {
            std::string key, value;
            int parts = 0;
            if(ReadOption(f[i], key, value, parts) && Is(key, "Originator"))
                effect->SetOriginatorByID(static_cast<uint32_t>(atoi(value.c_str())));
            else if(parts == 2 && Is(key, "Severity")) severity = static_cast<float>(atof(value.c_str()));
            else ReportOption("Effect", f[i]);
        }
        LuaManager* lua = LuaManager::Fetch();
        if(lua) lua->PushExecPop(static_cast<RootObject*>(effect), f[1].c_str(), 2, "N", 0.0, "N", static_cast<double>(severity));
        effect->ApplyStatsToTargets();
    }
    else if(Is(type, "Change Party") && n >= 2)
    {
        MoveEntityToPartyGroup(targetID, atoi(f[1].c_str()));
        AmberBitmap* portrait = target->GetCombatPortrait();
        if(portrait)
            target->SetIdealPosition(ComputeOffscreenX(true, portrait), 670.0f - 0.5f * portrait->GetHeight());
        else
            target->SetIdealPosition(0.0f, 670.0f);
        target->MoveToIdealPosition(0);
        PositionEnemies();
    }
    else if(Is(type, "Position") && n >= 2)
    {
        int mode = atoi(f[1].c_str());
        int ticks = 25, pos = 0;
        for(int i = 2; i < n; i++)
        {
            std::string key, value;
            int parts = 0;
            if(ReadOption(f[i], key, value, parts) && Is(key, "Ticks")) ticks = atoi(value.c_str());
            else if(parts == 2 && Is(key, "Pos")) pos = atoi(value.c_str());
            else ReportOption("Position", f[i]);
        }
        if(mode == 0)
        {
            target->SetIdealPositionX(static_cast<float>(pos));
            target->MoveToIdealPosition(ticks);
        }
        else if(mode == 1 || mode == 2)
        {
            bool party = mode == 1;
            AmberLinkedList* side = party ? &mParty.mrCombatParty : &mEnemies.mrEnemyCombatParty;
            AmberLinkedList lineup(false);
            for(int i = 0; i < side->GetListSize(); i++) lineup.AddElementAsTail("X", side->GetElementBySlot(i));
            if(!lineup.IsElementOnList(target)) lineup.AddElementAsTail("X", target);
            PositionListOnscreen(party, ticks, &lineup);
        }
    }
    else if(Is(type, "Run Script") && n >= 2)
    {
        LuaManager* lua = LuaManager::Fetch();
        if(!lua) return;
        if(n == 2)
        {
            lua->ExecuteLuaFile(f[1].c_str());
            return;
        }
        lua->SetArgumentListSize(n - 2);
        for(int i = 2; i < n; i++)
        {
            std::string key, value;
            int parts = 0;
            if(ReadOption(f[i], key, value, parts) && Is(key, "N")) lua->AddArgument(static_cast<float>(atoi(value.c_str())));
            else if(parts == 2 && Is(key, "S")) lua->AddArgument(value.c_str());
            else ReportOption("Run Script", f[i]);
        }
        lua->ExecuteLuaFileBypass(f[1].c_str());
    }
    else if(Is(type, "FlashWhite") && n >= 1)
        target->SetFlashingWhite(true);
    else if(Is(type, "UnflashWhite") && n >= 1)
        target->SetFlashingWhite(false);
    else if(Is(type, "JobChange") && n >= 2)
        target->SetActiveJob(f[1].c_str());
    else if(Is(type, "AI_APPLICATION") && n >= 1)
    {
    }
    else
        DebugManager::ForcePrint("AdvCombat:HandleApplication - Error, no application type %s found with %i arguments.\n",
                                 type.c_str(), n);
}
