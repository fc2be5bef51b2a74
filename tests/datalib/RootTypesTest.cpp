// Type codes, IsOfType, the live-object table and the root classes' defaults.
#include "Classes/Root/IRenderable.h"
#include "Classes/Root/ObjectKind.h"
#include "Classes/Root/RootEntity.h"
#include "Classes/Root/RootLevel.h"
#include "Classes/Root/RootObject.h"
#include "Classes/Storage/AliasStorage.h"
#include "CoreClasses/DataList/DataList.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/SysVar.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// A class that stores a code of its own, as the engine's classes do.
class CodedObject : public RootObject
{
public:
    // mType is what both GetType and the inherited IsOfType go by, so setting it is enough to give
    // the class a code.
    explicit CodedObject(int code) { mType = code; }
};

// A subclass that answers its own code and its base's, like the multi-code classes.
class TwoCodeObject : public RootObject
{
public:
    // GetType can report only this one code; the further codes exist only in IsOfType.
    TwoCodeObject() { mType = 2005; }
    bool IsOfType(int type) override { return type == 2005 || type == 2004 || type == 2000; }
};

class DerivedEntity : public RootEntity
{
public:
    // Replaces the code 1000 that RootEntity stored. IsOfType is not overridden, so the object no
    // longer answers to 1000 although it still is a RootEntity.
    DerivedEntity() { mType = 1001; }
};
}

TEST(TypeCodes, IsOfTypeTable)
{
    struct Case
    {
        const char* label;
        // Held as the base class, so IsOfType is reached through the virtual call, as with any
        // RootObject pointer.
        std::shared_ptr<RootObject> object;
        int storedCode;
        std::vector<int> answersTrue;
        std::vector<int> answersFalse;
    };
    // Code 0 means no type: an object that stores 0 answers false even when asked for 0. Any other
    // stored code, negative ones included, matches only itself, unless the class overrides
    // IsOfType. A new subclass that should also pass as its base therefore needs an override like
    // TwoCodeObject's.
    std::vector<Case> cases = {
        {"plain root object", std::make_shared<RootObject>(), 0, {}, {0, 1, 1000, 2000}},
        {"stored code 0 via subclass", std::make_shared<CodedObject>(0), 0, {}, {0, 57}},
        {"alias storage", std::make_shared<AliasStorage>(), 57, {57}, {0, 56, 58}},
        {"root entity", std::make_shared<RootEntity>(), 1000, {1000}, {0, 2000, 1001}},
        {"entity subclass answers only its own code", std::make_shared<DerivedEntity>(), 1001, {1001}, {1000, 0}},
        {"root level", std::make_shared<RootLevel>(), 2000, {2000}, {0, 1000, 2005}},
        {"multi-code class", std::make_shared<TwoCodeObject>(), 2005, {2005, 2004, 2000}, {0, 2001}},
        {"negative code", std::make_shared<CodedObject>(-5), -5, {-5}, {0, 5}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.object->GetType(), c.storedCode);
        for(int code : c.answersTrue) EXPECT_TRUE(c.object->IsOfType(code)) << code;
        for(int code : c.answersFalse) EXPECT_FALSE(c.object->IsOfType(code)) << code;
    }
}

TEST(TypeCodes, IdsAreUniqueAndIncreasing)
{
    RootObject a;
    RootObject b;
    RootLevel c;
    EXPECT_LT(a.GetID(), b.GetID());
    EXPECT_LT(b.GetID(), c.GetID());
    uint32_t before = Global::GetNextID();
    {
        RootObject temporary;
    }
    // Destroying an object never gives its id back.
    RootObject d;
    // Compared with "greater" and not with an exact number, since temporary used up an id in
    // between.
    EXPECT_GT(d.GetID(), before);
}

