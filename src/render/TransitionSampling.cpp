/*
 * Computes rows of resampled pixels four at a time with SSE2, leaves what remains to the one-pixel
 * functions, and holds the switch between this set of loops and the AVX2 one. Blend, Stretch and
 * Columns test the tone once per row and enter a template instance built for it, so the inner
 * loops carry no such tests. Bytes are widened to 16-bit lanes, interpolated there, and narrowed
 * again on storing. Callers fetch a table through Kernels(), which reads one shared atomic
 * pointer; SetSamplingIsa replaces that pointer.
 */
#include "render/TransitionSampling.h"

#include "render/TransitionSamplingPixels.h"

#include <atomic>
#ifdef __SSE2__
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace vtl {
namespace sampling {
namespace {

#ifdef __SSE2__
// a + floor((b - a) x w / 512) on 16-bit lanes holding bytes, w 0..512 per lane.
inline __m128i Lerp512x(__m128i a, __m128i b, __m128i w)
{
    // The difference lies within -255..255, so shifted by 7 it still fits a signed lane, and the
    // high half of the product is the difference x w / 512. From 10 to 13 at w = 256: 3 x 128 x
    // 256 >> 16 = 1, giving 11. At w = 512 the result is exactly b.
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 7), w));
}

// The same with w 0..1024.
inline __m128i Lerp1024x(__m128i a, __m128i b, __m128i w)
{
    // Shifting by 6 instead of 7 makes 1024 the weight that yields exactly b.
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 6), w));
}

// Two pixel pairs (each a pixel and its right neighbour, 8 bytes) blended by their weights w, each
// in the four 16-bit lanes of its pixel: the two results in 16-bit lanes.
inline __m128i PairsLerp(const void *pair0, const void *pair1, __m128i w)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64(static_cast<const __m128i *>(pair0)),
                                            _mm_loadl_epi64(static_cast<const __m128i *>(pair1)));
    // Each widened register holds one pair, left pixel then right; regrouping by 64-bit halves
    // puts both left pixels in one operand and both right ones in the other.
    const __m128i first = _mm_unpacklo_epi8(both, zero), second = _mm_unpackhi_epi8(both, zero);
    return Lerp512x(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second), w);
}

inline __m128i PairsLerp(const void *pair0, const void *pair1, int w0, int w1)
{
    // The intrinsic takes the highest lane first, so w0 comes last to land on the low pixel, the
    // one from pair0.
    return PairsLerp(pair0, pair1,
                     _mm_set_epi16(short(w1), short(w1), short(w1), short(w1), short(w0), short(w0),
                                   short(w0), short(w0)));
}

// Four weights (0 .. 512) in 32-bit lanes, each copied into both 16-bit halves of its lane.
inline __m128i PairedWeights(__m128i w)
{
    // The signed narrowing cannot saturate at weights up to 512. Weights a b c d become a a b b c
    // c d d; the caller doubles them once more to cover the four channels of each pixel.
    const __m128i narrow = _mm_packs_epi32(w, w);
    return _mm_unpacklo_epi16(narrow, narrow);
}

// Shades and lays over two results of four pixels, then stores them at out.
template <bool Shaded, bool Over> inline void Store4(uint32_t *out, __m128i lo, __m128i hi, const TTone &tone)
{
    const __m128i zero = _mm_setzero_si128();
    // Shading comes before laying over, so the colour tints only the new pixels and not those
    // already in the row.
    if constexpr (Shaded) {
        const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(int(tone.Colour)), zero);
        const __m128i k = _mm_set1_epi16(short(tone.Weight));
        lo = Lerp1024x(colour, lo, k);
        hi = Lerp1024x(colour, hi, k);
    }
    if constexpr (Over) {
        // The old pixels must be read before the store below overwrites them.
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out));
        const __m128i opacity = _mm_set1_epi16(short(tone.Opacity));
        lo = Lerp1024x(_mm_unpacklo_epi8(old, zero), lo, opacity);
        hi = Lerp1024x(_mm_unpackhi_epi8(old, zero), hi, opacity);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(lo, hi));
}
#endif

