// Conversions of numbers from scripts and files to integers that are defined
// for every value: a value past the target's range clamps to its nearest end,
// and a value that is not a number (NaN) reads as 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace numberfit
{
// A number as an integer type, truncated toward zero.
template <class Int>
Int Clamped(double value)
{
    static_assert(std::numeric_limits<Int>::is_integer, "an integer type");
    if(std::isnan(value)) return 0;
    // The type's ends as doubles: the lowest is exact (0 or minus a power of
    // two), the highest is one past it for 64-bit types, so both compares
    // below keep the cast in range.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::lowest());
    constexpr double highest = static_cast<double>(std::numeric_limits<Int>::max());
    if(value <= lowest) return std::numeric_limits<Int>::lowest();
    if(value >= highest) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}
inline int ClampToInt(double value) { return Clamped<int>(value); }
// Rounded to the nearest, halves away from zero.
inline int RoundToInt(double value) { return std::isnan(value) ? 0 : ClampToInt(std::round(value)); }
// True when the number converts to an int without clamping.
inline bool FitsInt(double value) { return value > -2147483649.0 && value < 2147483648.0; }
}
