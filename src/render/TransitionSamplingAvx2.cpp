// The AVX2 set of the sampling loops. This file alone is compiled for AVX2 (see CMakeLists.txt) and is
// only called after the processor was found to have it; it uses no inline code it could share with
// the rest of the program.
#include "render/TransitionSampling.h"

#include "render/TransitionSamplingPixels.h"

#ifdef __AVX2__
#include <immintrin.h>
#endif

namespace vtl::sampling {

#ifdef __AVX2__
namespace {

inline __m256i Lerp512x(__m256i a, __m256i b, __m256i w)
{
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), w));
}

inline __m256i Lerp1024x(__m256i a, __m256i b, __m256i w)
{
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 6), w));
}

// Four 32-bit weights, each spread over the four 16-bit lanes of its pixel: [w0 w1 | w2 w3].
inline __m256i SpreadWeights(__m128i w)
{
    const __m256i wide = _mm256_cvtepu32_epi64(w);
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0), 0);
}

// Four pixel pairs, gathered as 64-bit elements [p0 p1 | p2 p3], split into their left and right
// pixels in 16-bit lanes: [l0 l1 | l2 l3] and [r0 r1 | r2 r3].
inline void SplitPairs(__m256i pairs, __m256i &left, __m256i &right)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i first = _mm256_unpacklo_epi8(pairs, zero), second = _mm256_unpackhi_epi8(pairs, zero);
    left = _mm256_unpacklo_epi64(first, second);
    right = _mm256_unpackhi_epi64(first, second);
}

inline __m256i PairsLerp(__m256i pairs, __m128i weights)
{
    __m256i left, right;
    SplitPairs(pairs, left, right);
    return Lerp512x(left, right, SpreadWeights(weights));
}

// Shades and lays over the results of pixels [0 1 | 2 3] and [4 5 | 6 7], then stores them at out.
// InLane: the results are those of pixels [0 1 | 4 5] and [2 3 | 6 7], the order in which bytes widen
// to 16-bit lanes within each half of a register, and need no moving across the halves.
template <bool Shaded, bool Over, bool InLane = false>
inline void Store8(uint32_t *out, __m256i lo, __m256i hi, const TTone &tone)
{
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (Shaded) {
        const __m256i colour = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(tone.Colour)), zero);
        const __m256i k = _mm256_set1_epi16(short(tone.Weight));
        lo = Lerp1024x(colour, lo, k);
        hi = Lerp1024x(colour, hi, k);
    }
    if constexpr (Over) {
        // The old pixels in the same order: [0 1 4 5 | 2 3 6 7] as 64-bit pairs unless in lane order.
        __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(out));
        if constexpr (!InLane)
            old = _mm256_permute4x64_epi64(old, 0xd8);
        const __m256i opacity = _mm256_set1_epi16(short(tone.Opacity));
        lo = Lerp1024x(_mm256_unpacklo_epi8(old, zero), lo, opacity);
        hi = Lerp1024x(_mm256_unpackhi_epi8(old, zero), hi, opacity);
    }
    __m256i packed = _mm256_packus_epi16(lo, hi);
    if constexpr (!InLane)
        packed = _mm256_permute4x64_epi64(packed, 0xd8);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), packed);
}

// Eight weights (0 .. 512), each copied into both 16-bit halves of its 32-bit lane, so that one
// permutation spreads them over the lanes of the pixels they weigh.
inline __m256i PairedWeights(__m256i w)
{
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

// Clamped 16.16 positions of 8 pixels: the left pixel of each pair read and the weight (0..512) of
// the right one, as Locate does.
inline void Locate8(__m256i p, __m256i hi, __m256i lastMinus1, __m256i &column, __m256i &weight)
{
    p = _mm256_min_epi32(_mm256_max_epi32(p, _mm256_setzero_si256()), hi);
    const __m256i c = _mm256_srai_epi32(p, 16);
    column = _mm256_min_epi32(c, lastMinus1);
    // At the last pixel the pair is the one before, with the whole weight on its right pixel.
    const __m256i f = _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 8), _mm256_set1_epi32(0xff)),
                                       _mm256_slli_epi32(_mm256_sub_epi32(c, column), 8));
    weight = _mm256_add_epi32(f, f);
}