template <bool Shaded, bool Over> void StretchAs(const TRowStretch &r, const TTone &tone)
{
    int k = 0;
#ifdef __SSE2__
    const int32_t hi = r.Last << 16;
    // Unsigned, because the step taken after the last pixel may leave the 32-bit range, where
    // signed arithmetic would be undefined.
    uint32_t p = uint32_t(r.Pos);
    const uint32_t step = uint32_t(r.Step);
    for (; k + 4 <= r.N; k += 4) {
        int c[4], w[4];
        for (int j = 0; j < 4; ++j, p += step)
            Locate(int32_t(p), hi, r.Last, c[j], w[j]);
        Store4<Shaded, Over>(r.Out + k, PairsLerp(r.Row + c[0], r.Row + c[1], w[0], w[1]),
                             PairsLerp(r.Row + c[2], r.Row + c[3], w[2], w[3]), tone);
    }
#endif
    // Takes up to three remaining pixels, or the whole row in a build without SSE2. It must give
    // the same values as the loop above, or a seam would show at the row's end.
    for (; k < r.N; ++k)
        StretchPixel<Shaded, Over>(r, k, tone);
}

void Stretch(const TRowStretch &r, const TTone &tone)
{
    // A weight or opacity of 1024 would leave the pixel unchanged, so that step is compiled out.
    const bool shaded = tone.Weight < 1024, over = tone.Opacity < 1024;
    if (shaded)
        over ? StretchAs<true, true>(r, tone) : StretchAs<true, false>(r, tone);
    else
        over ? StretchAs<false, true>(r, tone) : StretchAs<false, false>(r, tone);
}

template <bool Shaded, bool Over> void BlendAs(const TRowBlend &r, const TTone &tone)
{
    int k = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), w = _mm_set1_epi16(short(r.W2));
    for (; k + 4 <= r.N; k += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r.Row0 + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r.Row1 + k));
        Store4<Shaded, Over>(r.Out + k, Lerp512x(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w),
                             Lerp512x(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w), tone);
    }
#endif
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

template <bool Shaded> void ColumnsAs(const TColumnRow &r, const TTone &tone)
{
    int k = r.From;
#ifdef __SSE2__
    const void *pairs[4];
    // To is inclusive, hence the + 1: a group of four runs only when k + 3 <= To.
    for (; k + 4 <= r.To + 1; k += 4) {
        // The source row of a few output rows further down is asked for now (see PrefetchRows).
        int32_t ahead = int32_t(uint32_t(r.Start[k]) +
                                uint32_t(r.Y + PrefetchRows - r.FirstRow[k]) * uint32_t(r.Step[k]));
        // The row looked ahead to may lie beyond the drawn ones, so its position is computed with
        // wrapping arithmetic and clamped before an address is made from it. Only the first column
        // of the four is looked up.
        ahead = ahead < r.Lo ? r.Lo : (ahead > r.Hi ? r.Hi : ahead);
        _mm_prefetch(reinterpret_cast<const char *>(r.Bits + (ahead >> 16) * r.Stride + r.Offset[k]),
                     _MM_HINT_T0);
        for (int j = 0; j < 4; ++j) {
            // With Start 0 and Step 98304 (1.5 rows), three rows below FirstRow gives 294912,
            // which is 4.5, so source row 4 is read. Rows are not blended, only the two
            // neighbouring pixels on the row.
            int32_t p = int32_t(uint32_t(r.Start[k + j]) +
                                uint32_t(r.Y - r.FirstRow[k + j]) * uint32_t(r.Step[k + j]));
            p = p < r.Lo ? r.Lo : (p > r.Hi ? r.Hi : p);
            pairs[j] = r.Bits + (p >> 16) * r.Stride + r.Offset[k + j];
        }
        const __m128i paired =
            PairedWeights(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r.Weight + k)));
        Store4<Shaded, false>(r.Out + k, PairsLerp(pairs[0], pairs[1], _mm_unpacklo_epi32(paired, paired)),
                              PairsLerp(pairs[2], pairs[3], _mm_unpackhi_epi32(paired, paired)), tone);
    }
#endif
    for (; k <= r.To; ++k)
        ColumnPixel<Shaded>(r, k, tone);
}

void Columns(const TColumnRow &r, const TTone &tone)
{
    tone.Weight < 1024 ? ColumnsAs<true>(r, tone) : ColumnsAs<false>(r, tone);
}

