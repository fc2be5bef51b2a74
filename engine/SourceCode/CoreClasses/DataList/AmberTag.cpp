/*
 * Keeps a global table of named texts and parses them into numbers on request. Set finds or makes
 * the tag and replaces its text, while Get looks up the same name and falls back to a shared
 * dummy. Values stay text throughout, so SetF prints a float that GetAsFloat scans back.
 */
#include "CoreClasses/DataList/AmberTag.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdio>
#include <cstdlib>

AmberLinkedList* AmberTag::xTagList = new AmberLinkedList(true);

AmberTag::AmberTag() { ResetString(mValue, "NULL"); }

AmberTag::~AmberTag() { free(mValue); }

void AmberTag::DeleteThis(void* tag) { delete static_cast<AmberTag*>(tag); }

void AmberTag::Set(const char* name, const char* value)
{
    if(!name) return;
    auto* tag = static_cast<AmberTag*>(xTagList->GetElementByName(name));
    if(!tag)
    {
        tag = new AmberTag();
        xTagList->AddElementAsTail(name, tag, &AmberTag::DeleteThis);
    }
    tag->SetValue(value);
}

void AmberTag::SetF(const char* name, float value)
{
    // The longest float has 39 digits before the point, and "%f" adds six after it, so 64 bytes
    // are enough.
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%f", value);
    Set(name, buffer);
}

AmberTag* AmberTag::Get(const char* name)
{
    auto* tag = name ? static_cast<AmberTag*>(xTagList->GetElementByName(name)) : nullptr;
    if(tag) return tag;
    // Made at the first miss and then reused, so text written into it shows up at later misses
    // too.
    static AmberTag* xDummy = new AmberTag();
    fprintf(stderr, "Error, tag %s does not exist! Returning dummy.\n", name ? name : "NULL");
    return xDummy;
}

void AmberTag::SetValue(const char* value) { ResetString(mValue, value ? value : "NULL"); }

void AmberTag::SetValueF(float value)
{
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%f", value);
    SetValue(buffer);
}

float AmberTag::GetAsFloat() const
{
    float value = 0.0f;
    if(!mValue || sscanf(mValue, "%f", &value) != 1) return 0.0f;
    return value;
}

void AmberTag::GetXByY(float& x, float& y) const
{
    x = 0.0f;
    y = 0.0f;
    if(mValue) sscanf(mValue, "%f x %f", &x, &y);
}

void AmberTag::GetDimensions(float& a, float& b, float& c, float& d) const
{
    a = b = c = d = 0.0f;
    if(mValue) sscanf(mValue, "%f x %f, %f x %f", &a, &b, &c, &d);
}
