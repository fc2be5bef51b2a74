// Small records kept in raw allocations: Initialize on memory holding
// anything leaves a record that reads like a new one.
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/Debug/BuildPackage.h"
#include "GetterTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Compares, for three junk fills, a record renewed by Initialize with a default-constructed one,
// through the rows given. A field that Initialize left alone would keep its fill: if its fresh
// value were 0, the 0x00 round would pass, but the 0x5A round would find 0x5A in its bytes and
// fail.
template <typename T>
void ExpectInitializeRenews(const std::vector<quilltest::GetterRow<T>>& rows)
{
    const T fresh;
    for(unsigned char junk : {0x00, 0x5A, 0xFF})
    {
        SCOPED_TRACE(static_cast<int>(junk));
        alignas(T) unsigned char storage[sizeof(T)];
        memset(storage, junk, sizeof(storage));
        // No constructor runs on the storage, so whatever the record reads afterwards comes from
        // Initialize or from the fill.
        T* used = reinterpret_cast<T*>(storage);
        T expected = fresh;
        used->Initialize();
        quilltest::ExpectSameAnswers(rows, *used, expected);
    }
}
}

TEST(RecordStart, InitializeOnRawMemoryGivesANewRecord)
{
    using quilltest::FieldRow;
    {
        // The block ends this trace before the next record type adds its own.
        SCOPED_TRACE("build step");
        ExpectInitializeRenews<BuildPackageInstruction>({FieldRow("kind", &BuildPackageInstruction::mKind),
                                                         FieldRow("path a", &BuildPackageInstruction::mPathA),
                                                         FieldRow("path b", &BuildPackageInstruction::mPathB)});
    }
    {
        SCOPED_TRACE("animation instance");
        ExpectInitializeRenews<AnimationInstance>({FieldRow("tick", &AnimationInstance::mTick),
                                                   FieldRow("x", &AnimationInstance::mX),
                                                   FieldRow("y", &AnimationInstance::mY)});
    }
}
