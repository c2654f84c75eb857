#include "platform/MclYuv420.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VTL_YUV_AVX2 1
#endif

extern "C" {
#include <libavutil/frame.h>
}

namespace vtl {

namespace {

// Fixed-point BT.601 (studio range). Luma of a pixel; chroma of the sums of a 2 x 2 block's pixels.
uint8_t Luma(int r, int g, int b)
{
    return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

void Chroma(int r, int g, int b, uint8_t &u, uint8_t &v)
{
    u = uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
    v = uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
}

// The rows of a picture and the planes they go to.
struct TPlanes
{
    const uint8_t *Bits;
    qsizetype Stride;
    int Width, Height;
    AVFrame *Frame;
};

// Luma of pixels from..width-1 of a row.
void LumaRow(const uint8_t *s, uint8_t *d, int from, int width)
{
    for (int x = from; x < width; ++x)
        d[x] = Luma(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
}

// Chroma of the pairs from..pairs-1 of two rows, and of a last odd column (which counts twice).
void ChromaRow(const uint8_t *s0, const uint8_t *s1, uint8_t *u, uint8_t *v, int from, int width)
{
    const int pairs = width / 2;
    for (int x = from; x < pairs; ++x) {
        const int b = s0[8 * x] + s0[8 * x + 4] + s1[8 * x] + s1[8 * x + 4];
        const int g = s0[8 * x + 1] + s0[8 * x + 5] + s1[8 * x + 1] + s1[8 * x + 5];
        const int r = s0[8 * x + 2] + s0[8 * x + 6] + s1[8 * x + 2] + s1[8 * x + 6];
        Chroma(r, g, b, u[x], v[x]);
    }
    if (width % 2) {
        const int x = 4 * (width - 1);
        Chroma(2 * (s0[x + 2] + s1[x + 2]), 2 * (s0[x + 1] + s1[x + 1]), 2 * (s0[x] + s1[x]), u[pairs],
               v[pairs]);
    }
}

// The second row of a chroma row: the picture's last odd row counts twice.
const uint8_t *SecondRow(const TPlanes &p, int y)
{
    const uint8_t *s0 = p.Bits + 2 * y * p.Stride;
    return 2 * y + 1 < p.Height ? s0 + p.Stride : s0;
}

// Rows are taken two at a time, luma and chroma while they are in the cache. The fast loops luma and
// chroma return the first column they left; LumaRow and ChromaRow do the rest of the row.
template <class FLuma, class FChroma> void ConvertRows(const TPlanes &p, FLuma luma, FChroma chroma)
{
    for (int y = 0; y < (p.Height + 1) / 2; ++y) {
        const uint8_t *s0 = p.Bits + 2 * y * p.Stride;
        const uint8_t *s1 = SecondRow(p, y);
        for (int row = 2 * y; row < std::min(2 * y + 2, p.Height); ++row) {
            const uint8_t *s = p.Bits + row * p.Stride;
            uint8_t *d = p.Frame->data[0] + std::ptrdiff_t(row) * p.Frame->linesize[0];
            LumaRow(s, d, luma(s, d), p.Width);
        }
        uint8_t *u = p.Frame->data[1] + std::ptrdiff_t(y) * p.Frame->linesize[1];
        uint8_t *v = p.Frame->data[2] + std::ptrdiff_t(y) * p.Frame->linesize[2];
        ChromaRow(s0, s1, u, v, chroma(s0, s1, u, v), p.Width);
    }
}

void ConvertPlain(const TPlanes &p)
{
    ConvertRows(
        p, [](const uint8_t *, uint8_t *) { return 0; },
        [](const uint8_t *, const uint8_t *, uint8_t *, uint8_t *) { return 0; });
}

#ifdef VTL_YUV_AVX2

// The same sums in 32-bit lanes, eight pixels or four blocks at a time: every result is the plain
// one, byte for byte.

// Luma of eight pixels, as 32-bit values in their order.
__attribute__((target("avx2"))) inline __m256i Luma8(const uint8_t *s)
{
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
    const __m256i zero = _mm256_setzero_si256();
    // b g r a of a pixel in four 16-bit lanes: 25b + 129g and 66r in two 32-bit lanes.
    const __m256i weights = _mm256_set1_epi64x(0x0000004200810019LL);
    const __m256i first = _mm256_madd_epi16(_mm256_unpacklo_epi8(pixels, zero), weights);  // 0 1 | 4 5
    const __m256i second = _mm256_madd_epi16(_mm256_unpackhi_epi8(pixels, zero), weights); // 2 3 | 6 7
    const __m256i sums = _mm256_hadd_epi32(first, second);                                 // 0-3 | 4-7
    return _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(128)), 8),
                            _mm256_set1_epi32(16));
}

__attribute__((target("avx2"))) int LumaRowAvx2(const uint8_t *s, uint8_t *d, int width)
{
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        // 16-bit values of pixels 0-3 8-11 | 4-7 12-15, into order, then into bytes.
        const __m256i words =
            _mm256_permute4x64_epi64(_mm256_packs_epi32(Luma8(s + 4 * x), Luma8(s + 4 * x + 32)), 0xd8);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), _mm256_castsi256_si128(bytes));
    }
    return x;
}

