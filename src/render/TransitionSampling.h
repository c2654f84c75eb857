// The inner loops of the transitions' resampling: one row of output at a time, in 16.16 fixed point,
// bilinear with 8-bit fractions, optionally shaded towards a colour and laid over what the row holds.
// Each loop exists for SSE2 and for AVX2; the AVX2 set is chosen at run time when the processor has
// it. Both sets give exactly the same pixels.
//
// Plain types only: the AVX2 set is compiled with its own instruction set flags and must not share
// inline code with the rest of the program.
#pragma once

#include <cstdint>

namespace vtl {

// Which set of inner loops draws.
enum class TSamplingIsa : uint8_t
{
    Sse2,
    Avx2
};

// The set in use; the best the processor has unless chosen otherwise.
TSamplingIsa SamplingIsa();
// Chooses a set (tests, benchmarks); false, and nothing changes, when the processor lacks it.
bool SetSamplingIsa(TSamplingIsa isa);

namespace sampling {

// Shade: (Colour x (1024 - Weight) + pixel x Weight) >> 10 per channel when Weight < 1024. Opacity:
// below 1024 the result is laid over the row's pixel with that weight.
struct TTone
{
    uint32_t Colour = 0;
    int Weight = 1024;
    int Opacity = 1024;
};

// out[k], k < n: row at position Pos + k x Step (16.16, clamped to 0 .. Last << 16), linear between
// the two neighbouring pixels. The caller guarantees that every position fits 32 bits and Last >= 1.
struct TRowStretch
{
    uint32_t *Out;
    const uint32_t *Row;
    int N;
    int32_t Pos;
    int32_t Step;
    int Last;
};

// out[k], k < n: the rows Row0 and Row1 blended with weight W2 (0 .. 512) of Row1.
struct TRowBlend
{
    uint32_t *Out;
    const uint32_t *Row0;
    const uint32_t *Row1;
    int N;
    int W2;
};

// How many output rows ahead the loops that read a picture along slanted lines ask for its pixels:
// those pixels lie scattered over the picture, where the processor's own prefetching does not follow.
constexpr int PrefetchRows = 8;

// One row y of a vertical trapezoid, columns From .. To (inclusive, the caller's table indices): column
// k reads the source row clamp(Start[k] + (y - FirstRow[k]) x Step[k], Lo, Hi) >> 16 (the nearest row)
// and, on it, the pixels at byte offset Offset[k] and Offset[k] + 4 with weight Weight[k] (0 .. 512:
// twice the 8-bit fraction) of the second. The caller guarantees that the positions of the drawn rows
// fit 32 bits and that Bits + Hi's row x Stride + Offset[k] + 4 lies on the picture.
struct TColumnRow
{
    uint32_t *Out; // the output row at the table's column 0
    const unsigned char *Bits;
    int Stride;
    int Y;
    int From, To;
    const int32_t *Start, *Step, *FirstRow, *Offset, *Weight;
    int32_t Lo, Hi;
};

// out[k], k < n: the picture at (U + k x DU, V + k x DV) (16.16, pixel centres at whole numbers, clamped
// to 0 .. MaxU and 0 .. MaxV), bilinear over the four neighbours. MaxU and MaxV are at least 1 << 16;
// all positions fit 32 bits.
struct TAffineRow
{
    uint32_t *Out;
    const unsigned char *Bits; // the source rectangle's top-left pixel
    int Stride;
    int N;
    int32_t U, V, DU, DV;
    int32_t MaxU, MaxV;
    // How far U and V move over the few output rows whose source pixels are fetched ahead.
    int32_t AheadU = 0, AheadV = 0;
};

struct TKernels
{
    void (*Blend)(const TRowBlend &row, const TTone &tone);
    void (*Stretch)(const TRowStretch &row, const TTone &tone);
    void (*Columns)(const TColumnRow &row, const TTone &tone);
    void (*Affine)(const TAffineRow &row);
};

const TKernels &Kernels();
// The sets themselves (the AVX2 one only where the processor has it).
const TKernels &Sse2Kernels();
const TKernels &Avx2Kernels();

} // namespace sampling
} // namespace vtl