void Affine(const TAffineRow &r)
{
    int k = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    // Both are at least 1, since MaxU and MaxV are at least 1 << 16, so a pair of columns and a
    // pair of rows exist even at the far edge.
    const int lastU = r.MaxU >> 16, lastV = r.MaxV >> 16;
    uint32_t u = uint32_t(r.U), v = uint32_t(r.V);
    // One pixel: its top and bottom pairs blended by the row weight, in 16-bit lanes.
    auto column = [&](int &wx) {
        int c, row, wy;
        Locate(int32_t(u), r.MaxU, lastU, c, wx);
        Locate(int32_t(v), r.MaxV, lastV, row, wy);
        u += uint32_t(r.DU);
        v += uint32_t(r.DV);
        const unsigned char *top = r.Bits + row * r.Stride + c * 4;
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(top)), zero);
        const __m128i b =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(top + r.Stride)), zero);
        return Lerp512x(a, b, _mm_set1_epi16(short(wy)));
    };
    auto two = [&] {
        int w0, w1;
        const __m128i p0 = column(w0);
        const __m128i p1 = column(w1);
        const __m128i w = _mm_set_epi16(short(w1), short(w1), short(w1), short(w1), short(w0), short(w0),
                                        short(w0), short(w0));
        // The two results are regrouped into left and right pixels, then blended across, each with
        // its own column weight.
        return Lerp512x(_mm_unpacklo_epi64(p0, p1), _mm_unpackhi_epi64(p0, p1), w);
    };
    for (; k + 4 <= r.N; k += 4) {
        // The source pixels of a few output rows further down are asked for now (see PrefetchRows).
        int c, row, w;
        // Here u and v still stand at the group's first pixel; the weights returned are not used.
        Locate(int32_t(u + uint32_t(r.AheadU)), r.MaxU, lastU, c, w);
        Locate(int32_t(v + uint32_t(r.AheadV)), r.MaxV, lastV, row, w);
        const unsigned char *ahead = r.Bits + row * r.Stride + c * 4;
        _mm_prefetch(reinterpret_cast<const char *>(ahead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char *>(ahead + r.Stride), _MM_HINT_T0);
        // Separate statements fix the order: as arguments of one call, the two could be evaluated
        // either way round and swap the pixel pairs.
        const __m128i lo = two();
        const __m128i hi = two();
        _mm_storeu_si128(reinterpret_cast<__m128i *>(r.Out + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < r.N; ++k)
        AffinePixel(r, k);
}

// Exists in every build; without SSE2 the same four functions run their one-pixel loops alone.
const TKernels Sse2Set{&Blend, &Stretch, &Columns, &Affine};

bool HasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::atomic<const TKernels *> &Current()
{
    // Set up on the first call, so the processor is queried for the default once and threads
    // arriving together see one initialisation.
    static std::atomic<const TKernels *> current{HasAvx2() ? &Avx2Kernels() : &Sse2Set};
    return current;
}

} // namespace

const TKernels &Sse2Kernels()
{
    return Sse2Set;
}

const TKernels &Kernels()
{
    // Relaxed order is enough because the pointer leads to constant tables and publishes no other
    // data. A caller that keeps the reference stays on its set after a switch.
    return *Current().load(std::memory_order_relaxed);
}

} // namespace sampling

TSamplingIsa SamplingIsa()
{
    // Compares addresses, so it reports Sse2 where Avx2Kernels() hands back the SSE2 table.
    return &sampling::Kernels() == &sampling::Sse2Kernels() ? TSamplingIsa::Sse2 : TSamplingIsa::Avx2;
}

bool SetSamplingIsa(TSamplingIsa isa)
{
    // Checked before the store, since running AVX2 code on a processor without it would raise an
    // illegal instruction. Asking for Sse2 does not fail.
    if (isa == TSamplingIsa::Avx2 && !sampling::HasAvx2())
        return false;
    sampling::Current().store(isa == TSamplingIsa::Avx2 ? &sampling::Avx2Kernels() : &sampling::Sse2Kernels(),
                              std::memory_order_relaxed);
    return true;
}

} // namespace vtl