// The four pixel pairs at base + at[0 .. 3] as 64-bit elements [p0 p1 | p2 p3]: plain loads, which on
// the processors we run on are faster than a gather.
inline __m256i Load4(const unsigned char *base, const int32_t *at)
{
    auto pair = [base](int32_t offset) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(base + offset));
    };
    const __m128i first = _mm_unpacklo_epi64(pair(at[0]), pair(at[1]));
    const __m128i second = _mm_unpacklo_epi64(pair(at[2]), pair(at[3]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
}

// Pixels k .. k + 7 of a stretch, at the columns and weights Locate8 gave, when every pair read lies
// within the 16 pixels from the first one's left pixel: both pixels of each pair are picked out of
// those 16 by permutation instead of loaded pair by pair.
template <bool Shaded, bool Over>
inline void StretchWindow8(uint32_t *out, const uint32_t *row, __m256i column, __m256i weight,
                           const TTone &tone)
{
    const int first = _mm256_cvtsi256_si32(column);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + first));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + first + 8));
    const __m256i seven = _mm256_set1_epi32(7);
    // The permutation reads the low three bits of an index: the indices over seven pick from high.
    auto pick = [&](__m256i index) {
        return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, index),
                                  _mm256_permutevar8x32_epi32(high, index), _mm256_cmpgt_epi32(index, seven));
    };
    const __m256i leftIndex = _mm256_sub_epi32(column, _mm256_set1_epi32(first));
    const __m256i left = pick(leftIndex), right = pick(_mm256_add_epi32(leftIndex, _mm256_set1_epi32(1)));
    // Each pixel's weight in the four 16-bit lanes it widens to.
    const __m256i paired = PairedWeights(weight);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = Lerp512x(_mm256_unpacklo_epi8(left, zero), _mm256_unpacklo_epi8(right, zero),
                                _mm256_unpacklo_epi32(paired, paired));
    const __m256i hi = Lerp512x(_mm256_unpackhi_epi8(left, zero), _mm256_unpackhi_epi8(right, zero),
                                _mm256_unpackhi_epi32(paired, paired));
    Store8<Shaded, Over, true>(out, lo, hi, tone);
}

template <bool Shaded, bool Over> void StretchAs(const TRowStretch &line, const TTone &given)
{
    // Copies that no store of the loop can reach: their fields stay in registers.
    const TRowStretch r = line;
    const TTone tone = given;
    int k = 0;
    const __m256i hi = _mm256_set1_epi32(r.Last << 16), lastMinus1 = _mm256_set1_epi32(r.Last - 1);
    const __m256i step8 = _mm256_set1_epi32(int(uint32_t(r.Step) * 8u));
    __m256i p = _mm256_add_epi32(
        _mm256_set1_epi32(r.Pos),
        _mm256_mullo_epi32(_mm256_set1_epi32(r.Step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const auto *row = reinterpret_cast<const unsigned char *>(r.Row);
    // Steps of up to two pixels keep the eight pairs of a group within 16 pixels of the first, as long
    // as those 16 lie on the row.
    const bool windowed = r.Step >= 0 && r.Step <= (2 << 16);
    const int lastWindow = r.Last - 15;
    for (; k + 8 <= r.N; k += 8, p = _mm256_add_epi32(p, step8)) {
        __m256i column, weight;
        Locate8(p, hi, lastMinus1, column, weight);
        if (windowed && _mm256_cvtsi256_si32(column) <= lastWindow) {
            StretchWindow8<Shaded, Over>(r.Out + k, r.Row, column, weight, tone);
            continue;
        }
        const __m256i offsets = _mm256_slli_epi32(column, 2);
        // The row is read forwards; the scattered loads train no prefetching of their own.
        _mm_prefetch(reinterpret_cast<const char *>(row + _mm256_extract_epi32(offsets, 7) + 512),
                     _MM_HINT_T0);
        alignas(32) int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(at), offsets);
        const __m256i lo = PairsLerp(Load4(row, at), _mm256_castsi256_si128(weight));
        const __m256i hi4 = PairsLerp(Load4(row, at + 4), _mm256_extracti128_si256(weight, 1));
        Store8<Shaded, Over>(r.Out + k, lo, hi4, tone);
    }
    for (; k < r.N; ++k)
        StretchPixel<Shaded, Over>(r, k, tone);
}

void Stretch(const TRowStretch &r, const TTone &tone)
{
    const bool shaded = tone.Weight < 1024, over = tone.Opacity < 1024;
    if (shaded)
        over ? StretchAs<true, true>(r, tone) : StretchAs<true, false>(r, tone);
    else
        over ? StretchAs<false, true>(r, tone) : StretchAs<false, false>(r, tone);
}

template <bool Shaded, bool Over> void BlendAs(const TRowBlend &line, const TTone &given)
{
    // Copies that no store of the loop can reach: their fields stay in registers.
    const TRowBlend r = line;
    const TTone tone = given;
    int k = 0;
    const __m256i zero = _mm256_setzero_si256(), w = _mm256_set1_epi16(short(r.W2));
    auto load = [](const uint32_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); };
    for (; k + 8 <= r.N; k += 8) {
        // Each pixel is blended on its own: the halves of the registers stay apart.
        const __m256i a = load(r.Row0 + k), b = load(r.Row1 + k);
        Store8<Shaded, Over, true>(
            r.Out + k, Lerp512x(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), w),
            Lerp512x(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), w), tone);
    }
    for (; k < r.N; ++k)
        BlendPixel<Shaded, Over>(r, k, tone);
}