// Chroma of the four 2 x 2 blocks of eight pixels of two rows.
__attribute__((target("avx2"))) inline void Chroma4(const uint8_t *s0, const uint8_t *s1, uint8_t *u,
                                                    uint8_t *v)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s0));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s1));
    // Columns summed down: pixels 0 1 | 4 5 and 2 3 | 6 7, then across each pair: blocks 0 | 2, 1 | 3.
    const __m256i first = _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
    const __m256i second = _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
    const __m256i blocks = _mm256_unpacklo_epi64(_mm256_add_epi16(first, _mm256_srli_si256(first, 8)),
                                                 _mm256_add_epi16(second, _mm256_srli_si256(second, 8)));
    // b g r a sums: 112b - 74g and -38r for U, -18b - 94g and 112r for V.
    const __m256i uWeights = _mm256_set1_epi64x(static_cast<long long>(0x0000FFDAFFB60070ULL));
    const __m256i vWeights = _mm256_set1_epi64x(static_cast<long long>(0x00000070FFA2FFEEULL));
    const __m256i sums = _mm256_hadd_epi32(_mm256_madd_epi16(blocks, uWeights),
                                           _mm256_madd_epi16(blocks, vWeights)); // U0 U1 V0 V1 | U2 U3 V2 V3
    const __m256i values = _mm256_add_epi32(
        _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(512)), 10), _mm256_set1_epi32(128));
    const __m256i ordered = _mm256_permutevar8x32_epi32(values, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    const __m256i words = _mm256_packs_epi32(ordered, ordered);
    const __m256i bytes = _mm256_packus_epi16(words, words); // U0-3 ... | V0-3 ...
    const int uBytes = _mm256_cvtsi256_si32(bytes);
    const int vBytes = _mm256_extract_epi32(bytes, 4);
    std::memcpy(u, &uBytes, 4);
    std::memcpy(v, &vBytes, 4);
}

__attribute__((target("avx2"))) int ChromaRowAvx2(const uint8_t *s0, const uint8_t *s1, uint8_t *u,
                                                  uint8_t *v, int width)
{
    int x = 0;
    for (; 2 * (x + 4) <= width; x += 4)
        Chroma4(s0 + 8 * x, s1 + 8 * x, u + x, v + x);
    return x;
}

__attribute__((target("avx2"))) void ConvertAvx2(const TPlanes &p)
{
    ConvertRows(
        p, [&p](const uint8_t *s, uint8_t *d) { return LumaRowAvx2(s, d, p.Width); },
        [&p](const uint8_t *s0, const uint8_t *s1, uint8_t *u, uint8_t *v) {
            return ChromaRowAvx2(s0, s1, u, v, p.Width);
        });
}

#endif

} // namespace

void MclPictureToYuv420(const QImage &picture, AVFrame *frame)
{
    const int w = std::min(picture.width(), frame->width);
    const int h = std::min(picture.height(), frame->height);
    if (w <= 0 || h <= 0 || picture.format() != QImage::Format_RGB32)
        return;
    const TPlanes planes{picture.constBits(), picture.bytesPerLine(), w, h, frame};
#ifdef VTL_YUV_AVX2
    // The processor is asked once; AVX2 takes about a quarter of the plain loops' time.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        ConvertAvx2(planes);
        return;
    }
#endif
    ConvertPlain(planes);
}

} // namespace vtl
