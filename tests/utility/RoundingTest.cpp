/*
 * Pins down how Round, Trunc and MulDiv treat halves, signs and results out of range.
 */
#include "utility/Rounding.h"

#include <gtest/gtest.h>
#include <limits>

namespace vtl {
namespace {

TEST(Rounding, RoundHalvesToEven)
{
    const struct
    {
        double in;
        int64_t out;
    } cases[] = {
        {2.5, 2}, {3.5, 4},    {-2.5, -2},  {-3.5, -4}, {0.5, 0},
        {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0},  {1e300, std::numeric_limits<int64_t>::max()}};
    for (const auto &c : cases)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
    // NaN becomes 0, while values too large for 64 bits stop at the nearest limit.
    EXPECT_EQ(Round(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Round(-std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::min());
}

TEST(Rounding, TruncCutsTowardZero)
{
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::max());
}

TEST(Rounding, MulDivRoundsAndRefusesZero)
{
    // Unlike Round, MulDiv takes halves away from zero, on both sides of it.
    EXPECT_EQ(MulDiv(10, 1, 4), 3); // 2.5 away from zero
    EXPECT_EQ(MulDiv(-10, 1, 4), -3);
    EXPECT_EQ(MulDiv(7, 2, 3), 5);                     // 4.67
    // 2^30 * 8 / 4 = 2^31, one more than an int holds; -1 reports this as well as a zero divisor.
    EXPECT_EQ(MulDiv(1 << 30, 8, 4), -1);              // result beyond int
    EXPECT_EQ(MulDiv(100000, 100000, 100000), 100000); // no 32-bit overflow in between
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

} // namespace
} // namespace vtl