void Blend(const TRowBlend &r, const TTone &tone)
{
    const bool shaded = tone.Weight < 1024, over = tone.Opacity < 1024;
    if (shaded)
        over ? BlendAs<true, true>(r, tone) : BlendAs<true, false>(r, tone);
    else
        over ? BlendAs<false, true>(r, tone) : BlendAs<false, false>(r, tone);
}

template <bool Shaded> void ColumnsAs(const TColumnRow &line, const TTone &given)
{
    // Copies that no store of the loop can reach: their fields stay in registers.
    const TColumnRow r = line;
    const TTone tone = given;
    int k = r.From;
    const __m256i y = _mm256_set1_epi32(r.Y), lo = _mm256_set1_epi32(r.Lo), hi = _mm256_set1_epi32(r.Hi);
    const __m256i stride = _mm256_set1_epi32(r.Stride), rowsAhead = _mm256_set1_epi32(PrefetchRows);
    auto load = [](const int32_t *v) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v)); };
    for (; k + 8 <= r.To + 1; k += 8) {
        __m256i p =
            _mm256_add_epi32(load(r.Start + k),
                             _mm256_mullo_epi32(_mm256_sub_epi32(y, load(r.FirstRow + k)), load(r.Step + k)));
        // The source rows of a few output rows further down are asked for now (see PrefetchRows).
        const __m256i ahead = _mm256_min_epi32(
            _mm256_max_epi32(_mm256_add_epi32(p, _mm256_mullo_epi32(load(r.Step + k), rowsAhead)), lo), hi);
        const __m256i aheadOffsets =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(ahead, 16), stride), load(r.Offset + k));
        _mm_prefetch(reinterpret_cast<const char *>(r.Bits + _mm256_extract_epi32(aheadOffsets, 0)),
                     _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char *>(r.Bits + _mm256_extract_epi32(aheadOffsets, 7)),
                     _MM_HINT_T0);
        p = _mm256_min_epi32(_mm256_max_epi32(p, lo), hi);
        const __m256i offsets =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(p, 16), stride), load(r.Offset + k));
        const __m256i weight = load(r.Weight + k);
        alignas(32) int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(at), offsets);
        const __m256i first = PairsLerp(Load4(r.Bits, at), _mm256_castsi256_si128(weight));
        const __m256i second = PairsLerp(Load4(r.Bits, at + 4), _mm256_extracti128_si256(weight, 1));
        Store8<Shaded, false>(r.Out + k, first, second, tone);
    }
    for (; k <= r.To; ++k)
        ColumnPixel<Shaded>(r, k, tone);
}

void Columns(const TColumnRow &r, const TTone &tone)
{
    tone.Weight < 1024 ? ColumnsAs<true>(r, tone) : ColumnsAs<false>(r, tone);
}

// Four pixels from their top and bottom pairs [p0 p1 | p2 p3]: blended down by the row weights, then
// across. wx and wy are paired weights of eight pixels; Half (0 or 4) picks the four weighed here.
template <int Half> inline __m256i Bilinear4(__m256i top, __m256i bottom, __m256i wx, __m256i wy)
{
    const __m256i zero = _mm256_setzero_si256();
    // [pair 0 | pair 2] and [pair 1 | pair 3] in 16-bit lanes, each with its row weight in all 8 lanes.
    const __m256i even =
        Lerp512x(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero),
                 _mm256_permutevar8x32_epi32(
                     wy, _mm256_setr_epi32(Half, Half, Half, Half, Half + 2, Half + 2, Half + 2, Half + 2)));
    const __m256i odd =
        Lerp512x(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero),
                 _mm256_permutevar8x32_epi32(wy, _mm256_setr_epi32(Half + 1, Half + 1, Half + 1, Half + 1,
                                                                   Half + 3, Half + 3, Half + 3, Half + 3)));
    // Left pixels [0 1 | 2 3] and right ones, each pixel's column weight in its four lanes.
    return Lerp512x(
        _mm256_unpacklo_epi64(even, odd), _mm256_unpackhi_epi64(even, odd),
        _mm256_permutevar8x32_epi32(
            wx, _mm256_setr_epi32(Half, Half, Half + 1, Half + 1, Half + 2, Half + 2, Half + 3, Half + 3)));
}

