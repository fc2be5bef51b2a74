#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

TEST(LinkedList, Smoke)
{
    AmberLinkedList list(false);
    int a = 1;
    EXPECT_EQ(list.AddElement("A", &a), &a);
    EXPECT_EQ(list.GetListSize(), 1);
}
