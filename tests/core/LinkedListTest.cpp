#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
int xDeleted = 0;
void CountingDeleter(void* p)
{
    xDeleted++;
    free(p);
}

int* NewInt(int v)
{
    int* p = static_cast<int*>(malloc(sizeof(int)));
    *p = v;
    return p;
}

std::string Names(AmberLinkedList& list)
{
    std::string out;
    for(int i = 0; i < list.GetListSize(); i++) out += list.GetNameOfElementBySlot(i);
    return out;
}

// Builds a list of entries named A, B, C, ... holding heap ints 0, 1, 2, ...
void Fill(AmberLinkedList& list, int count)
{
    for(int i = 0; i < count; i++)
    {
        char name[2] = {static_cast<char>('A' + i), 0};
        list.AddElement(name, NewInt(i), &CountingDeleter);
    }
}
}

TEST(LinkedList, NullNameOrDataAddsNothing)
{
    AmberLinkedList list(true);
    int value = 1;
    EXPECT_EQ(list.AddElement(nullptr, &value), nullptr);
    EXPECT_EQ(list.AddElementAsHead("A", nullptr), nullptr);
    EXPECT_EQ(list.AddElementInSlot(nullptr, &value, 0), nullptr);
    EXPECT_EQ(list.GetListSize(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
}

TEST(LinkedList, SlotInsertsLandWhereAsked)
{
    struct Case
    {
        int slot;
        const char* expected;
    };
    const std::vector<Case> cases = {{-3, "XABCD"}, {0, "XABCD"}, {1, "AXBCD"},
                                     {2, "ABXCD"},  {4, "ABCDX"}, {9, "ABCDX"}};
    for(const Case& c : cases)
    {
        AmberLinkedList list(true);
        Fill(list, 4);
        list.AddElementInSlot("X", NewInt(99), &CountingDeleter, c.slot);
        EXPECT_EQ(Names(list), c.expected) << "slot " << c.slot;
        EXPECT_EQ(list.GetListSize(), 5);
        // Links stay consistent both ways.
        std::string backwards;
        for(void* d = list.SetToTailAndReturn(); d; d = list.DecrementAndGetRandomPointerEntry())
            backwards += list.GetRandomPointerName();
        EXPECT_EQ(std::string(backwards.rbegin(), backwards.rend()), c.expected);
    }
}

TEST(LinkedList, OwningListDestroysReferringListHandsBack)
{
    xDeleted = 0;
    AmberLinkedList owning(true);
    Fill(owning, 3);
    EXPECT_EQ(owning.DeleteHead(), nullptr);
    EXPECT_EQ(xDeleted, 1);

    AmberLinkedList referring(false);
    int a = 1, b = 2, c = 3;
    referring.AddElement("A", &a, &CountingDeleter);
    referring.AddElement("B", &b, &CountingDeleter);
    referring.AddElement("C", &c, &CountingDeleter);
    EXPECT_EQ(referring.DeleteHead(), &a);
    EXPECT_EQ(referring.DeleteTail(), &c);
    EXPECT_EQ(referring.RemoveElementS("B"), &b);
    EXPECT_EQ(xDeleted, 1);
    EXPECT_EQ(referring.GetListSize(), 0);
    EXPECT_EQ(referring.GetHead(), nullptr);
    EXPECT_EQ(referring.GetTail(), nullptr);
}

TEST(LinkedList, RemoveByPointerFindsHeadTailAndMiddle)
{
    for(bool owns : {true, false})
    {
        AmberLinkedList list(owns);
        std::vector<int*> data;
        for(int i = 0; i < 5; i++)
        {
            data.push_back(NewInt(i));
            list.AddElement("X", data.back(), owns ? &CountingDeleter : nullptr);
        }
        EXPECT_TRUE(list.RemoveElementP(data[0]));
        EXPECT_TRUE(list.RemoveElementP(data[4]));
        EXPECT_TRUE(list.RemoveElementP(data[2]));
        EXPECT_FALSE(list.RemoveElementP(nullptr));
        int stranger = 7;
        EXPECT_FALSE(list.RemoveElementP(&stranger));
        EXPECT_EQ(list.GetListSize(), 2);
        EXPECT_EQ(list.GetHead(), data[1]);
        EXPECT_EQ(list.GetTail(), data[3]);
        if(!owns)
            for(int i : {0, 2, 4}) free(data[i]);
        if(!owns) list.SetDeallocation(true);
    }
}

TEST(LinkedList, RemovalWhileWalkingKeepsTheWalkGoing)
{
    AmberLinkedList list(true);
    Fill(list, 5);
    std::string visited;
    for(void* d = list.SetToHeadAndReturn(); d; d = list.IncrementAndGetRandomPointerEntry())
    {
        visited += list.GetRandomPointerName();
        int v = *static_cast<int*>(d);
        if(v == 0 || v == 2 || v == 4) list.RemoveRandomPointerEntry();
    }
    EXPECT_EQ(visited, "ABCDE");
    EXPECT_EQ(Names(list), "BD");
}

TEST(LinkedList, LiberateNeverDestroys)
{
    xDeleted = 0;
    AmberLinkedList list(true);
    Fill(list, 2);
    list.SetRandomPointerToTail();
    void* data = list.LiberateRandomPointerEntry();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*static_cast<int*>(data), 1);
    EXPECT_EQ(xDeleted, 0);
    EXPECT_STREQ(list.GetRandomPointerName(), "A");
    free(data);
}

TEST(LinkedList, NestedIteratorsVisitEveryPairAndEarlyExitResumesOuter)
{
    AmberLinkedList list(true);
    Fill(list, 3);
    int pairs = 0;
    for(void* outer = list.PushIterator(); outer; outer = list.AutoIterate())
        for(void* inner = list.PushIterator(); inner; inner = list.AutoIterate()) pairs++;
    EXPECT_EQ(pairs, 9);
    EXPECT_EQ(list.GetIteratorDepth(), 0);

    std::string order;
    for(void* outer = list.PushIterator(); outer; outer = list.AutoIterate())
    {
        order += list.GetIteratorName();
        for(void* inner = list.PushIterator(); inner; inner = list.AutoIterate())
        {
            order += static_cast<char>('a' + *static_cast<int*>(inner));
            if(*static_cast<int*>(inner) == 1)
            {
                list.PopIterator();
                break;
            }
        }
    }
    EXPECT_EQ(order, "AabBabCab");
    EXPECT_EQ(list.GetIteratorDepth(), 0);

    AmberLinkedList empty(true);
    EXPECT_EQ(empty.PushIterator(), nullptr);
    EXPECT_EQ(empty.GetIteratorDepth(), 0);
    EXPECT_EQ(empty.AutoIterate(), nullptr);
}

TEST(LinkedList, CaseInsensitiveLookupButPrefixStaysCaseSensitive)
{
    AmberLinkedList list(true);
    list.SetCaseSensitivity(false);
    list.AddElement("Root", NewInt(1), &CountingDeleter);
    EXPECT_NE(list.GetElementByName("ROOT"), nullptr);
    EXPECT_EQ(list.GetSlotOfElementByName("rOoT"), 0);
    EXPECT_EQ(list.GetElementByPartialName("RO"), nullptr);
    EXPECT_NE(list.GetElementByPartialName("Ro"), nullptr);
    EXPECT_EQ(list.GetElementByPartialName(""), nullptr);

    AmberLinkedList sensitive(true);
    sensitive.AddElement("Root", NewInt(1), &CountingDeleter);
    EXPECT_EQ(sensitive.GetElementByName("ROOT"), nullptr);
}

TEST(LinkedList, SortingRelinksEveryEntry)
{
    AmberLinkedList list(true);
    for(const char* name : {"delta", "alpha", "echo", "charlie", "bravo"})
        list.AddElement(name, NewInt(0), &CountingDeleter);
    EXPECT_EQ(list.SortList(false), 5);
    EXPECT_EQ(Names(list), "alphabravocharliedeltaecho");
    list.SortList(true);
    EXPECT_EQ(Names(list), "echodeltacharliebravoalpha");
    // The links agree from the tail too.
    EXPECT_STREQ(static_cast<const char*>(list.SetToTailAndReturn() ? list.GetRandomPointerName() : ""), "alpha");
    list.DecrementRandomPointer();
    EXPECT_STREQ(list.GetRandomPointerName(), "bravo");

    // A comparison on the data behind the entries.
    AmberLinkedList byData(true);
    for(int v : {3, 1, 2}) byData.AddElement("X", NewInt(v), &CountingDeleter);
    byData.SortListUsing([](const void* a, const void* b) {
        auto* ea = *static_cast<AmberLinkedListEntry* const*>(a);
        auto* eb = *static_cast<AmberLinkedListEntry* const*>(b);
        return *static_cast<int*>(ea->rData) - *static_cast<int*>(eb->rData);
    });
    EXPECT_EQ(*static_cast<int*>(byData.GetHead()), 1);
    EXPECT_EQ(*static_cast<int*>(byData.GetTail()), 3);
}

TEST(LinkedList, CloneSharesTheSameData)
{
    AmberLinkedList owner(true);
    Fill(owner, 3);
    AmberLinkedList view(false);
    owner.CloneToList(&view);
    ASSERT_EQ(view.GetListSize(), 3);
    for(int i = 0; i < 3; i++)
    {
        EXPECT_EQ(view.GetElementBySlot(i), owner.GetElementBySlot(i));
        EXPECT_STREQ(view.GetNameOfElementBySlot(i), owner.GetNameOfElementBySlot(i));
    }
    EXPECT_EQ(owner.GetElementBySlot(3), nullptr);
    EXPECT_EQ(owner.GetElementBySlot(-1), nullptr);
    EXPECT_EQ(owner.GetSlotOfElementByPtr(owner.GetTail()), 2);
}

TEST(LinkedList, AnEntryListedTwiceIsFoundNearestTheSlotAsked)
{
    // a b a c a: a walk by position that met "a" at a slot finds it there
    // again, or at the nearest slot still holding it (the later of two as
    // near), never at its first slot from the head.
    AmberLinkedList list(false);
    int a = 0, b = 1, c = 2, other = 3;
    for(int* v : {&a, &b, &a, &c, &a}) list.AddElementAsTail("x", v);
    struct Case
    {
        void* mData;
        int mSlot;
        int mFound;
    };
    const Case cases[] = {
        {&a, 0, 0},  {&a, 2, 2}, {&a, 4, 4}, {&a, 1, 2},      {&a, 3, 4},       {&a, 9, 4},
        {&a, -3, 0}, {&c, 0, 3}, {&b, 4, 1}, {&other, 2, -1}, {nullptr, 0, -1},
    };
    for(const Case& k : cases) EXPECT_EQ(list.GetSlotOfElementNear(k.mData, k.mSlot), k.mFound) << "slot " << k.mSlot;
}

TEST(LinkedList, RemovalByNameOrPointerTakesTheFirstMatchFromTheHead)
{
    // Names repeat: A X X X. Callers look an entry up by name and then remove
    // it by name (the alias store, a purge that keeps its objects), so removal
    // must take the same first match the lookup found, never a later one.
    AmberLinkedList list(false);
    int v[4] = {0, 1, 2, 3};
    list.AddElement("A", &v[0]);
    list.AddElement("X", &v[1]);
    list.AddElement("X", &v[2]);
    list.AddElement("X", &v[3]);
    for(int expected : {1, 2, 3})
    {
        ASSERT_EQ(list.GetElementByName("X"), &v[expected]);
        EXPECT_EQ(list.RemoveElementS("X"), &v[expected]);
    }
    EXPECT_EQ(list.RemoveElementS("X"), nullptr);
    EXPECT_EQ(list.RemoveElementS("A"), &v[0]);
    EXPECT_EQ(list.GetListSize(), 0);
    EXPECT_EQ(list.RemoveElementS("A"), nullptr);

    // One pointer held by three entries with their own deleters: the first
    // entry holding it goes first, with its own deleter.
    xDeleted = 0;
    AmberLinkedList owning(true);
    int* shared = NewInt(9);
    owning.AddElement("first", NewInt(1), &CountingDeleter);
    owning.AddElement("middle", shared, &DontDeleteThis);
    owning.AddElement("last", shared, &CountingDeleter);
    EXPECT_TRUE(owning.RemoveElementP(shared));
    EXPECT_EQ(xDeleted, 0);
    ASSERT_EQ(owning.GetListSize(), 2);
    EXPECT_STREQ(owning.GetNameOfElementBySlot(1), "last");
    EXPECT_TRUE(owning.RemoveElementP(shared));
    EXPECT_EQ(xDeleted, 1);
}

TEST(LinkedList, RenamedEntriesKeepTheirNameAndGoCleanly)
{
    // An entry's name lives in the entry's own block until it is renamed; a
    // renamed entry (renamed once or twice, its old name longer or shorter)
    // is found by its new name only and is freed cleanly by removal, by
    // clearing and by the list's end.
    AmberLinkedList list(true);
    list.AddElementAsTail("first", NewInt(1));
    list.AddElementAsTail("a rather longer second name", NewInt(2));
    list.AddElementAsTail("", NewInt(3));
    list.AddElementAsTail("fourth", NewInt(4));
    auto names = [&list] {
        std::string out;
        for(int i = 0; i < list.GetListSize(); i++) out += std::string(list.GetNameOfElementBySlot(i)) + "|";
        return out;
    };
    EXPECT_FALSE(list.RenameRandomPointerEntry("nothing chosen"));

    struct Rename
    {
        int slot;
        const char* name;
    };
    const Rename renames[] = {{1, "b"}, {2, "third, now named"}, {0, "first again"}, {0, "1st"}};
    for(const Rename& r : renames)
    {
        list.SetRandomPointerToHead();
        for(int i = 0; i < r.slot; i++) list.IncrementRandomPointer();
        ASSERT_TRUE(list.RenameRandomPointerEntry(r.name)) << r.name;
        EXPECT_STREQ(list.GetRandomPointerName(), r.name);
    }
    EXPECT_FALSE(list.RenameRandomPointerEntry(nullptr));
    EXPECT_EQ(names(), "1st|b|third, now named|fourth|");
    EXPECT_EQ(list.GetElementByName("first"), nullptr);
    EXPECT_EQ(list.GetElementByName("a rather longer second name"), nullptr);
    ASSERT_NE(list.GetElementByName("b"), nullptr);
    EXPECT_EQ(*static_cast<int*>(list.GetElementByName("b")), 2);

    list.RemoveElementS("b");
    list.RemoveElementS("fourth");
    EXPECT_EQ(names(), "1st|third, now named|");
    list.ClearList();
    EXPECT_EQ(list.GetListSize(), 0);
    list.AddElementAsTail("again", NewInt(5));
    list.SetRandomPointerToHead();
    EXPECT_TRUE(list.RenameRandomPointerEntry("and renamed"));
    // The list's end frees the renamed entry that is left.
}

TEST(LinkedList, EntriesKeptInBlocksBehaveAsTheirOwn)
{
    // Enough entries for several blocks, with long names (which get blocks
    // of their own) among the short ones; entries added before the blocks are
    // asked for stay the heap's. Every kind is removed from the middle,
    // renamed, sorted and cleared, and each datum is deleted exactly once.
    // (The data lie in one array, so the heap is left as it was found.)
    const int count = 120000;
    std::vector<int> values(count + 2);
    for(int i = 0; i < count + 2; i++) values[i] = i - 1;
    static int xCounted;
    xCounted = 0;
    auto count_only = [](void*) { xCounted++; };
    {
        AmberLinkedList list(true);
        list.AddElementAsTail("before", &values[0], count_only);
        list.KeepEntriesInBlocks();
        list.KeepEntriesInBlocks();
        for(int i = 0; i < count; i++)
        {
            std::string name = i % 1000 == 7 ? "a name longer than a slot holds " + std::to_string(i) : "X";
            ASSERT_NE(list.AddElementAsTail(name.c_str(), &values[i + 1], count_only), nullptr) << i;
        }
        ASSERT_EQ(list.GetListSize(), count + 1);
        EXPECT_EQ(*static_cast<int*>(list.GetHead()), -1);
        EXPECT_EQ(*static_cast<int*>(list.GetTail()), count - 1);
        EXPECT_EQ(*static_cast<int*>(list.GetElementByName("a name longer than a slot holds 1007")), 1007);

        // Every third of the first entries goes (the heap's first entry and
        // long-named ones among them), and the last.
        std::vector<int*> gone;
        int slot = 0;
        for(void* p = list.PushIterator(); p; p = list.AutoIterate(), slot++)
            if((slot % 3 == 0 && slot < 3000) || slot == count) gone.push_back(static_cast<int*>(p));
        for(int* p : gone) EXPECT_TRUE(list.RemoveElementP(p));
        EXPECT_EQ(xCounted, static_cast<int>(gone.size()));
        EXPECT_EQ(list.GetListSize(), count + 1 - static_cast<int>(gone.size()));

        list.SetRandomPointerToHead();
        ASSERT_TRUE(list.RenameRandomPointerEntry("renamed to a name of its own"));
        EXPECT_STREQ(list.GetNameOfElementBySlot(0), "renamed to a name of its own");
        list.AddElementAsHead("Y", &values[count + 1], count_only);
        list.SortListUsing([](const void* a, const void* b) {
            int x = *static_cast<int*>((*static_cast<AmberLinkedListEntry* const*>(a))->rData);
            int y = *static_cast<int*>((*static_cast<AmberLinkedListEntry* const*>(b))->rData);
            return (x > y) - (x < y);
        });
        int previous = -2;
        for(void* p = list.PushIterator(); p; p = list.AutoIterate())
        {
            EXPECT_LT(previous, *static_cast<int*>(p));
            previous = *static_cast<int*>(p);
        }
        EXPECT_EQ(previous, count);

        list.ClearList();
        EXPECT_EQ(xCounted, count + 2);
        list.AddElementAsTail("Z", &values[1], count_only);
        EXPECT_EQ(list.GetListSize(), 1);
    }
    EXPECT_EQ(xCounted, count + 3);
}