// The source positions, 16.16, of pixels k .. k + 7 of an affine row.
inline void AffinePositions(const TAffineRow &r, int k, __m256i &u, __m256i &v)
{
    const __m256i lanes = _mm256_add_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    u = _mm256_add_epi32(_mm256_set1_epi32(r.U), _mm256_mullo_epi32(_mm256_set1_epi32(r.DU), lanes));
    v = _mm256_add_epi32(_mm256_set1_epi32(r.V), _mm256_mullo_epi32(_mm256_set1_epi32(r.DV), lanes));
}

// The clamping bounds of an affine row's positions.
struct TAffineBounds
{
    __m256i MaxU, MaxV, LastU, LastV; // Last: the last pixel but one
};

// Pixels k .. k + 7 of an affine row, at the source positions u and v.
inline void Affine8(const TAffineRow &r, int k, __m256i u, __m256i v, const TAffineBounds &b)
{
    __m256i column, wx, row, wy;
    Locate8(u, b.MaxU, b.LastU, column, wx);
    Locate8(v, b.MaxV, b.LastV, row, wy);
    wx = PairedWeights(wx);
    wy = PairedWeights(wy);
    const __m256i offsets =
        _mm256_add_epi32(_mm256_mullo_epi32(row, _mm256_set1_epi32(r.Stride)), _mm256_slli_epi32(column, 2));
    // The bottom pairs lie one row below the top ones.
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(at), offsets);
    const unsigned char *below = r.Bits + r.Stride;
    const __m256i lo = Bilinear4<0>(Load4(r.Bits, at), Load4(below, at), wx, wy);
    const __m256i hi = Bilinear4<4>(Load4(r.Bits, at + 4), Load4(below, at + 4), wx, wy);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(r.Out + k),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xd8));
}

template <bool Prefetch> void AffineAs(const TAffineRow &r)
{
    const TAffineBounds bounds{_mm256_set1_epi32(r.MaxU), _mm256_set1_epi32(r.MaxV),
                               _mm256_set1_epi32((r.MaxU >> 16) - 1), _mm256_set1_epi32((r.MaxV >> 16) - 1)};
    __m256i u, v;
    AffinePositions(r, 0, u, v);
    const __m256i du8 = _mm256_set1_epi32(int(uint32_t(r.DU) * 8u)),
                  dv8 = _mm256_set1_epi32(int(uint32_t(r.DV) * 8u));
    uint32_t uAhead = uint32_t(r.U) + uint32_t(r.AheadU), vAhead = uint32_t(r.V) + uint32_t(r.AheadV);
    const uint32_t du8Scalar = uint32_t(r.DU) * 8u, dv8Scalar = uint32_t(r.DV) * 8u;
    int k = 0;
    for (; k + 8 <= r.N; k += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
        if constexpr (Prefetch) {
            // The source pixels of a few output rows further down are asked for now (see PrefetchRows).
            int aheadColumn, aheadRow, unused;
            Locate(int32_t(uAhead), r.MaxU, r.MaxU >> 16, aheadColumn, unused);
            Locate(int32_t(vAhead), r.MaxV, r.MaxV >> 16, aheadRow, unused);
            uAhead += du8Scalar;
            vAhead += dv8Scalar;
            const unsigned char *ahead = r.Bits + aheadRow * r.Stride + aheadColumn * 4;
            _mm_prefetch(reinterpret_cast<const char *>(ahead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(ahead + r.Stride), _MM_HINT_T0);
        }
        Affine8(r, k, u, v, bounds);
    }
    if (k == r.N)
        return;
    // The pixels over: the last eight again when the row has that many (each pixel depends on its
    // place alone, so those drawn twice come out the same), else one by one.
    if (r.N >= 8) {
        AffinePositions(r, r.N - 8, u, v);
        Affine8(r, r.N - 8, u, v, bounds);
        return;
    }
    for (; k < r.N; ++k)
        AffinePixel(r, k);
}

void Affine(const TAffineRow &r)
{
    r.AheadU == 0 && r.AheadV == 0 ? AffineAs<false>(r) : AffineAs<true>(r);
}

const TKernels Avx2Set{&Blend, &Stretch, &Columns, &Affine};

} // namespace

const TKernels &Avx2Kernels()
{
    return Avx2Set;
}
#else
const TKernels &Avx2Kernels()
{
    return Sse2Kernels();
}
#endif

} // namespace vtl::sampling