TEST(TypeCodes, DeleteThisIgnoresNullAndDestroysThroughTheVirtualDestructor)
{
    RootObject::DeleteThis(nullptr);
    RootEntity* entity = new RootEntity();
    // Kept for the lookup after the delete. The address is only compared then, never followed.
    void* address = entity;
    EXPECT_EQ(KindOfObject(address), ObjectKind::RootObject);
    RootObject::DeleteThis(entity);
    // The entity's destructor ran (its data list left the table too).
    EXPECT_EQ(KindOfObject(address), ObjectKind::Other);
}

TEST(LiveObjects, ClassifiesEachKindAndForgetsDestroyedObjects)
{
    float notAnObject = 1.0f;
    auto* object = new RootLevel();
    auto* variable = new SysVar();
    auto* list = new DataList();
    struct Case
    {
        const void* address;
        ObjectKind kind;
    };
    std::vector<Case> cases = {
        {nullptr, ObjectKind::None},
        {&notAnObject, ObjectKind::Other},
        {static_cast<RootObject*>(object), ObjectKind::RootObject},
        {variable, ObjectKind::SysVar},
        {list, ObjectKind::DataList},
    };
    // KindOfObject gets a bare address and must not read behind it to decide, because the float is
    // a legal input too.
    for(const Case& c : cases) EXPECT_EQ(KindOfObject(c.address), c.kind);
    // Taken as the RootObject base, the same form in which the object was looked up above, and
    // saved before the deletes.
    const void* objectAddress = static_cast<RootObject*>(object);
    const void* variableAddress = variable;
    const void* listAddress = list;
    delete object;
    delete variable;
    delete list;
    // Create nothing between the deletes and these checks. The heap could hand out one of the same
    // addresses again, and the lookup would then find the new object.
    EXPECT_EQ(KindOfObject(objectAddress), ObjectKind::Other);
    EXPECT_EQ(KindOfObject(variableAddress), ObjectKind::Other);
    EXPECT_EQ(KindOfObject(listAddress), ObjectKind::Other);
}

TEST(RootClasses, NewEntityAndLevelDefaults)
{
    RootEntity entity;
    EXPECT_STREQ(entity.GetName(), "Unnamed Entity");
    EXPECT_EQ(entity.GetDepth(), 0.0f);
    // Stops the test on null, because the next lines use the list.
    ASSERT_NE(entity.GetDataList(), nullptr);
    EXPECT_EQ(entity.GetDataList()->GetDataListSize(), 0);
    EXPECT_TRUE(entity.GetDataList()->GetStrictFlag());
    EXPECT_FALSE(entity.GetSelfDestruct());
    EXPECT_TRUE(entity.HasHandledTurn());
    entity.SetName("Bob");
    EXPECT_STREQ(entity.GetName(), "Bob");

    RootLevel level;
    EXPECT_STREQ(level.GetName(), "Unnamed Level");
    for(float x : {-100.0f, 0.0f, 37.5f, 1e6f}) EXPECT_FALSE(level.GetClipAt(x, x, 0.0f));
    level.SetDepth(5.0f);
    // A level ignores SetDepth and stays at 0, unlike an entity.
    EXPECT_EQ(level.GetDepth(), 0.0f);
    EXPECT_EQ(RootLevel::ReadFileType("anything", 8), 0);
}

TEST(RootClasses, RenderListEntriesAreNotOwned)
{
    auto* entity = new RootEntity();
    RootLevel level;
    {
        AmberLinkedList list(true);
        entity->AddToRenderList(&list);
        level.AddToRenderList(&list);
        // Both were asked to add themselves, but only the entity did; a level adds no entry.
        ASSERT_EQ(list.GetListSize(), 1);
        EXPECT_STREQ(list.GetNameOfElementBySlot(0), "X");
        EXPECT_EQ(list.GetHead(), static_cast<void*>(entity));
        // The list was built as an owning one, so this would delete the entity if its entry had
        // been added with a way to delete it.
        list.DeleteHead();
    }
    // Still alive: removing the entry (or the owning list) did not delete it.
    EXPECT_EQ(KindOfObject(static_cast<RootObject*>(entity)), ObjectKind::RootObject);
    // The test made the entity and still owns it.
    delete entity;
}
