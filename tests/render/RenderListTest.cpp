/*
 * Checks that a linked list of renderables sorts by ascending depth, and that the comparison
 * behind the sort gives opposite answers when its arguments are swapped. The first test runs the
 * whole path, from AddToRenderList through SortListUsing to a walk with the iterator; the second
 * calls the comparison directly on entries built by hand. Marker gives both a fixed depth.
 */
#include "Classes/Root/IRenderable.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class Marker : public IRenderable
{
public:
    explicit Marker(float depth) : mDepth(depth) {}
    float GetDepth() override { return mDepth; }
    float mDepth;
};
}

TEST(RenderList, SortsAscendingByDepth)
{
    std::vector<std::unique_ptr<Marker>> markers;
    for(float depth : {0.5f, -1.0f, 0.0f, 3.0f, -1.0f, 0.25f}) markers.push_back(std::make_unique<Marker>(depth));
    AmberLinkedList list(false);
    for(auto& m : markers) m->AddToRenderList(&list);
    ASSERT_EQ(list.GetListSize(), 6);
    EXPECT_STREQ(list.GetNameOfElementBySlot(0), "X");
    list.SortListUsing(&IRenderable::CompareRenderable);
    float previous = -1000.0f;
    for(void* e = list.PushIterator(); e; e = list.AutoIterate())
    {
        float depth = static_cast<IRenderable*>(e)->GetDepth();
        // -1.0f is in the list twice, so equal neighbours must pass: the check is >= and not >.
        EXPECT_GE(depth, previous);
        previous = depth;
    }
    // Removing entries never deletes the renderables: the list does not own them.
    list.ClearList();
    EXPECT_FLOAT_EQ(markers[3]->GetDepth(), 3.0f);
}

TEST(RenderList, ComparisonIsConsistent)
{
    Marker a(1.0f), c(2.0f);
    // The comparison takes pointers to entry pointers, hence pa and pc.
    AmberLinkedListEntry ea{nullptr, nullptr, nullptr, &a, nullptr};
    AmberLinkedListEntry ec{nullptr, nullptr, nullptr, &c, nullptr};
    AmberLinkedListEntry* pa = &ea;
    AmberLinkedListEntry* pc = &ec;
    EXPECT_EQ(IRenderable::CompareRenderable(&pa, &pc), -1);
    EXPECT_EQ(IRenderable::CompareRenderable(&pc, &pa), 1);
    EXPECT_EQ(IRenderable::CompareRenderable(&pa, &pa), 0);
}
