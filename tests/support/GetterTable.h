// A table of an object's getters, each answer written as text, for tests that
// compare what two objects of a class answer: a fresh one and a used one,
// before and after the used one's state is reset.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace quilltest
{
template <typename T>
struct GetterRow
{
    std::string mName;
    std::function<std::string(T&)> mGet;
    // The test's use of the object changes what this getter answers.
    bool mChangedByUse;
};

inline std::string AnswerOf(double value)
{
    char text[64];
    snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

inline std::string AnswerOf(const char* value) { return value ? value : "(null)"; }

// A row reading one field of a record: a number, a flag or a pointer (set or null).
template <typename T, typename V>
GetterRow<T> FieldRow(const std::string& name, V T::*field, bool changedByUse = true)
{
    return {name,
            [field](T& record) {
                if constexpr(std::is_pointer_v<V>) return std::string(record.*field ? "set" : "null");
                else return AnswerOf(static_cast<double>(record.*field));
            },
            changedByUse};
}

// After the use: the rows it should change differ from the fresh object, the
// others do not.
template <typename T>
void ExpectOnlyUsedRowsDiffer(const std::vector<GetterRow<T>>& rows, T& used, T& fresh)
{
    for(const GetterRow<T>& row : rows)
    {
        if(row.mChangedByUse) EXPECT_NE(row.mGet(used), row.mGet(fresh)) << row.mName << " was not changed by the use";
        else EXPECT_EQ(row.mGet(used), row.mGet(fresh)) << row.mName << " was changed by the use";
    }
}

// How many getters answer otherwise on the two objects: a check that a use
// really changed the object, where the rows do not say which ones it changes.
template <typename T>
int CountDifferingAnswers(const std::vector<GetterRow<T>>& rows, T& a, T& b)
{
    int differing = 0;
    for(const GetterRow<T>& row : rows)
        if(row.mGet(a) != row.mGet(b)) differing++;
    return differing;
}

template <typename T>
void ExpectSameAnswers(const std::vector<GetterRow<T>>& rows, T& a, T& b)
{
    for(const GetterRow<T>& row : rows) EXPECT_EQ(row.mGet(a), row.mGet(b)) << row.mName;
}

// A reset that renews part of an object: the use changes what the rows say it
// changes; after the reset the renewed rows answer as on the fresh object and
// the kept rows as they did before the reset.
template <typename T>
void ExpectResetRenews(const std::vector<GetterRow<T>>& renewed, const std::vector<GetterRow<T>>& kept, T& used,
                       T& fresh, const std::function<void(T&)>& reset)
{
    ExpectOnlyUsedRowsDiffer(renewed, used, fresh);
    ExpectOnlyUsedRowsDiffer(kept, used, fresh);
    std::vector<std::string> before;
    for(const GetterRow<T>& row : kept) before.push_back(row.mGet(used));
    reset(used);
    ExpectSameAnswers(renewed, used, fresh);
    for(size_t i = 0; i < kept.size(); i++)
        EXPECT_EQ(kept[i].mGet(used), before[i]) << kept[i].mName << " was not kept by the reset";
}
} // namespace quilltest
