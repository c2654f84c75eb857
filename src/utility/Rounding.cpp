/*
 * Makes a whole double first and lets saturate convert it, while MulDiv stays in integers
 * throughout.
 */
#include "utility/Rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace vtl {

namespace {

// Casting a double outside the int64 range is undefined in C++, so NaN and both ends are answered
// before the cast.
int64_t saturate(double value)
{
    constexpr double lo = static_cast<double>(std::numeric_limits<int64_t>::min());
    constexpr double hi = 9223372036854774784.0; // largest double below 2^63
    if (std::isnan(value))
        return 0;
    if (value <= lo)
        return std::numeric_limits<int64_t>::min();
    if (value >= hi)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

} // namespace

int64_t Round(double value)
{
    // Not std::nearbyint: its result depends on the thread's rounding mode.
    double r = std::round(value);
    // Exact halves only: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        r = 2.0 * std::round(value / 2.0);
    return saturate(r);
}

int64_t Trunc(double value)
{
    return saturate(std::trunc(value));
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t q = product / denominator;
    // The remainder decides: 7 / 2 leaves 3 rest 1, and 2 * 1 >= 2 moves it to 4.
    const int64_t r = product % denominator;
    // Round half away from zero.
    if (2 * (r < 0 ? -r : r) >= (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator))
        q += ((product < 0) != (denominator < 0)) ? -1 : 1;
    // A quotient that does not fit an int gives -1 too.
    if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(q);
}

} // namespace vtl
