// The one rounding behaviour of the system: halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
#pragma once

#include <cstdint>

namespace vtl {

// Nearest integer, halves to even. Values beyond the int64 range saturate; NaN gives 0.
int64_t Round(double value);
// Toward zero. Values beyond the int64 range saturate; NaN gives 0.
int64_t Trunc(double value);
// number * numerator / denominator computed in 64 bits and rounded (halves away from zero);
// -1 when denominator is 0, as the platform routine answers.
int MulDiv(int number, int numerator, int denominator);

} // namespace vtl
