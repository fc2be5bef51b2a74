// Global tags: one text value per name, readable as numbers and sizes.
#pragma once

struct lua_State;
class AmberLinkedList;

class AmberTag
{
public:
    AmberTag();
    ~AmberTag();
    AmberTag(const AmberTag&) = delete;
    AmberTag& operator=(const AmberTag&) = delete;
    static void DeleteThis(void* tag);

    // All tags, name to tag.
    static AmberLinkedList* xTagList;

    // Sets the tag's value, making the tag when missing.
    static void Set(const char* name, const char* value);
    static void SetF(const char* name, float value);
    // A missing tag prints an error and answers the shared dummy (value "NULL").
    static AmberTag* Get(const char* name);

    const char* GetValue() const { return mValue; }
    void SetValue(const char* value);
    void SetValueF(float value);
    float GetAsFloat() const;
    void GetXByY(float& x, float& y) const;
    void GetDimensions(float& a, float& b, float& c, float& d) const;

    static void HookToLuaState(lua_State* L);

private:
    char* mValue = nullptr;
};
